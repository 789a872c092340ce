#!/usr/bin/env bash
# The phone's CPU side on this machine: cross builds for arm64 (aarch64) and armhf with Debian's cross
# compilers, and the engine, game and end-to-end tests run under qemu-user. The target's expat and
# googletest come from Debian's arm64/armhf packages, downloaded with a private apt state into
# build/cross/ and unpacked there: the machine's own package set and architectures stay as they are.
# On arm64 the desktop Java host test also runs in Debian's arm64 OpenJDK under qemu, against the
# arm64 build of the Android-side library (the JDK's packages are unpacked into the same private folder).
# Then the cross-machine replay: a stage recorded by the x86-64 build (build/ci, made before) replays
# identically on each ARM build, and on an arm64 build made with clang 16.
# Usage: scripts/arm.sh [arm64] [armhf]. SKYBOLT_JOBS sets the parallelism. Without ABIs named, a machine
# with 8 or more jobs does all three builds (arm64 and armhf with GCC, arm64 with clang; about 6.5 min
# at 6 jobs); a smaller one does arm64 with GCC alone (its tests, the Java host test, the replay) and
# says so, which keeps CI within its time there. SKYBOLT_ARM_ALL=1 asks for all three anyway.
# The cross C library has no GBK converter modules: the GBK comparison test says so and skips, and the
# game converts through its built-in table there.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${SKYBOLT_JOBS:-$(nproc)}
abis=("$@")
with_clang=1
if [ ${#abis[@]} -eq 0 ]; then
  if [ "$jobs" -ge 8 ] || [ "${SKYBOLT_ARM_ALL:-0}" = 1 ]; then
    abis=(arm64 armhf)
  else
    abis=(arm64)
    with_clang=0
    echo "arm: $jobs jobs: arm64 with GCC only (armhf and arm64 with clang left out; SKYBOLT_ARM_ALL=1 runs them)"
  fi
fi
root=$PWD/build/cross
mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial"
touch "$root/apt/status"
cat >"$root/apt.conf" <<CONF
APT::Architecture "amd64";
APT::Architectures { "amd64"; "arm64"; "armhf"; };
Dir::State::Lists "$root/apt/lists";
Dir::Cache "$root/apt/cache";
Dir::State::status "$root/apt/status";
CONF
export APT_CONFIG=$root/apt.conf
if [ ! -f "$root/apt/updated" ] || [ -n "$(find "$root/apt/updated" -mmin +1440)" ]; then
  apt-get update -qq -o APT::Sandbox::User=root && touch "$root/apt/updated"
fi
# What the engine, the game and the tests link, as the target's Debian packages (libraries and headers).
TARGET_PKGS=(libexpat1 libexpat1-dev libgtest-dev libgmock-dev libogg0 libogg-dev libvorbis0a libvorbisfile3
  libvorbisenc2 libvorbis-dev)
# The JVM for the Java host test (arm64): its headers for the library, its program to run the test.
JVM_PKGS=(openjdk-17-jre-headless openjdk-17-jdk-headless zlib1g)
status=0
recording=$root/x86_64-stage.txt
rm -f "$recording"
if [ -x build/ci/tests/e2e_tests ]; then
  SKYBOLT_REPLAY_RECORD=$recording build/ci/tests/e2e_tests --gtest_brief=1 \
    --gtest_filter=RecordedReplay.RecordsARunForAnotherMachine >/dev/null || { echo "arm: recording failed"; status=1; }
else
  echo "arm: no x86-64 build in build/ci; the cross-machine replay is left out"
fi
# The recorded stage replayed by an ARM build: cross_replay <build dir> <label> (triple, prefix set).
cross_replay() {
  [ -f "$recording" ] || return 0
  local qemu=qemu-arm
  [ "$triple" = aarch64-linux-gnu ] && qemu=qemu-aarch64
  if SKYBOLT_REPLAY_CHECK=$recording $qemu -L "/usr/$triple" \
    -E "LD_LIBRARY_PATH=$prefix/usr/lib/$triple:$prefix/lib/$triple" "$1/tests/e2e_tests" --gtest_brief=1 \
    --gtest_filter=RecordedReplay.ARunRecordedOnAnotherMachineReplaysIdentically; then
    echo "arm: $2 replays the x86-64 recording identically"
  else
    echo "arm: $2 parts from the x86-64 recording"
    status=1
  fi
}
for abi in "${abis[@]}"; do
  case $abi in
    arm64) triple=aarch64-linux-gnu ;;
    armhf) triple=arm-linux-gnueabihf ;;
    *) echo "arm: unknown ABI $abi" >&2; exit 2 ;;
  esac
  t0=$(date +%s)
  prefix=$root/$abi/prefix
  pkgs=()
  for p in "${TARGET_PKGS[@]}"; do pkgs+=("$p:$abi"); done
  jvm=()
  if [ "$abi" = arm64 ]; then
    for p in "${JVM_PKGS[@]}"; do pkgs+=("$p:$abi"); done
    jdk=/usr/lib/jvm/java-17-openjdk-arm64
    jvm=(-DJAVA_INCLUDE_PATH="$prefix$jdk/include" -DJAVA_INCLUDE_PATH2="$prefix$jdk/include/linux"
      -DJAVA_JVM_LIBRARY="$prefix$jdk/lib/server/libjvm.so" -DSKYBOLT_TARGET_JAVA="$prefix$jdk/bin/java")
  fi
  if [ "$(cat "$prefix/.done" 2>/dev/null)" != "${pkgs[*]}" ]; then
    rm -rf "$root/$abi/debs" "$prefix"
    mkdir -p "$root/$abi/debs" "$prefix"
    (cd "$root/$abi/debs" && apt-get download -qq -o APT::Sandbox::User=root "${pkgs[@]}")
    for d in "$root/$abi/debs"/*.deb; do dpkg-deb -x "$d" "$prefix"; done
    echo "${pkgs[*]}" >"$prefix/.done"
  fi
  # The target's pkg-config files (libvorbisfile), with their paths below the prefix.
  export PKG_CONFIG_LIBDIR=$prefix/usr/lib/$triple/pkgconfig:$prefix/usr/share/pkgconfig
  export PKG_CONFIG_SYSROOT_DIR=$prefix
  build=build/$abi
  cmake -S . -B "$build" -G Ninja --toolchain cmake/toolchains/linux-cross.cmake \
    -DSKYBOLT_CROSS_TRIPLE=$triple -DSKYBOLT_CROSS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSKYBOLT_WERROR=ON \
    -DSKYBOLT_BUILD_BENCH=OFF -DSKYBOLT_BUILD_SDL=OFF -DSKYBOLT_BUILD_CONTENT=OFF \
    -DSKYBOLT_ASSET_DIR="$PWD/build/assets" "${jvm[@]}" >/dev/null
  targets=(engine_tests game_tests e2e_tests builtin_gbk_tests skybolt)
  [ ${#jvm[@]} -gt 0 ] && targets+=(skybolt_jni host_java_classes)
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  t1=$(date +%s)
  # The test programs built above (their discovered cases); the host and packaging checks need the
  # desktop's programs and stay with the native build.
  (cd "$build" && ctest -j "$jobs" --timeout 900 --output-on-failure -E '_NOT_BUILT$|^host\.|^store_crash$|^content\.') ||
    status=1
  if [ ${#jvm[@]} -gt 0 ]; then
    # The arm64 Android-side library: its exports, its pages, and none of the developer tools inside.
    (cd "$build" && ctest --output-on-failure -R '^host\.android\.library_shape$') || status=1
    t2=$(date +%s)
    (cd "$build" && ctest --output-on-failure -R '^host\.java') || status=1
    echo "arm: the Java host test in the arm64 JVM took $(($(date +%s) - t2)) s"
  fi
  echo "arm: $abi built in $((t1 - t0)) s, tests took $(($(date +%s) - t1)) s"
  if [ "$abi" = arm64 ]; then
    # GCC contracts a * b + c into one fused instruction on aarch64 unless told not to; the game's
    # frames (and the pilot's decisions) would then differ from x86-64's. None may be left in the game, the
    # developer tools and the engine.
    fused=$(find "$build/Classes" "$build/devtools" "$build/engine" -name '*.o' -exec $triple-objdump -d {} + |
      grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' || true)
    if [ "$fused" != 0 ]; then
      echo "arm: $fused fused multiply-add instructions in the arm64 game and engine"
      status=1
    fi
  fi
  cross_replay "$build" "$abi (GCC)"
  if [ "$abi" = arm64 ] && [ "$with_clang" = 1 ] && command -v clang++-16 >/dev/null; then
    t0=$(date +%s)
    cmake -S . -B build/arm64-clang -G Ninja --toolchain cmake/toolchains/linux-cross.cmake \
      -DSKYBOLT_CROSS_TRIPLE=$triple -DSKYBOLT_CROSS_PREFIX="$prefix" -DSKYBOLT_CROSS_CLANG=ON \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSKYBOLT_WERROR=ON \
      -DSKYBOLT_BUILD_BENCH=OFF -DSKYBOLT_BUILD_SDL=OFF -DSKYBOLT_BUILD_CONTENT=OFF \
      -DSKYBOLT_ASSET_DIR="$PWD/build/assets" >/dev/null
    cmake --build build/arm64-clang -j "$jobs" --target e2e_tests
    echo "arm: arm64 with clang built in $(($(date +%s) - t0)) s"
    cross_replay build/arm64-clang "arm64 (clang)"
  fi
done
exit $status
