#!/usr/bin/env bash
# The release files (scripts/package.sh) packed from the trees the build and Windows steps
# have built: nothing is compiled here. Checks that a version without release notes is
# refused; that two packings are byte-identical and the modules hold no build path; the
# archives' file lists; that the Linux archive, installed as its INSTALL.txt says into an
# empty HOME, renders the demo exactly as the build tree's bundle does; that the Debian
# package unpacks to the expected files, its programs run and lintian finds no error; and
# that the Windows archive's DLL renders under Wine as the Linux module does.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)
src=$PWD

fail() { echo "dist test: $*" >&2; exit 1; }

version=$(scripts/version.sh)
render=build/release/tools/vellox-render/vellox-render
linux_host=build/release/tests/crossrender/vellox-crossrender
windows_host=build/windows/tests/crossrender/vellox-crossrender.exe
for f in build/release/Vellox.vst3/Contents/x86_64-linux/Vellox.so "$render" \
  build/release/tools/vellox-shot/vellox-shot "$linux_host" \
  build/windows/Vellox.vst3/Contents/x86_64-win/Vellox.vst3 "$windows_host"; do
  [ -f "$f" ] || fail "$f is missing: this step runs after the build and Windows steps"
done

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
export WINEPREFIX="$PWD/build/windows/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
wine_started=0
cleanup() {
  [ $wine_started -eq 0 ] || "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- Release notes: the version's section must exist, dated and not empty ---------------------
echo "Release notes: a version without them is refused"
notes_case() { # EXPECT(ok|refused) VERSION CHANGELOG-TEXT
  printf '%b' "$3" >"$work/CHANGELOG.md"
  if scripts/release-notes.sh "$2" "$work/CHANGELOG.md" >/dev/null 2>&1; then got=ok; else got=refused; fi
  [ "$got" = "$1" ] || fail "release notes of $2 in \"$3\": $got, expected $1"
}
notes_case ok 1.2.0 '# Changelog\n\n## [Unreleased]\n\n## [1.2.0] - 2026-12-13\n\n- One.\n'
notes_case ok 1.2.0 '## [1.3.0] - 2027-01-01\n\n- Newer.\n\n## [1.2.0] - 2026-12-13\n\n- One.\n'
notes_case refused 1.2.0 '# Changelog\n\n## [Unreleased]\n\n- Work in progress.\n'
notes_case refused 1.2.0 '## [1.2.0]\n\n- Undated.\n'
notes_case refused 1.2.0 '## [1.2.0] - 2026-12-13\n\n## [1.1.0] - 2026-01-01\n\n- Older.\n'
notes_case refused 1.2.0 '## [1.2.00] - 2026-12-13\n\n- Another version.\n'
notes_case refused 1.2.0 '## [1x2x0] - 2026-12-13\n\n- Not a pattern.\n'
printf '## [Unreleased]\n\n## [0.9.0] - 2026-01-01\n\n- Older.\n' >"$work/CHANGELOG.md"
if VELLOX_CHANGELOG="$work/CHANGELOG.md" scripts/package.sh build/release build/windows \
  "$work/refused" >/dev/null 2>&1; then
  fail "package.sh packed version $version, which the changelog does not name"
fi
[ ! -e "$work/refused" ] || fail "package.sh wrote files for a version without release notes"

# --- Two packings of the same trees ------------------------------------------------------------
echo "Packing twice"
scripts/package.sh build/release build/windows "$work/a" >/dev/null
scripts/package.sh build/release build/windows "$work/b" >/dev/null
tarball=Vellox-$version-linux-x86_64.tar.gz
zipfile=Vellox-$version-windows-x86_64.zip
debfile=vellox_${version}_amd64.deb
for f in "$tarball" "$zipfile" "$debfile" SHA256SUMS; do
  [ -f "$work/a/$f" ] || fail "$f was not written"
  cmp -s "$work/a/$f" "$work/b/$f" || fail "$f differs between two packings of the same trees"
done
(cd "$work/a" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
[ "$(wc -l <"$work/a/SHA256SUMS")" -eq 3 ] || fail "SHA256SUMS should list the three files"

# --- The Linux archive ---------------------------------------------------------------------------
echo "Linux archive"
top=Vellox-$version
expected_linux="$top/
$top/INSTALL.txt
$top/RELEASE-NOTES.md
$top/Vellox.vst3/
$top/Vellox.vst3/Contents/
$top/Vellox.vst3/Contents/Resources/
$top/Vellox.vst3/Contents/Resources/BigShouldersDisplay-COPYRIGHT.txt
$top/Vellox.vst3/Contents/Resources/BigShouldersDisplay-OFL.txt
$top/Vellox.vst3/Contents/x86_64-linux/
$top/Vellox.vst3/Contents/x86_64-linux/Vellox.so"
listed=$(tar -tzf "$work/a/$tarball")
[ "$listed" = "$expected_linux" ] || fail "the Linux archive holds:
$listed"
# Owners root, one time stamp (the commit's, or SOURCE_DATE_EPOCH).
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
odd=$(TZ=UTC tar --numeric-owner -tvzf "$work/a/$tarball" | grep -v " 0/0 .* $stamp " || true)
[ -z "$odd" ] || fail "entries not owned by root or not dated $stamp:
$odd"
mkdir "$work/unpacked" "$work/home"
tar -xzf "$work/a/$tarball" -C "$work/unpacked"
grep -q "Vellox $version" "$work/unpacked/$top/RELEASE-NOTES.md" || fail "RELEASE-NOTES.md does not name the version"
grep -q "~/.vst3" "$work/unpacked/$top/INSTALL.txt" || fail "INSTALL.txt does not name ~/.vst3"
! grep -q "@[A-Z_]*@" "$work/unpacked/$top/INSTALL.txt" || fail "INSTALL.txt has an unfilled field"
# Installed as INSTALL.txt says, into an empty HOME; the render through it equals the build
# tree's (stripping removes no code).
(
  export HOME="$work/home"
  cd "$work/unpacked/$top"
  mkdir -p ~/.vst3
  cp -r Vellox.vst3 ~/.vst3/
)
"$render" --plugin "$work/home/.vst3/Vellox.vst3" --preset FATDRUM -q -o "$work/archive.wav" ||
  fail "vellox-render cannot render through the unpacked bundle"
"$render" --plugin build/release/Vellox.vst3 --preset FATDRUM -q -o "$work/tree.wav"
cmp -s "$work/archive.wav" "$work/tree.wav" || fail "the unpacked bundle renders differently from the build tree's"

# No build path in the shipped modules, and no link time in the DLL.
if grep -a -q -F "$src" "$work/unpacked/$top/Vellox.vst3/Contents/x86_64-linux/Vellox.so"; then
  fail "the Linux module holds the build path $src"
fi

# --- The Debian package --------------------------------------------------------------------------
echo "Debian package"
deb=$work/a/$debfile
[ "$(dpkg-deb -f "$deb" Package)" = vellox ] || fail "the package is not named vellox"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "the package is not for amd64"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsndfile1; do
  [[ ", $depends" == *", $lib "* ]] || fail "Depends ($depends) lacks $lib"
done
expected_deb="./usr/bin/vellox-render
./usr/bin/vellox-shot
./usr/lib/vst3/Vellox.vst3/Contents/Resources/BigShouldersDisplay-COPYRIGHT.txt
./usr/lib/vst3/Vellox.vst3/Contents/Resources/BigShouldersDisplay-OFL.txt
./usr/lib/vst3/Vellox.vst3/Contents/x86_64-linux/Vellox.so
./usr/share/doc/vellox/changelog.gz
./usr/share/doc/vellox/copyright
./usr/share/man/man1/vellox-render.1.gz
./usr/share/man/man1/vellox-shot.1.gz"
listed=$(dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}')
[ "$listed" = "$expected_deb" ] || fail "the package holds:
$listed"
odd=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$odd" ] || fail "files not owned by root:
$odd"
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
for tool in vellox-render vellox-shot; do
  said=$("$work/root/usr/bin/$tool" --version)
  [ "$said" = "$tool $version" ] || fail "the packaged $tool says \"$said\""
  zcat "$work/root/usr/share/man/man1/$tool.1.gz" | grep -q '^\.TH' || fail "$tool.1 is no manual page"
done
"$work/root/usr/bin/vellox-render" --plugin "$work/root/usr/lib/vst3/Vellox.vst3" --list >/dev/null ||
  fail "the packaged vellox-render cannot load the packaged plug-in"
zcat "$work/root/usr/share/doc/vellox/changelog.gz" | head -n 1 | grep -q "^vellox ($version) " ||
  fail "the package's changelog does not start with version $version"
command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps.sh installs it)"
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v "^running with root privileges" "$work/lintian.log" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors in $debfile"

# --- The Windows archive -------------------------------------------------------------------------
echo "Windows archive"
expected_windows="$top/INSTALL.txt
$top/RELEASE-NOTES.md
$top/Vellox.vst3/Contents/x86_64-win/Vellox.vst3"
listed=$(unzip -Z1 "$work/a/$zipfile")
[ "$listed" = "$expected_windows" ] || fail "the Windows archive holds:
$listed"
mkdir "$work/win"
unzip -q "$work/a/$zipfile" -d "$work/win"
dll=$work/win/$top/Vellox.vst3/Contents/x86_64-win/Vellox.vst3
grep -q $'\r$' "$work/win/$top/INSTALL.txt" || fail "the Windows INSTALL.txt has no Windows line ends"
if grep -a -q -F "$src" "$dll"; then
  fail "the Windows module holds the build path $src"
fi
# The DLL's header time: none from the link, the release's time stamp from stripping.
pe_time() { TZ=UTC x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Time\/Date\t\+//p'; }
[ "$(pe_time build/windows/Vellox.vst3/Contents/x86_64-win/Vellox.vst3)" = "Thu Jan  1 00:00:00 1970" ] ||
  fail "the built Windows module carries its link time: $(pe_time build/windows/Vellox.vst3/Contents/x86_64-win/Vellox.vst3)"
[ "$(pe_time "$dll")" = "$(TZ=UTC LC_ALL=C date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ] ||
  fail "the archive's Windows module is dated $(pe_time "$dll"), not with the release's time stamp"
mkdir -p "$WINEPREFIX"
"$wineserver" -k >/dev/null 2>&1 || true # one left over by an interrupted run
wine_started=1
"$wineserver" -p </dev/null >/dev/null 2>&1 || fail "cannot start the wineserver"
"$wine" wineboot.exe --init </dev/null >/dev/null 2>&1 || fail "cannot set up $WINEPREFIX"
"$linux_host" signal |
  "$wine" "$windows_host" render "$work/win/$top/Vellox.vst3" heavy |
  "$linux_host" compare build/release/Vellox.vst3 heavy || fail "the archive's DLL renders differently"

echo "Dist step: $(( $(date +%s) - started )) s"
