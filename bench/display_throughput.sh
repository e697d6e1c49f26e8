#!/usr/bin/env bash
# Shows a generated ANSI display file (the menu file of a sample board) to a
# caller on a socket pair who reads and discards it, and feeds the same bytes
# to libvterm's screen; prints both rates and, last, the ratio door/libvterm.
# Builds nothing: it runs the programs of BUILD_DIR.
# Usage: bench/display_throughput.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-50}
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-display.XXXXXX")
trap 'rm -rf "$board"' EXIT

"$build/vorn-sample" "$board" --remote >/dev/null
menu="$board/VORN/vorn.ANS"
"$build/vorn-bench-aid" ansi-file "$menu" $((megabytes * 1000000))

door=$(python3 "$here/drive_door.py" display "$build/vorn" "$board")
vterm=$("$build/vorn-bench-aid" vterm "$menu")

rate() {  # key=value figures: bytes / seconds in MB/s
  awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
       END { printf "%.1f", f["bytes"] / f["seconds"] / 1e6 }' <<<"$1"
}
door_rate=$(rate "$door")
vterm_rate=$(rate "$vterm")
echo "door    ${megabytes} MB display file to an ANSI caller on a socket pair: $door_rate MB/s ($door)"
echo "libvterm the same bytes into its screen:                        $vterm_rate MB/s ($vterm)"
awk -v d="$door_rate" -v v="$vterm_rate" 'BEGIN { printf "door/libvterm: %.2f\n", d / v }'
