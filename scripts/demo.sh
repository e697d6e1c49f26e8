#!/usr/bin/env bash
# Builds the door and vorn-sample, makes a fresh sample BBS in a temporary
# directory and starts the door there as a local session in this terminal:
# the screens are shown here, keys come from this keyboard, and the quit key
# returns to the shell. Needs only what building the door needs; the tests
# and benchmarks are left out of this build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-demo"
"$root/scripts/install-deps.sh" --door
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF \
  -DVORN_BENCH=OFF >/dev/null
cmake --build "$build" --target vorn vorn-sample
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-sample.XXXXXX")
"$build/vorn-sample" "$board" >/dev/null
cd "$board/RA"
RA="$board/RA" VORN_DIR="$board/VORN" "$build/vorn" "$@" || status=$?
echo "The sample BBS is in $board; its log is $board/RA/RA.LOG"
exit "${status:-0}"
