#!/usr/bin/env bash
# scripts/play.sh without a display: the headless demo plays from a fresh temporary save, never the
# player's own (the default data folder stays untouched), says where its picture went and tidies up.
#   run_play_demo.sh <source dir> <skybolt> <scratch dir>
set -euo pipefail
src=$1 skybolt=$2 work=$3
rm -rf "$work"
mkdir -p "$work/xdg" "$work/home" "$work/tmp"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/xdg" HOME="$work/home" TMPDIR="$work/tmp" \
  SKYBOLT_PLAY_BIN="$skybolt" bash "$src/scripts/play.sh" --frames 240 2>&1) || { echo "$out"; echo "FAIL: play.sh"; exit 1; }
echo "$out"
if [ -n "$(find "$work/xdg" "$work/home" -mindepth 1)" ]; then
  find "$work/xdg" "$work/home"; echo "FAIL: the demo wrote into the player's data folder"; exit 1
fi
[ -z "$(ls -A "$work/tmp")" ] || { ls "$work/tmp"; echo "FAIL: the demo's save was left behind"; exit 1; }
grep -qx "play: the demo's last frame is in $src/build/skybolt.png (your own save was not touched)" <<< "$out" || {
  echo "FAIL: no line saying where the picture went"; exit 1; }
[ -s "$src/build/skybolt.png" ] || { echo "FAIL: no picture"; exit 1; }
echo "ok"
