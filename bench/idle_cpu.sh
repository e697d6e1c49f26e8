#!/usr/bin/env bash
# Runs the built door idle at a prompt for a while and prints the processor
# time it used: a waiting door blocks in the kernel, so this stays far below
# 1% of one core. Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
seconds=${2:-10}
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-idle.XXXXXX")
trap 'rm -rf "$board"' EXIT
"$build/vorn-sample" "$board" --remote >/dev/null

measure() {  # mode: the caller on a pipe that stays open, or the local sysop without a terminal
  local mode=$1
  local line="$board/line"
  rm -f "$line"
  mkfifo "$line"
  sleep $((seconds + 5)) > "$line" &
  local holder=$!
  if [ "$mode" = local ]; then
    "$build/vorn-sample" "$board" --force >/dev/null
  fi
  (cd "$board/RA" && exec env RA="$board/RA" VORN_DIR="$board/VORN" "$build/vorn" \
      < "$line" > "$board/out.$mode" 2>/dev/null) &
  local door=$!
  sleep 1  # past the start and the scan, waiting at the opening prompt
  local start end
  start=$(awk '{print $14 + $15}' "/proc/$door/stat")
  sleep "$seconds"
  end=$(awk '{print $14 + $15}' "/proc/$door/stat")
  kill "$door" "$holder" 2>/dev/null || true
  wait "$door" 2>/dev/null || true
  local hertz
  hertz=$(getconf CLK_TCK)
  awk -v used=$((end - start)) -v hz="$hertz" -v s="$seconds" -v m="$mode" \
    'BEGIN { printf "idle %-6s %d s at a prompt: %.3f s of processor time, %.2f%% of one core\n", m, s, used / hz, 100 * used / hz / s }'
}

measure remote
measure local
