#!/usr/bin/env bash
# Runs skybolt for a number of frames, takes a screenshot and checks it.
#   run_screenshot.sh headless|xvfb <skybolt> <png_check> <out.png> <frames> [skybolt options] -- [png_check options]
# headless: the SDL software renderer draws off-screen. xvfb: a real window on a virtual X display;
# without xvfb-run the test is skipped (exit code 77).
set -euo pipefail
mode=$1 skybolt=$2 checker=$3 out=$4 frames=$5
shift 5
run_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do run_args+=("$1"); shift; done
[ $# -gt 0 ] && shift
check_args=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$out"
export SDL_AUDIODRIVER=dummy
case "$mode" in
  headless)
    "$skybolt" --headless --frames "$frames" --screenshot "$out" --save-dir "$work" "${run_args[@]}"
    ;;
  xvfb)
    if ! command -v xvfb-run >/dev/null 2>&1; then
      echo "SKIP: xvfb-run is not installed (Debian package xvfb); the window screenshot test needs it"
      exit 77
    fi
    # A window of its own size on a virtual display; SDL picks its renderer as on a desktop. The X and
    # GL driver libraries keep allocations to the end in sanitizer builds; leaks of our own code are
    # looked for by the off-screen runs, which draw through the same backend.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 800x1000x24" \
      "$skybolt" --frames "$frames" --screenshot "$out" --save-dir "$work" "${run_args[@]}"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
if [ ! -s "$out" ]; then
  echo "FAIL: no screenshot written to $out"
  exit 1
fi
"$checker" "$out" "${check_args[@]}"
