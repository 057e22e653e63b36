#!/usr/bin/env bash
# Fetches the editor's font and its licence into build/deps/font/, shared by every build
# folder (build/release, build/asan, ...). Does nothing when both files are already there.
#
#   BigShouldersDisplay_400Regular.ttf  Big Shoulders Display Regular, from the npm package
#                                       @expo-google-fonts/big-shoulders-display
#   LICENSE                             the SIL Open Font License 1.1 text, from the npm
#                                       package @fontsource/big-shoulders-display
#
# Both packages are pinned: version and the sha512 of the tarball (npm's "integrity" value,
# written here in hex). Only the npm already on the machine is used.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=${VELLOX_FONT_DIR:-build/deps/font}
font_file=BigShouldersDisplay_400Regular.ttf
licence_file=LICENSE

font_pkg=@expo-google-fonts/big-shoulders-display
font_version=0.2.3
font_sha512=8a72a12b3ff8d83847dbb47b47229ce057ff6c5e0b986cdcde4c28fb0d23287c3dd0afe58d0fa7929d43c0dc7acbefcf7f1857df47fa0f04b2d02599bbb5d95a

licence_pkg=@fontsource/big-shoulders-display
licence_version=5.3.0
licence_sha512=778f9372cabf59fa0a7aa59f07ac0575e343b126189e29496d234da5fe70e773255ab18701cf58be40230ba89de8f8050e219a14ab177cfd1114042da6dd1ba2

if [ -s "$dest/$font_file" ] && [ -s "$dest/$licence_file" ]; then
  exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-font: npm is needed to fetch $font_pkg@$font_version and $licence_pkg@$licence_version" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fetch PACKAGE VERSION SHA512 FILE: the package's tarball into $work, checked, then FILE
# (a path inside the package) extracted to $work/out/.
fetch() {
  local pkg=$1 version=$2 sha=$3 file=$4
  local dir="$work/$(echo "$pkg" | tr '@/' '__')"
  mkdir -p "$dir"
  echo "fetch-font: npm pack $pkg@$version"
  (cd "$dir" && npm pack --silent "$pkg@$version" >/dev/null)
  local tarball
  tarball=$(ls "$dir"/*.tgz)
  local actual
  actual=$(sha512sum "$tarball" | cut -d' ' -f1)
  if [ "$actual" != "$sha" ]; then
    echo "fetch-font: $pkg@$version does not match its pinned sha512 (got $actual)" >&2
    exit 1
  fi
  mkdir -p "$work/out"
  tar -xzf "$tarball" -C "$dir" "package/$file"
  cp "$dir/package/$file" "$work/out/$file"
}

fetch "$font_pkg" "$font_version" "$font_sha512" "$font_file"
fetch "$licence_pkg" "$licence_version" "$licence_sha512" "$licence_file"

mkdir -p "$dest"
# Each file lands under its final name in one step, so an interrupted run leaves no half file.
for f in "$font_file" "$licence_file"; do
  cp "$work/out/$f" "$dest/.$f.part"
  mv "$dest/.$f.part" "$dest/$f"
done
echo "fetch-font: $dest/$font_file and $dest/$licence_file"
