#!/usr/bin/env bash
# Shows a generated ANSI display file (the menu file of a sample board) to a
# caller on a socket pair who reads and discards it, and feeds the same bytes
# to libvterm's screen; prints both rates and, last, the ratio door/libvterm.
# The two sides take turns RUNS times and each keeps its best run, so a
# neighbour's burst on a shared machine does not decide the ratio.
# Builds nothing: it runs the programs of BUILD_DIR.
# Usage: bench/display_throughput.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-50}
runs=${3:-5}
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-display.XXXXXX")
trap 'rm -rf "$board"' EXIT

"$build/vorn-sample" "$board" --remote >/dev/null
menu="$board/VORN/vorn.ANS"
"$build/vorn-bench-aid" ansi-file "$menu" $((megabytes * 1000000))

rate() {  # key=value figures: bytes / seconds in MB/s
  awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
       END { printf "%.1f", f["bytes"] / f["seconds"] / 1e6 }' <<<"$1"
}
faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

door_rate=0 vterm_rate=0
for _ in $(seq "$runs"); do
  figures=$(python3 "$here/drive_door.py" display "$build/vorn" "$board")
  if faster "$(rate "$figures")" "$door_rate"; then door_rate=$(rate "$figures") door=$figures; fi
  figures=$("$build/vorn-bench-aid" vterm "$menu")
  if faster "$(rate "$figures")" "$vterm_rate"; then vterm_rate=$(rate "$figures") vterm=$figures; fi
done
echo "door    ${megabytes} MB display file to an ANSI caller on a socket pair: $door_rate MB/s ($door)"
echo "libvterm the same bytes into its screen:                        $vterm_rate MB/s ($vterm)"
echo "(the best of $runs runs each)"
awk -v d="$door_rate" -v v="$vterm_rate" 'BEGIN { printf "door/libvterm: %.2f\n", d / v }'
