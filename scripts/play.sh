#!/usr/bin/env bash
# Sets up, builds, makes the content and starts the game. Without a display it plays a short
# headless autoplay and writes a screenshot instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/host/desktop/skybolt "$@"
fi
echo "play: no display found; running a short headless autoplay, screenshot in build/skybolt.png"
exec build/release/host/desktop/skybolt --headless --autoplay --frames 1800 --screenshot build/skybolt.png "$@"
