#!/usr/bin/env bash
# Sets up what playing needs, builds the game, makes the content and starts the game in a window.
# Without a display it says so and plays a short headless demo instead, from a fresh temporary save
# (the player's own progress is left alone), writing a screenshot of its last frame to build/skybolt.png.
# Extra arguments go to the game (see: build/release/host/desktop/skybolt --help).
# SKYBOLT_JOBS caps the build's parallelism (default: the number of cores). SKYBOLT_PLAY_BIN runs that
# program instead of setting up and building (the script's own test uses it).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${SKYBOLT_PLAY_BIN:-}
if [ -z "$bin" ]; then
  bash scripts/setup.sh play
  echo "play: configuring the release build (build/release)"
  cmake --preset release -DSKYBOLT_BUILD_TESTS=OFF -DSKYBOLT_BUILD_BENCH=OFF >/dev/null
  echo "play: building the game and making its content (build/assets); the first time takes a few minutes"
  # The program and the content only; scripts/test.sh builds the rest.
  cmake --build --preset release -j "${SKYBOLT_JOBS:-$(nproc)}" --target skybolt content
  bin=build/release/host/desktop/skybolt
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
save=$(mktemp -d "${TMPDIR:-/tmp}/skybolt-demo.XXXXXX")
trap 'rm -rf "$save"' EXIT
shot="$PWD/build/skybolt.png"
mkdir -p build
echo "play: no display found; the autoplay pilot plays a short headless game instead, from a fresh save"
status=0
"$bin" --headless --frames 3600 --autoplay --save-dir "$save" --screenshot "$shot" "$@" || status=$?
if [ "$status" -eq 0 ] && [ -f "$shot" ]; then
  echo "play: the demo's last frame is in $shot (your own save was not touched)"
fi
exit "$status"
