#!/usr/bin/env bash
# The release notes of one version, taken from CHANGELOG.md (Keep a Changelog: a section
# "## [VERSION] - YYYY-MM-DD" per release):
#
#   release-notes.sh VERSION [CHANGELOG]          the section's text, without its heading
#   release-notes.sh --date VERSION [CHANGELOG]   its release date, YYYY-MM-DD
#   release-notes.sh --debian [CHANGELOG]         every release as a Debian changelog
#
# Fails, saying so, when VERSION has no section, the section has no date or says nothing:
# `make dist` builds no release without its notes.
set -euo pipefail

mode=notes
case "${1:-}" in
  --date) mode=date; shift ;;
  --debian) mode=debian; shift ;;
esac
if [ "$mode" = debian ]; then
  version=
  changelog=${1:-$(dirname "$0")/../CHANGELOG.md}
else
  version=${1:?"usage: release-notes.sh [--date] VERSION [CHANGELOG]"}
  changelog=${2:-$(dirname "$0")/../CHANGELOG.md}
fi
[ -f "$changelog" ] || { echo "release-notes: $changelog does not exist" >&2; exit 1; }

# heading VERSION: the "## [VERSION] - DATE" line, or nothing.
heading() {
  local escaped=${1//./\\.}
  grep -E "^## \[$escaped\]( |$)" "$changelog" | head -n 1 || true
}

# section VERSION: the lines after its heading up to the next "## " heading, without the
# blank lines at either end.
section() {
  awk -v want="## [$1]" '
    index($0, "## ") == 1 { if (inside) exit; if (index($0, want) == 1) { inside = 1; next } }
    inside { lines[n++] = $0 }
    END {
      first = 0; while (first < n && lines[first] ~ /^[ \t]*$/) first++
      last = n - 1; while (last >= first && lines[last] ~ /^[ \t]*$/) last--
      for (i = first; i <= last; i++) print lines[i]
    }' "$changelog"
}

# date_of VERSION: the release date of its heading, or nothing.
date_of() {
  heading "$1" | sed -n 's/^## \[[^]]*\] - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)$/\1/p'
}

check() {
  local v=$1
  if [ -z "$(heading "$v")" ]; then
    echo "release-notes: $changelog has no section for version $v (\"## [$v] - YYYY-MM-DD\"); write its release notes first" >&2
    exit 1
  fi
  if [ -z "$(date_of "$v")" ]; then
    echo "release-notes: the section of version $v in $changelog has no release date (\"## [$v] - YYYY-MM-DD\")" >&2
    exit 1
  fi
  if [ -z "$(section "$v" | tr -d ' \t\n')" ]; then
    echo "release-notes: the section of version $v in $changelog is empty" >&2
    exit 1
  fi
}

case $mode in
  notes)
    check "$version"
    section "$version"
    ;;
  date)
    check "$version"
    date_of "$version"
    ;;
  debian)
    # Each dated release, newest first as written: its bullets become the entry's items,
    # its "### " headings the groups.
    releases=$(sed -n 's/^## \[\([^]]*\)\] - [0-9-]*$/\1/p' "$changelog")
    [ -n "$releases" ] || { echo "release-notes: $changelog has no dated release" >&2; exit 1; }
    first=1
    for v in $releases; do
      check "$v"
      [ $first -eq 1 ] || echo
      first=0
      echo "vellox ($v) unstable; urgency=medium"
      echo
      section "$v" | awk '
        /^### / { sub(/^### /, ""); print "  [ " $0 " ]"; next }
        /^- /   { sub(/^- /, ""); print "  * " $0; item = 1; next }
        /^[ \t]*$/ { item = 0; next }
        item    { sub(/^[ \t]+/, ""); print "    " $0; next }
                { print "  * " $0; item = 1 }'
      echo
      echo " -- Plenwick <support@plenwick.com>  $(LC_ALL=C date -u -R -d "$(date_of "$v") 00:00:00 UTC")"
    done
    ;;
esac
