#!/usr/bin/env bash
# Sets up, builds (warnings as errors), makes the content and runs the whole test suite through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --test-dir build/ci -j "$jobs" --output-on-failure --timeout 600
