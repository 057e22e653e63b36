#!/usr/bin/env bash
# The Windows build: the MinGW-w64 cross-build of the bundle (editor included) and of every
# unit-test folder of the plug-in's code, run under Wine on a virtual display (Xvfb, through
# xvfb-run: Wine's display driver needs an X server); the editor in a Windows host of our own
# (tests/windowseditor), compared with vellox-shot's pictures of the native build; then the
# Windows DLL renders the demo under Wine and the render is compared with the Linux module's,
# at the defaults, at a heavy setting and at that setting with the ladder filter. The Wine
# prefix lives in build/windows/wineprefix; the wineserver started here is stopped at the
# end, whatever happens.
#
# The native build serves the cross-build: its picture generator draws the editor's pictures
# the DLL embeds (a program of the build machine), and its vellox-shot the pictures the
# Windows editor must show.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/../.."
jobs=$(nproc)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
shots="$PWD/build/windows/shots"

if [ "${1:-}" != --under-xvfb ]; then
  export VELLOX_WINDOWS_STEP_STARTED=$(date +%s)

  # The Linux side (already built by the main build of `make test`).
  if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build build/release -j"$jobs" --target Vellox vellox-crossrender vellox-shot vellox-assets
  rm -rf "$shots"
  mkdir -p "$shots"
  build/release/tools/vellox-shot/vellox-shot --all-scales --out "$shots" >/dev/null

  # The Linux build's optimisation, without debug information (a third of the compile time).
  toolchain=()
  [ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
  cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-Werror" \
    -DVELLOX_ASSETS_TOOL="$PWD/build/release/tools/vellox-assets/vellox-assets" \
    -DVELLOX_SHOT_PICTURES="$shots" >/dev/null
  cmake --build build/windows -j"$jobs" --target cross_tests

  # Everything under Wine runs on one virtual display, larger than the editor's largest size.
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$self" --under-xvfb
fi

# Wine in a prefix of its own, one wineserver for every program of this step.
export WINEPREFIX="$PWD/build/windows/wineprefix"
export HOME="${HOME:-$PWD/build/windows}" # Wine wants one
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installers
unset WAYLAND_DISPLAY
stop_wineserver() { "$wineserver" -k >/dev/null 2>&1 || true; }
trap stop_wineserver EXIT
mkdir -p "$WINEPREFIX"
stop_wineserver # one left over by an interrupted run
"$wineserver" -p </dev/null >/dev/null 2>&1 || { echo "cannot start the wineserver" >&2; exit 1; }
"$wine" wineboot.exe --init </dev/null >/dev/null 2>&1 || { echo "cannot set up $WINEPREFIX" >&2; exit 1; }

ctest --test-dir build/windows --output-on-failure -j"$jobs" --no-tests=error

echo "Render comparison, the Windows DLL under Wine against the Linux module (same input):"
linux_host=build/release/tests/crossrender/vellox-crossrender
windows_host=build/windows/tests/crossrender/vellox-crossrender.exe
status=0
for setting in defaults heavy ladder; do
  "$linux_host" signal |
    "$wine" "$windows_host" render build/windows/Vellox.vst3 "$setting" |
    "$linux_host" compare build/release/Vellox.vst3 "$setting" || status=1
done
echo "Windows step: $(( $(date +%s) - ${VELLOX_WINDOWS_STEP_STARTED:-$(date +%s)} )) s"
exit $status
