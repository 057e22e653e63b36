#!/usr/bin/env bash
# Vellox in Ardour 7, headless. In a temporary home of its own (Ardour's plug-in cache and
# configuration stay there), with the freshly built bundle as its only VST3 plug-in:
#  1. create.lua records noise onto a stereo track, inserts Vellox, loads "GUITAR", "KICK",
#     "LOFIVOICE" and "KICK" again through Ardour's preset call (Ardour 7 froze on the first
#     while Vellox called it back from inside that call) and checks each against the factory
#     row, sets "Mix" and "Filter on/off", and saves;
#  2. reopen.lua reopens the session: every value as saved; it saves a snapshot with Vellox
#     deactivated;
#  3. ardour7-export renders both snapshots; vellox-render processes the deactivated one (what
#     Vellox received) with the state Ardour saved: sample for sample Ardour's export.
# Arguments: bundle, vellox-render, ardourcheck.
set -uo pipefail
bundle=$1 render=$2 check=$3
here=$(cd "$(dirname "$0")" && pwd)

for tool in ardour7-lua ardour7-export; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (Debian's ardour package)"; exit 1; }
done
scanner=/usr/lib/ardour7/ardour-vst3-scanner

work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME/.vst3"
cp -r "$bundle" "$HOME/.vst3/"
# Ardour trusts its scan cache only when it is newer than the module, and keeps times in whole
# seconds: a module copied within the scan's second would be skipped as changed.
find "$HOME/.vst3" -exec touch -d "@$(( $(date +%s) - 10 ))" {} +
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" "$HOME/.vst3/Vellox.vst3" >"$work/scan.log" 2>&1; then
  cat "$work/scan.log"; echo "FAIL: Ardour's scanner refused the bundle"; exit 1
fi

fail() { echo "FAIL: $*"; exit 1; }

# Runs an Ardour program with a time limit; a frozen Ardour is killed and named.
run_ardour() { # log limit command...
  local log=$1 limit=$2; shift 2
  timeout -s KILL "$limit" "$@" >"$log" 2>&1
  local status=$?
  if [ $status -eq 137 ]; then
    grep -v '^$' "$log" | tail -5
    fail "Ardour froze and was killed after ${limit}s: $* (last step: $(grep -E '^(loading|returned)' "$log" | tail -1))"
  fi
  return $status
}

# "name<TAB>value" lines of one block "values NAME" of a log.
values_of() { sed -n "/^values $2\$/,/^values /p" "$1" | grep -P '\t'; }

# Ardour's values (floats) against the factory row; "Bypass" is the host's own.
same_values() { # what expected actual
  awk -F'\t' -v what="$1" 'NR == FNR { want[$1] = $2; next }
    $1 == "Bypass" { next }
    !($1 in want) { print what ": Ardour shows an unknown parameter " $1; bad = 1; next }
    { d = want[$1] - $2; if (d < 0) d = -d; seen[$1] = 1
      if (d > 1e-6) { print what ": " $1 " is " $2 ", the factory row has " want[$1]; bad = 1 } }
    END { for (n in want) if (!(n in seen)) { print what ": Ardour lacks " n; bad = 1 }; exit bad }' "$2" "$3"
}

started=$(date +%s)
session=$work/session
run_ardour "$work/create.log" 60 ardour7-lua "$here/create.lua" "$session" ||
  { grep -v '^$' "$work/create.log" | tail -20; fail "creating the session"; }
for name in GUITAR KICK LOFIVOICE; do
  grep -qx "returned $name" "$work/create.log" || fail "loading $name did not return"
  "$check" factory "$name" >"$work/expected-$name" || fail "ardourcheck factory $name"
  values_of "$work/create.log" "$name" >"$work/shown-$name"
  same_values "after loading $name" "$work/expected-$name" "$work/shown-$name" || exit 1
done
echo "presets GUITAR, KICK, LOFIVOICE, KICK: returned at once, Ardour shows the factory rows"

run_ardour "$work/reopen.log" 60 ardour7-lua "$here/reopen.lua" "$session" ||
  { grep -v '^$' "$work/reopen.log" | tail -20; fail "reopening the session"; }
values_of "$work/create.log" saved >"$work/saved"
values_of "$work/reopen.log" reopened >"$work/reopened"
[ "$(wc -l <"$work/saved")" -eq 24 ] || fail "expected 24 values before saving, got $(wc -l <"$work/saved")"
diff "$work/saved" "$work/reopened" || fail "the reopened session shows other values than were saved"
grep -qP '^Mix\t0\.5$' "$work/saved" || fail "Mix was not set to 0.5"
echo "saved and reopened: the same 24 values"

# ardour7-export itself sometimes stops for good at the start of an export (its butler and
# its main thread wait for each other) or aborts while it tears its export channels down
# ("double free or corruption" in ~PortExportChannel); no plug-in code is on any stack in
# either. Such a run is tried again.
export_snapshot() { # snapshot output
  local attempt status
  for attempt in 1 2 3 4 5; do
    timeout -s KILL 25 ardour7-export -b float -o "$2" "$session" "$1" >"$work/export-$1.log" 2>&1
    status=$?
    case $status in
      137) echo "ardour7-export stopped exporting $1; killed, trying again" ;;
      134) echo "ardour7-export aborted after exporting $1 ($(grep -m1 -o 'double free[^*]*' "$work/export-$1.log" || echo abort)); trying again" ;;
      *) break ;;
    esac
  done
  [ $status -eq 0 ] || { tail -5 "$work/export-$1.log"; fail "exporting $1"; }
}
export_snapshot vellox "$work/ardour.wav"
export_snapshot dry "$work/dry.wav"

# The component state Ardour keeps in the session: a base64 VST3 preset whose chunk list names
# the component's data ("Comp": offset and size, 64-bit little-endian).
grep -o '<chunk>[^<]*</chunk>' "$session/vellox.ardour" | head -1 | sed 's/<[^>]*>//g' | base64 -d >"$work/preset.bin" ||
  fail "no Vellox state in the saved session"
list=$(od -An -t u8 -j 40 -N 8 "$work/preset.bin" | tr -d ' ')
entry=$(( list + 8 ))
[ "$(dd if="$work/preset.bin" bs=1 skip="$entry" count=4 status=none)" = Comp ] || fail "no component state in Ardour's preset"
offset=$(od -An -t u8 -j $(( entry + 4 )) -N 8 "$work/preset.bin" | tr -d ' ')
size=$(od -An -t u8 -j $(( entry + 12 )) -N 8 "$work/preset.bin" | tr -d ' ')
dd if="$work/preset.bin" of="$work/state.vxstate" bs=1 skip="$offset" count="$size" status=none

# Vellox's output depends on where the host's buffers start (its mix gains follow one buffer
# behind, its limiter works buffer by buffer), and Ardour's buffers do not start where the
# export does. Each phase is tried: one must give Ardour's export exactly.
for phase in $(seq 0 32 480); do
  "$check" pad "$work/dry.wav" "$work/dry-padded.wav" "$phase" || fail "ardourcheck pad"
  "$render" --plugin "$bundle" -q "$work/dry-padded.wav" -o "$work/render.wav" --state-in "$work/state.vxstate" ||
    fail "vellox-render"
  if "$check" compare "$work/ardour.wav" "$work/render.wav" "$phase" >"$work/compare.txt"; then
    echo "Ardour's export against vellox-render (buffers $phase frames ahead of the export): $(cat "$work/compare.txt")"
    echo "Ardour test: $(( $(date +%s) - started )) s"
    exit 0
  fi
  echo "  buffers $phase frames ahead: $(cat "$work/compare.txt")"
done
fail "Ardour's export differs from vellox-render's at every buffer phase"
