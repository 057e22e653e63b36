#!/usr/bin/env bash
# Pictures of the editor drawn by vellox-shot (built in BUILD_DIR) into OUT_DIR: at scale 1
# and at the smallest scale 0.65, and with the preset menu open. Used by `make demo` (into
# out/) and `make screenshots` (into docs/, which the README shows).
set -euo pipefail
build=$1
outdir=$2
shot=$build/tools/vellox-shot/vellox-shot
mkdir -p "$outdir"

# A preset with the meters showing a block of music.
look=(--preset FATDRUM --meter-in -9 --meter-out -5)
"$shot" "${look[@]}" --out "$outdir/editor-1.0.png"
"$shot" "${look[@]}" --scale 0.65 --out "$outdir/editor-0.65.png"
# Opened with a click on its first cell, the mouse resting on an entry.
"$shot" "${look[@]}" --event "press 60 30" --event "release 60 30" --event "move 60 318" \
  --out "$outdir/editor-preset-menu.png"
