#!/usr/bin/env bash
# What a caller on a socket pair waits for: Enter at a prompt to the last byte
# of a 1 KB ANSI menu, over twenty rounds of the main menu (the median and
# the extremes); and a telnet caller whose terminal takes UTF-8 pasting 400
# emoji, which no CP437 key matches, then Enter at the opening prompt: Enter
# to the last byte of the menu. Builds nothing: it runs the programs of
# BUILD_DIR.
# Usage: bench/menu_latency.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
rounds=${2:-20}
board=$(mktemp -d "${TMPDIR:-/tmp}/vorn-menu.XXXXXX")
trap 'rm -rf "$board"' EXIT

"$build/vorn-sample" "$board" --remote >/dev/null
"$build/vorn-bench-aid" ansi-file "$board/VORN/vorn.ANS" 1000

figures=$(python3 "$here/drive_door.py" menu "$build/vorn" "$board" "$rounds")
echo "door  1 KB menu, Enter to its last byte, $rounds rounds: $figures"
figures=$(VORN_TELNET=1 VORN_CHARSET=utf8 python3 "$here/drive_door.py" paste "$build/vorn" "$board")
echo "door  400 emoji then Enter over telnet, UTF-8 caller, Enter to the menu's last byte: $figures"
