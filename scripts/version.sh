#!/usr/bin/env bash
# Prints the project's version, "major.minor.patch", as written in the one place it is kept:
# project(Vellox VERSION ...) in CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Vellox VERSION \([0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*\)[ )].*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "version: no \"project(Vellox VERSION major.minor.patch ...)\" in CMakeLists.txt" >&2
  exit 1
fi
echo "$version"
