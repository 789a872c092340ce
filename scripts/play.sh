#!/usr/bin/env bash
# Sets up, builds, makes the content and starts the game in a window. Without a display it says so
# and plays a short headless run instead, writing a screenshot of its last frame to build/skybolt.png.
# Extra arguments go to the game (see: build/release/host/desktop/skybolt --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
# The program and the content only; scripts/test.sh builds the rest.
cmake --build --preset release -j "${SKYBOLT_JOBS:-$(nproc)}" --target skybolt content
bin=build/release/host/desktop/skybolt
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "play: no display found; the autoplay pilot plays a short headless game instead (screenshot: build/skybolt.png)"
args=(--headless --frames 3600 --autoplay --screenshot build/skybolt.png)
exec "$bin" "${args[@]}" "$@"
