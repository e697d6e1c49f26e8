#!/usr/bin/env bash
# Scans a generated board of many users (1,000,000 by default) for a remote
# caller at 38400 bps on a socket pair and for a local session whose sysop's
# terminal is a pseudo-terminal, beside a plain loop reading the same
# USERS.BBS 1024 records a read. Prints records/s for each, the door's peak
# memory, and, last, the ratios door/loop. The three take turns RUNS times
# and each keeps its best run, so a neighbour's burst on a shared machine
# does not decide the ratios. Builds nothing.
# Usage: bench/scan_throughput.sh [BUILD_DIR] [USERS] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
users=${2:-1000000}
runs=${3:-5}
remote_board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
local_board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-scan.XXXXXX")
trap 'rm -rf "$remote_board" "$local_board"' EXIT

"$build/vorn-sample" "$remote_board" --remote --users "$users" >/dev/null
"$build/vorn-sample" "$local_board" --users "$users" >/dev/null

field() {  # the value of key $2 in the figures $1
  awk -v key="$2" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' <<<"$1"
}
faster() { awk -v a="$(field "$1" seconds)" -v b="$(field "$2" seconds)" 'BEGIN { exit !(a < b) }'; }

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

per_second() { awk -v n="$users" -v s="$1" 'BEGIN { printf "%.0f", n / s }'; }
remote_rate=$(per_second "$(field "$remote" seconds)")
local_rate=$(per_second "$(field "$local_run" seconds)")
loop_rate=$(per_second "$(field "$loop" seconds)")
echo "door   remote caller at 38400 bps: $remote_rate records/s, peak memory $(field "$remote" peak_kib) KiB"
echo "door   local session on a pty:     $local_rate records/s, peak memory $(field "$local_run" peak_kib) KiB"
echo "plain  loop, 1024 records a read:  $loop_rate records/s"
echo "(the best of $runs runs each)"
awk -v r="$remote_rate" -v l="$local_rate" -v p="$loop_rate" \
  'BEGIN { printf "door/loop: remote 1/%.1f, local 1/%.1f\n", p / r, p / l }'
