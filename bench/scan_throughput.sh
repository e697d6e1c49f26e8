#!/usr/bin/env bash
# Scans a generated board of many users (1,000,000 by default) for a remote
# caller at 38400 bps on a socket pair and for a local session whose sysop's
# terminal is a pseudo-terminal, beside a plain loop reading the same
# USERS.BBS 1024 records a read. Prints records/s for each, the door's peak
# memory, and, last, the ratios door/loop. The three take turns RUNS times
# and each keeps its best run, so a neighbour's burst on a shared machine
# does not decide the ratios. Builds nothing.
#
# With --board KIND (synchronet, mystic, enigma) it scans the same users on a board of that
# host and on a RemoteAccess board instead, for both sessions, timed from the
# scan's first line to the opening prompt (the start-up before it differs
# between the boards), and prints records/s for each, the door's peak memory
# and the ratios host/RemoteAccess.
# Usage: bench/scan_throughput.sh [--board KIND] [BUILD_DIR] [USERS] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kind=ra
if [[ "${1:-}" == "--board" ]]; then
  kind=${2:?--board needs a kind}
  shift 2
  case "$kind" in
    synchronet | mystic | enigma) ;;
    *) echo "scan_throughput.sh: --board takes synchronet, mystic or enigma" >&2; exit 2 ;;
  esac
fi
build=$(cd "${1:-build}" && pwd)
users=${2:-1000000}
runs=${3:-5}
remote_board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
local_board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
trap 'rm -rf "$remote_board" "$local_board" ${host_remote:-} ${host_local:-}' EXIT

"$build/vorn-sample" "$remote_board" --remote --users "$users" >/dev/null
"$build/vorn-sample" "$local_board" --users "$users" >/dev/null

field() {  # the value of key $2 in the figures $1
  awk -v key="$2" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' <<<"$1"
}
timed=seconds
faster() { awk -v a="$(field "$1" $timed)" -v b="$(field "$2" $timed)" 'BEGIN { exit !(a < b) }'; }
per_second() { awk -v n="$users" -v s="$1" 'BEGIN { printf "%.0f", n / s }'; }

if [[ "$kind" != ra ]]; then
  timed=scan_seconds
  host_remote=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
  host_local=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
  "$build/vorn-sample" "$host_remote" --host "$kind" --remote --users "$users" >/dev/null
  "$build/vorn-sample" "$host_local" --host "$kind" --users "$users" >/dev/null
  slowest="seconds=1e9 scan_seconds=1e9 peak_kib=0"
  ra_remote=$slowest ra_local=$slowest on_remote=$slowest on_local=$slowest
  for _ in $(seq "$runs"); do
    figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$remote_board" remote)
    if faster "$figures" "$ra_remote"; then ra_remote=$figures; fi
    figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$host_remote" remote "$kind")
    if faster "$figures" "$on_remote"; then on_remote=$figures; fi
    figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$local_board" local)
    if faster "$figures" "$ra_local"; then ra_local=$figures; fi
    figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$host_local" local "$kind")
    if faster "$figures" "$on_local"; then on_local=$figures; fi
  done
  for side in ra_remote on_remote ra_local on_local; do
    declare "${side}_rate=$(per_second "$(field "${!side}" scan_seconds)")"
  done
  echo "RemoteAccess  remote caller at 38400 bps: $ra_remote_rate records/s, peak memory $(field "$ra_remote" peak_kib) KiB"
  echo "$kind  remote caller at 38400 bps: $on_remote_rate records/s, peak memory $(field "$on_remote" peak_kib) KiB"
  echo "RemoteAccess  local session on a pty:     $ra_local_rate records/s, peak memory $(field "$ra_local" peak_kib) KiB"
  echo "$kind  local session on a pty:     $on_local_rate records/s, peak memory $(field "$on_local" peak_kib) KiB"
  echo "(the best of $runs runs each, timed from the scan's first line to the prompt)"
  awk -v hr="$on_remote_rate" -v rr="$ra_remote_rate" -v hl="$on_local_rate" -v rl="$ra_local_rate" \
    -v kind="$kind" 'BEGIN { printf "%s/RemoteAccess: remote 1/%.1f, local 1/%.1f\n", kind, rr / hr, rl / hl }'
  exit 0
fi

slowest="seconds=1e9 peak_kib=0"
remote=$slowest local_run=$slowest loop=$slowest
for _ in $(seq "$runs"); do
  figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$remote_board" remote)
  if faster "$figures" "$remote"; then remote=$figures; fi
  figures=$(python3 "$here/drive_door.py" scan "$build/vorn" "$local_board" local)
  if faster "$figures" "$local_run"; then local_run=$figures; fi
  figures=$("$build/vorn-bench-aid" scan-loop "$local_board/RA/MSGBASE/USERS.BBS")
  if faster "$figures" "$loop"; then loop=$figures; fi
done

remote_rate=$(per_second "$(field "$remote" seconds)")
local_rate=$(per_second "$(field "$local_run" seconds)")
loop_rate=$(per_second "$(field "$loop" seconds)")
echo "door   remote caller at 38400 bps: $remote_rate records/s, peak memory $(field "$remote" peak_kib) KiB"
echo "door   local session on a pty:     $local_rate records/s, peak memory $(field "$local_run" peak_kib) KiB"
echo "plain  loop, 1024 records a read:  $loop_rate records/s"
echo "(the best of $runs runs each)"
awk -v r="$remote_rate" -v l="$local_rate" -v p="$loop_rate" \
  'BEGIN { printf "door/loop: remote 1/%.1f, local 1/%.1f\n", p / r, p / l }'
