#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those missing (MinGW-w64
# and Wine, for the Windows build, are about 1.1 GB of them); then fetches the editor's font
# into build/deps/font/ (scripts/fetch-font.sh) unless it is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake make pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libstb-dev
  fonts-dejavu-core
  juce-modules-source juce-modules-source-data
  g++-mingw-w64-x86-64-posix wine64 wine
  libx11-dev xvfb xauth
  ardour
  zip unzip dpkg-dev help2man lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scripts/fetch-font.sh
