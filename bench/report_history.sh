#!/usr/bin/env bash
# vorn-report on a generated board of many users (1,000,000 by default) with
# a year of history in its database: the time and peak memory of a run that
# records the day and writes the page and the JSON, beside a run without
# the history, and the same on a board a tenth the size to show that memory
# does not grow with the users. Each figure is the best of RUNS runs.
# Builds nothing.
# Usage: bench/report_history.sh [BUILD_DIR] [USERS] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
users=${2:-1000000}
runs=${3:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-report-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build/vorn-sample" "$work/year" >/dev/null
"$build/vorn-sample" "$work/large" --users "$users" >/dev/null
"$build/vorn-sample" "$work/tenth" --users $((users / 10)) >/dev/null

report() {  # BOARD ARGS... : runs vorn-report on the board as cron does
  local board=$1
  shift
  (cd "$board/RA" && RA="$board/RA" VORN_DIR="$board/VORN" "$build/vorn-report" "$@")
}

# A year of days of the same board (by its name) before today, made on the
# small board under the report's testing clock.
now=$(date +%s)
for day in $(seq 365 -1 1); do
  VORN_REPORT_TIME=$((now - day * 86400)) report "$work/year" --history "$work/year.db"
done

best() {  # BOARD ARGS... : "seconds=S peak_kib=K", the best of the runs
  local board=$1
  shift
  local fastest=1e9 peak=0
  for _ in $(seq "$runs"); do
    cp "$work/year.db" "$work/history.db"
    (cd "$board/RA" && RA="$board/RA" VORN_DIR="$board/VORN" \
      /usr/bin/time -f "%e %M" -o "$work/time.txt" "$build/vorn-report" "$@" >/dev/null)
    read -r seconds kib <"$work/time.txt"
    if awk -v a="$seconds" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$seconds; fi
    if ((kib > peak)); then peak=$kib; fi
  done
  echo "seconds=$fastest peak_kib=$peak"
}

outputs=(--json "$work/figures.json" --html "$work/index.html")
echo "$users users, with a year of history:    $(best "$work/large" --history "$work/history.db" "${outputs[@]}")"
echo "$users users, without the history:       $(best "$work/large" "${outputs[@]}")"
echo "$((users / 10)) users, with a year of history:     $(best "$work/tenth" --history "$work/history.db" "${outputs[@]}")"
echo "days in the history: $(grep -o -m1 '"daysRecorded": [0-9]*' "$work/figures.json" | head -1)"
echo "(the best time of $runs runs each; the peak memory is the largest of them)"
