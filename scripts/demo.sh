#!/usr/bin/env bash
# Builds VORN, makes a fresh sample BBS in a temporary directory and starts the
# door there as a local session in this terminal: the screens are shown here,
# keys come from this keyboard, and the quit key returns to the shell.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build"
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-sample.XXXXXX")
"$root/build/vorn-sample" "$board" >/dev/null
cd "$board/RA"
RA="$board/RA" VORN_DIR="$board/VORN" "$root/build/vorn" "$@" || status=$?
echo "The sample BBS is in $board; its log is $board/RA/RA.LOG"
exit "${status:-0}"
