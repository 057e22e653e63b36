#!/usr/bin/env bash
# Packs the release files of the project's version from build trees that are already built:
#
#   package.sh RELEASE_BUILD WINDOWS_BUILD OUTDIR
#
# RELEASE_BUILD holds the Linux bundle Vellox.vst3, vellox-render and vellox-shot;
# WINDOWS_BUILD the cross-built bundle. OUTDIR receives
#
#   Vellox-<version>-linux-x86_64.tar.gz    Vellox-<version>/{Vellox.vst3, INSTALL.txt, RELEASE-NOTES.md}
#   Vellox-<version>-windows-x86_64.zip     the same for Windows
#   vellox_<version>_amd64.deb              /usr/lib/vst3/Vellox.vst3, /usr/bin/vellox-{render,shot}
#                                           with man pages, /usr/share/doc/vellox
#   SHA256SUMS                              of the three
#
# The same trees and commit give the same bytes: every time stamp is SOURCE_DATE_EPOCH (the
# commit's date unless set), entries are sorted, owners are root, modes are fixed, and the
# modules are stripped. Compiles nothing; `make dist` (scripts/dist.sh) builds the trees.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

release=${1:?"usage: package.sh RELEASE_BUILD WINDOWS_BUILD OUTDIR"}
windows=${2:?"usage: package.sh RELEASE_BUILD WINDOWS_BUILD OUTDIR"}
outdir=${3:?"usage: package.sh RELEASE_BUILD WINDOWS_BUILD OUTDIR"}

fail() { echo "package: $*" >&2; exit 1; }

# VELLOX_CHANGELOG: another changelog than CHANGELOG.md (the tests use it).
changelog=${VELLOX_CHANGELOG:-CHANGELOG.md}
version=$(scripts/version.sh)
notes=$(scripts/release-notes.sh "$version" "$changelog") # refuses a version without notes
debian_changelog=$(scripts/release-notes.sh --debian "$changelog")

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null) ||
    fail "not in a git checkout: set SOURCE_DATE_EPOCH to the release's time stamp"
fi
export SOURCE_DATE_EPOCH
# Zip stores local times; text tools sort and format the same everywhere.
export TZ=UTC LC_ALL=C
umask 022

linux_module=$release/Vellox.vst3/Contents/x86_64-linux/Vellox.so
windows_module=$windows/Vellox.vst3/Contents/x86_64-win/Vellox.vst3
render=$release/tools/vellox-render/vellox-render
shot=$release/tools/vellox-shot/vellox-shot
for f in "$linux_module" "$windows_module" "$render" "$shot"; do
  [ -f "$f" ] || fail "$f is not built (make dist builds it)"
done
# A tree configured from another version would name its files wrongly.
for tool in "$render" "$shot"; do
  said=$("$tool" --version)
  [ "$said" = "$(basename "$tool") $version" ] ||
    fail "$tool says \"$said\", not version $version: rebuild $release"
done

mingw_strip=x86_64-w64-mingw32-strip
command -v "$mingw_strip" >/dev/null || fail "$mingw_strip (binutils-mingw-w64-x86-64) is missing"
for tool in zip dpkg-deb dpkg-shlibdeps help2man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top=Vellox-$version

# Symbols and compiler notes out, as Debian's packaging strips: shared objects keep what
# dynamic linking needs, programs keep nothing else.
strip_module() { strip --strip-unneeded --remove-section=.comment --remove-section=.note -o "$2" "$1"; }
strip_program() { strip --remove-section=.comment --remove-section=.note -o "$2" "$1"; }

# Fixed modes and times on everything under $1 (files 644, directories and programs 755).
normalise() {
  find "$1" -type d -exec chmod 755 {} +
  find "$1" -type f ! -perm /u+x -exec chmod 644 {} +
  find "$1" -type f -perm /u+x -exec chmod 755 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# fill TEMPLATE: the template with @VERSION@ (and @GLIBC@) filled in.
fill() { sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/${glibc:-}/g" "$1"; }

# The newest glibc symbol version the Linux module uses.
glibc=$(objdump -T "$linux_module" | sed -n 's/.*GLIBC_\([0-9][0-9.]*\).*/\1/p' | sort -t. -k1,1n -k2,2n -k3,3n | tail -n 1)

# --- The Linux archive ---------------------------------------------------------------------
lin=$work/linux/$top
mkdir -p "$lin"
cp -r "$release/Vellox.vst3" "$lin/"
strip_module "$linux_module" "$lin/Vellox.vst3/Contents/x86_64-linux/Vellox.so"
fill packaging/INSTALL-linux.txt >"$lin/INSTALL.txt"
printf '# Vellox %s\n\n%s\n' "$version" "$notes" >"$lin/RELEASE-NOTES.md"
normalise "$work/linux"
chmod 644 "$lin/Vellox.vst3/Contents/x86_64-linux/Vellox.so"

# --- The Windows archive (text files with Windows line ends) ---------------------------------
win=$work/windows/$top
mkdir -p "$win/Vellox.vst3/Contents/x86_64-win"
"$mingw_strip" --strip-unneeded -o "$win/Vellox.vst3/Contents/x86_64-win/Vellox.vst3" "$windows_module"
fill packaging/INSTALL-windows.txt | sed 's/$/\r/' >"$win/INSTALL.txt"
printf '# Vellox %s\n\n%s\n' "$version" "$notes" | sed 's/$/\r/' >"$win/RELEASE-NOTES.md"
normalise "$work/windows"

# --- The Debian package ----------------------------------------------------------------------
deb=$work/deb
mkdir -p "$deb/DEBIAN" "$deb/usr/lib/vst3" "$deb/usr/bin" "$deb/usr/share/man/man1" \
  "$deb/usr/share/doc/vellox"
cp -r "$lin/Vellox.vst3" "$deb/usr/lib/vst3/"
strip_program "$render" "$deb/usr/bin/vellox-render"
strip_program "$shot" "$deb/usr/bin/vellox-shot"
# Manual pages from the programs' own --help and --version (help2man dates them from
# SOURCE_DATE_EPOCH).
help2man -N -n "render sound files through the Vellox VST3 plug-in" "$render" |
  gzip -9n >"$deb/usr/share/man/man1/vellox-render.1.gz"
help2man -N -n "draw the Vellox editor into PNG files" "$shot" |
  gzip -9n >"$deb/usr/share/man/man1/vellox-shot.1.gz"
# The copyright file: ours, then the font's notice and licence from the bundle.
{
  fill packaging/debian/copyright
  cat "$release/Vellox.vst3/Contents/Resources/BigShouldersDisplay-COPYRIGHT.txt"
  echo
  cat "$release/Vellox.vst3/Contents/Resources/BigShouldersDisplay-OFL.txt"
} >"$deb/usr/share/doc/vellox/copyright"
printf '%s\n' "$debian_changelog" | gzip -9n >"$deb/usr/share/doc/vellox/changelog.gz"

# Dependencies of the programs and the module, as Debian computes them (dpkg-shlibdeps reads
# a source package's debian/control, so it runs beside a minimal one).
mkdir -p "$work/shlibs/debian"
printf 'Source: vellox\n\nPackage: vellox\nArchitecture: amd64\n' >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O \
  "$deb/usr/bin/vellox-render" "$deb/usr/bin/vellox-shot" \
  "$deb/usr/lib/vst3/Vellox.vst3/Contents/x86_64-linux/Vellox.so" 2>"$work/shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p') || { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies"

normalise "$deb"
chmod 644 "$deb/usr/lib/vst3/Vellox.vst3/Contents/x86_64-linux/Vellox.so"
installed_size=$(du -s -k --apparent-size "$deb/usr" | cut -f1)
fill packaging/debian/control |
  sed -e "s/@INSTALLED_SIZE@/$installed_size/" -e "s/@DEPENDS@/$depends/" >"$deb/DEBIAN/control"
(cd "$deb" && find usr -type f | sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
touch -d "@$SOURCE_DATE_EPOCH" "$deb/DEBIAN" "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"

# --- The files -------------------------------------------------------------------------------
mkdir -p "$outdir"
tarball=Vellox-$version-linux-x86_64.tar.gz
zipfile=Vellox-$version-windows-x86_64.zip
debfile=vellox_${version}_amd64.deb
rm -f "$outdir/$tarball" "$outdir/$zipfile" "$outdir/$debfile" "$outdir/SHA256SUMS"

tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  -C "$work/linux" -cf - "$top" | gzip -9n >"$outdir/$tarball"
# Entries in sorted order, no extra fields (owners, extended times), no directory entries.
(cd "$work/windows" && find "$top" -type f | sort | zip -X -D -9 -q -@ "$work/$zipfile")
mv "$work/$zipfile" "$outdir/$zipfile"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$outdir/$debfile" >/dev/null

(cd "$outdir" && sha256sum "$tarball" "$zipfile" "$debfile" >SHA256SUMS)
echo "Release $version in $outdir:"
(cd "$outdir" && ls -l "$tarball" "$zipfile" "$debfile" SHA256SUMS | awk '{print "  " $5 "\t" $9}')
