#!/usr/bin/env bash
# The main job: install what is missing, build the plug-in, vellox-render and vellox-shot,
# render the built-in demo signal through four contrasting factory presets into
# out/demo-<preset>.wav, printing each report, and draw the editor into out/editor-*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=${VELLOX_BUILD_DIR:-build/release}
echo "Building the plug-in, vellox-render and vellox-shot ($build) ..."
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target Vellox vellox-render vellox-shot

tool=$build/tools/vellox-render/vellox-render
mkdir -p out
for preset in INIT FATDRUM LOFIVOICE BUZZ; do
  echo
  echo "==== demo-$preset.wav ===="
  "$tool" --preset "$preset" -o "out/demo-$preset.wav"
done

echo
echo "==== the editor ===="
scripts/screenshots.sh "$build" out

echo
echo "Four renderings of the built-in demo are in out/ (32-bit float WAV, 48 kHz), and"
echo "pictures of the editor: out/editor-1.0.png, out/editor-0.65.png, out/editor-preset-menu.png."
echo "More: $tool --help, $build/tools/vellox-shot/vellox-shot --help"
