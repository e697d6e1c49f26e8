#!/usr/bin/env bash
# Shows a generated ANSI display file (the menu file of a sample board) to a
# caller on a socket pair who reads and discards it, and feeds the same bytes
# to libvterm's screen; prints both rates and, last, the ratio door/libvterm.
# The door's figure is the whole, from Enter to the file's last byte; beside
# it the start (Enter to the file's first byte) and the stream (the file from
# its first byte to its last). The same is measured for a file with the
# door's own codes in it (backquote codes, ^K codes, bells), and for the
# code-free file to a caller whose terminal takes UTF-8, beside the CP437
# caller. Rates are the file's bytes a second, whatever reaches the caller.
# The sides take turns RUNS times and each keeps its best run, so a
# neighbour's burst on a shared machine does not decide the ratio.
# Builds nothing: it runs the programs of BUILD_DIR.
# Usage: bench/display_throughput.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
megabytes=${2:-50}
runs=${3:-5}
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-display.XXXXXX")
coded=$(mktemp -d "${TMPDIR:-/tmp}/vorn-display.XXXXXX")
trap 'rm -rf "$board" "$coded"' EXIT

"$build/vorn-sample" "$board" --remote >/dev/null
"$build/vorn-sample" "$coded" --remote >/dev/null
menu="$board/VORN/vorn.ANS"
"$build/vorn-bench-aid" ansi-file "$menu" $((megabytes * 1000000))
"$build/vorn-bench-aid" coded-file "$coded/VORN/vorn.ANS" $((megabytes * 1000000))
file_bytes=$(stat -c %s "$menu")
coded_bytes=$(stat -c %s "$coded/VORN/vorn.ANS")

field() {  # the value of key $2 in the figures $1
  awk -v key="$2" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' <<<"$1"
}
rate() {  # $1 bytes in $2 seconds, in MB/s
  awk -v b="$1" -v s="$2" 'BEGIN { printf "%.1f", b / s / 1e6 }'
}
faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The best of the runs of one side: its figures, by the whole's rate.
best_door() {  # board, file bytes, then the environment for the door
  local where=$1 bytes=$2 best_rate=0 best="" figures
  shift 2
  for _ in $(seq "$runs"); do
    figures=$(env "$@" python3 "$here/drive_door.py" display "$build/vorn" "$where")
    if faster "$(rate "$bytes" "$(field "$figures" seconds)")" "$best_rate"; then
      best_rate=$(rate "$bytes" "$(field "$figures" seconds)") best=$figures
    fi
  done
  echo "$best"
}
report() {  # label, figures, file bytes
  local start_ms
  start_ms=$(awk -v s="$(field "$2" start)" 'BEGIN { printf "%.2f", s * 1000 }')
  echo "$1 $(rate "$3" "$(field "$2" seconds)") MB/s whole, start $start_ms ms, stream $(rate "$3" "$(field "$2" stream)") MB/s ($2)"
}

vterm_rate=0
for _ in $(seq "$runs"); do
  figures=$("$build/vorn-bench-aid" vterm "$menu")
  if faster "$(rate "$file_bytes" "$(field "$figures" seconds)")" "$vterm_rate"; then
    vterm_rate=$(rate "$file_bytes" "$(field "$figures" seconds)") vterm=$figures
  fi
done
door=$(best_door "$board" "$file_bytes" VORN_CHARSET=cp437)
utf8=$(best_door "$board" "$file_bytes" VORN_CHARSET=utf8)
with_codes=$(best_door "$coded" "$coded_bytes" VORN_CHARSET=cp437)
door_rate=$(rate "$file_bytes" "$(field "$door" seconds)")
utf8_rate=$(rate "$file_bytes" "$(field "$utf8" seconds)")

report "door    ${megabytes} MB display file to an ANSI caller on a socket pair:" "$door" "$file_bytes"
report "door    the same file to a caller whose terminal takes UTF-8:     " "$utf8" "$file_bytes"
report "door    ${megabytes} MB display file with the door's own codes:      " "$with_codes" "$coded_bytes"
echo "libvterm the code-free bytes into its screen:                   $vterm_rate MB/s ($vterm)"
echo "(the best of $runs runs each)"
awk -v u="$utf8_rate" -v d="$door_rate" 'BEGIN { printf "UTF-8 caller/CP437 caller: %.2f\n", u / d }'
awk -v d="$door_rate" -v u="$utf8_rate" -v v="$vterm_rate" \
  'BEGIN { printf "door/libvterm: %.2f (UTF-8 caller %.2f)\n", d / v, u / v }'
