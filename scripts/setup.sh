#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when they are missing
# (apt-get, as root or through sudo). Quiet and quick when everything is there.
#   setup.sh        everything (scripts/test.sh: tests, benchmarks, fuzzing, the Java host test, ...)
#   setup.sh play   only what building and playing the game needs (scripts/play.sh)
set -euo pipefail
PLAY=(
  cmake ninja-build g++ pkg-config python3                      # build
  libexpat1-dev nlohmann-json3-dev libvorbis-dev                # engine core (OGG Vorbis decoding)
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev                 # window, images, text, sound output
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri           # OpenGL ES 2 drawing (Mesa: also off-screen)
  libpng-dev libfreetype-dev                                    # PNG decoding, glyph rasterising
  python3-cairo vorbis-tools fonts-wqy-zenhei fonts-dejavu-core # content generators, fonts
  python3-numpy python3-scipy                                   # sound synthesis (and the sound check)
)
PKGS=(
  "${PLAY[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev                    # tests and benchmarks
  libbulletml-dev                                               # bullet-pattern library the benchmarks compare with
  python3-fonttools                                             # the Android font subset
  openjdk-17-jdk-headless                                       # the Java host test of the Android library
  xvfb xauth                                                    # the window screenshot test
  libxml2-utils                                                 # the Android manifest check (xmllint)
  clang libclang-rt-14-dev                                      # fuzzing
  clang-format                                                  # the one code style (checked by the tests)
  clang-16 libc++-16-dev libc++abi-16-dev                       # the device's compiler family (clang + libc++)
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user       # the phone's CPUs: cross builds, run under qemu
  dpkg-dev                                                      # the Debian package (cpack's dpkg-shlibdeps)
  faketime libfaketime tzdata                                   # clock moves between runs of the game (reliability tests)
)
case "${1:-}" in
  "") ;;
  play) PKGS=("${PLAY[@]}") ;;
  *) echo "setup: unknown profile '$1' (none for everything, or 'play')" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: run as root or install sudo; missing packages: ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
