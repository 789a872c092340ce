#!/usr/bin/env bash
# skybolt --headless --autoplay-once with a relative --assets: it plays the battle to its summary line
# (no 600-frame default cuts it short) and every sprite sheet is found; a run its frame cap cuts short
# says so.
#   run_autoplay_once.sh <skybolt> <asset dir> <scratch dir>
set -euo pipefail
skybolt=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
fresh() {  # a new save folder with the tutorial done (the store keeps its values hex-encoded)
  rm -rf "$work/save" && mkdir -p "$work/save"
  printf '{"game_guide":"3633"}' > "$work/save/prefs.json"
}
cd "$(dirname "$assets")"
rel=$(basename "$assets")

fresh
"$skybolt" --headless --stage 1 --autoplay-once --seed 1 --log --assets "$rel" --save-dir "$work/save" \
  > "$work/once.out" 2> "$work/once.err" || { cat "$work/once.err" | tail -5; echo "FAIL: --autoplay-once exit"; exit 1; }
grep -q "^autoplay: battle mode 0 stage 1 cleared" "$work/once.out" || {
  tail -5 "$work/once.err"; echo "FAIL: no summary line"; exit 1; }
if grep -q "cannot read" "$work/once.err"; then
  grep "cannot read" "$work/once.err" | head -3; echo "FAIL: files missed with --assets $rel"; exit 1
fi

fresh
status=0
"$skybolt" --headless --stage 1 --autoplay-once --frames 100 --assets "$rel" --save-dir "$work/save" \
  > "$work/cap.out" 2> "$work/cap.err" || status=$?
[ "$status" -eq 1 ] || { echo "FAIL: a capped --autoplay-once exits $status, not 1"; exit 1; }
grep -qx "skybolt: --autoplay-once stopped at its cap of 100 frames before the battle ended" "$work/cap.err" || {
  cat "$work/cap.err"; echo "FAIL: no cap line"; exit 1; }

fresh
"$skybolt" --headless --frames 5 --assets "$rel" --save-dir "$work/save" 2> "$work/plain.err"
grep -qx "skybolt: stopped at the frame cap (5 frames)" "$work/plain.err" || {
  cat "$work/plain.err"; echo "FAIL: no frame cap line"; exit 1; }
echo "ok"
