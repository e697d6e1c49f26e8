#!/usr/bin/env bash
# A caller whose line carries 3,840 bytes a second (38400 bps) on boards of
# 10,000 and 1,000,000 users: the time from the door's start to the opening
# prompt, and whether the screen the caller's terminal (libvterm) ends with
# there is the one a caller reading as fast as the door writes ends with.
# The boards are written once into VORN_BENCH_DIR (/tmp by default) and kept
# for later runs; the larger needs about 1 GB. Builds nothing.
# Usage: bench/slow_line.sh [BUILD_DIR] [BYTES_PER_SECOND]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rate=${2:-3840}
boards=${VORN_BENCH_DIR:-/tmp}
received=$(mktemp -d "${TMPDIR:-/tmp}/vorn-slow.XXXXXX")
trap 'rm -rf "$received"' EXIT

field() {  # the value of key $2 in the figures $1
  awk -v key="$2" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); if (kv[1] == key) print kv[2] } }' <<<"$1"
}

for users in 10000 1000000; do
  board="$boards/vorn-slow-line-$users"
  if [ ! -e "$board/written" ]; then
    rm -rf "$board"
    "$build/vorn-sample" "$board" --remote --users "$users" >/dev/null
    touch "$board/written"
  fi
  slow=$(python3 "$here/drive_door.py" slow "$build/vorn" "$board" "$rate" "$received/slow")
  fast=$(python3 "$here/drive_door.py" slow "$build/vorn" "$board" 0 "$received/fast")
  "$build/vorn-bench-aid" screen "$received/slow" >"$received/slow.screen"
  "$build/vorn-bench-aid" screen "$received/fast" >"$received/fast.screen"
  same=no
  if cmp -s "$received/slow.screen" "$received/fast.screen"; then same=yes; fi
  printf 'door  %7d users, a line of %d bytes/s: opening prompt after %s s (%s bytes); a fast caller: %s s (%s bytes); the same screen: %s\n' \
    "$users" "$rate" "$(field "$slow" seconds)" "$(field "$slow" bytes)" \
    "$(field "$fast" seconds)" "$(field "$fast" bytes)" "$same"
  if [ "$same" = no ]; then diff "$received/slow.screen" "$received/fast.screen" | head -20 || true; fi
done
