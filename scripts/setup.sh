#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when they are missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config python3 libexpat1-dev nlohmann-json3-dev libgtest-dev libgmock-dev
      libbenchmark-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      python3-cairo vorbis-tools fonts-wqy-zenhei fonts-dejavu-core openjdk-17-jdk-headless xvfb xauth clang libclang-rt-14-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
