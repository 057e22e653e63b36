#!/usr/bin/env bash
# `make dist`: the release files of the project's version in dist/ (see scripts/package.sh):
# the Linux archive, the Windows archive, the Debian package and SHA256SUMS. Refuses to start
# when CHANGELOG.md has no release notes for the version. Builds only what the release holds,
# in the trees the other commands share: build/release (Linux) and build/windows (MinGW-w64).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

version=$(scripts/version.sh)
scripts/release-notes.sh "$version" >/dev/null

scripts/install-deps.sh

echo "Building the Linux bundle, vellox-render and vellox-shot (build/release) ..."
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs" --target Vellox vellox-render vellox-shot

echo "Building the Windows bundle (build/windows) ..."
toolchain=()
[ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake)
cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build/windows -j"$jobs" --target Vellox

if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  echo "dist: note: the working tree has uncommitted changes; the files are dated and named" \
    "after the last commit but hold what is built now" >&2
fi
scripts/package.sh build/release build/windows dist
