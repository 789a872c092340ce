#!/usr/bin/env bash
# Drives the game to each of its main screens and pop-ups under Xvfb (a real window on a virtual
# display) and writes a small gallery of PNGs (half size) to docs/gallery/.
#   tools/gallery.sh [path/to/skybolt]        (default: build/dev/host/desktop/skybolt)
# GALLERY_ONLY="cover pause" makes only those; GALLERY_FULL=DIR also keeps the full-size pictures.
# GALLERY_MODE=headless draws off-screen instead (no Xvfb needed; same drawing backend).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/dev/host/desktop/skybolt}
out=docs/gallery
mode=${GALLERY_MODE:-xvfb}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$mode" = xvfb ] && ! command -v xvfb-run >/dev/null 2>&1; then
  echo "gallery: xvfb-run not found (Debian package xvfb); use GALLERY_MODE=headless" >&2
  exit 1
fi

# shot NAME FRAMES [skybolt options...] — a fresh save with the tutorial done, then the screenshot of
# the last frame.
shot() {
  local name=$1 frames=$2
  shift 2
  local save="$work/$name"
  mkdir -p "$save"
  printf '{"game_guide":"%s","passCheckPoints":"%s"}' "$(printf 63 | od -An -tx1 | tr -d ' \n')" \
    "$(printf 8 | od -An -tx1 | tr -d ' \n')" >"$save/prefs.json"
  if [ "$mode" = xvfb ]; then
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 800x1000x24" \
      "$bin" --frames "$frames" --screenshot "$work/$name.png" --save-dir "$save" "$@" >/dev/null 2>&1
  else
    "$bin" --headless --frames "$frames" --screenshot "$work/$name.png" --save-dir "$save" "$@" >/dev/null 2>&1
  fi
  # GALLERY_FULL=DIR keeps each screen at its full 480 x 800 there too (to look at the details).
  [ -z "${GALLERY_FULL:-}" ] || { mkdir -p "$GALLERY_FULL" && cp "$work/$name.png" "$GALLERY_FULL/"; }
  /usr/bin/python3 - "$work/$name.png" "$out/$name.png" <<'PY'
import sys, cairo
src = cairo.ImageSurface.create_from_png(sys.argv[1])
w, h = src.get_width() // 2, src.get_height() // 2
dst = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
cr = cairo.Context(dst)
cr.scale(0.5, 0.5)
cr.set_source_surface(src, 0, 0)
cr.get_source().set_filter(cairo.FILTER_GOOD)
cr.paint()
dst.write_to_png(sys.argv[2])
PY
  echo "gallery: $out/$name.png"
}

script() {  # script NAME LINES... — an input script file
  local f="$work/$1.in"
  shift
  printf '%s\n' "$@" >"$f"
  echo "$f"
}

only() { [ -z "${GALLERY_ONLY:-}" ] || [[ " $GALLERY_ONLY " == *" $1 "* ]]; }
logo_taps=("150 tap 240 400" "260 tap 240 400")
# The daily login reward shows on the first visit of the day: taken and closed first.
daily=("400 tap @layer_daily/prompt/recevie" "440 tap @layer_daily/prompt/close")
only daily_login && shot daily_login 420 --input "$(script daily "${logo_taps[@]}")"
only cover && shot cover 520 --input "$(script cover "${logo_taps[@]}" "${daily[@]}")"
only level_select && shot level_select 720 --input "$(script select "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/bottom/normalBattle")"
only upgrade && shot upgrade 660 --input "$(script upgrade "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/top/strong")"
only missions && shot missions 680 --input "$(script missions "${logo_taps[@]}" "${daily[@]}" "560 tap @layer_cover/top/mission")"
only endless && shot endless 720 --input "$(script endless "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/bottom/foreveBattle")"
only challenge_name && shot challenge_name 720 --input "$(script challenge "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/bottom/pkBattle")"
only lottery && shot lottery 620 --input "$(script lottery "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/middle/randReward")"
only unlock_prompt && shot unlock_prompt 640 --input "$(script unlock "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/middle/rightPage" "560 tap @layer_cover/middle/unlockPlane02")"
only upgrade_text && shot upgrade_text 700 --input "$(script upgradetext "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/top/strong" "640 tap @layer_strong/bottom/blastLv")"
# A wipe-up and its loot texts; a refused name and its text (both shot while the texts rest).
only wipe_up && shot wipe_up 850 --input "$(script wipeup "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/bottom/normalBattle" "700 tap @layer_selectchkpits/chkpits8" "730 tap @layer_selectchkpits/bottom1/wipeUp")"
only name_refused && shot name_refused 770 --input "$(script named "${logo_taps[@]}" "${daily[@]}" "520 tap @layer_cover/bottom/pkBattle" "720 tap @layer_input/middle/pkName/receive")"
only gift && shot gift 220 --stage 4
only battle && shot battle 1500 --stage 9 --autoplay
only pause && shot pause 700 --stage 9 --input "$(script pause "600 back")"
# The results screen comes after a whole stage: the pilot plays it, off-screen at full speed, and
# draws a card (shot once the six are face up, before it leaves).
only results && mode=headless shot results 5120 --stage 3 --autoplay --invulnerable --seed 7
echo "gallery: done"
