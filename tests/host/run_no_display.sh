#!/usr/bin/env bash
# skybolt without a display and without --headless: it must say so, run headless and exit 0.
#   run_no_display.sh <skybolt> <save dir>
set -euo pipefail
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" --frames 5 --save-dir "$2" 2>&1)
echo "$out"
grep -q "no display found; running headless" <<< "$out"
