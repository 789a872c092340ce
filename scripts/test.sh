#!/usr/bin/env bash
# Sets up, checks the code style (clang-format with the repo's .clang-format), builds (warnings as errors),
# makes the content and runs the whole test suite through ctest; then builds the sanitizer preset (ASan +
# UBSan) and runs its tests as well, builds the engine, game and Android-side library with clang and libc++
# (the device's compiler family), cross-builds for arm64 and armhf and runs the engine, game and end-to-end
# tests under qemu (scripts/arm.sh), then runs every fuzz target briefly (SKYBOLT_FUZZ_SECONDS, default 10).
# Each test program of the optimised build also runs once as one process in shuffled order.
# Exit code 0 when all pass.
# SKYBOLT_JOBS sets the parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${SKYBOLT_JOBS:-$(nproc)}
status=0
echo "== style: clang-format"
if [ -d .git ]; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find Classes engine host tests bench fuzz tools -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run --Werror "${sources[@]}" || { echo "style: run clang-format -i on the files above"; status=1; }
for preset in ci asan; do
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs" || status=1
  if [ "$preset" = ci ]; then
    # ctest runs each case in a process of its own; each program must also pass as one process, in any order.
    echo "== $preset: each test program as one process, shuffled"
    for t in build/$preset/tests/*_tests; do
      (cd "build/$preset/tests" && "./$(basename "$t")" --gtest_shuffle --gtest_brief=1 >"$(basename "$t").shuffled.log" 2>&1) \
        && echo "$(basename "$t"): passed" || { echo "$(basename "$t"): FAILED (build/$preset/tests/$(basename "$t").shuffled.log)"; grep -E "^\[  FAILED" "build/$preset/tests/$(basename "$t").shuffled.log" | head -n 20; status=1; }
    done
  fi
done
echo "== clang: engine, game and the Android-side library with clang 16 and libc++, warnings as errors"
t0=$(date +%s)
if cmake --preset clang >/dev/null && cmake --build --preset clang -j "$jobs"; then
  echo "clang: built in $(( $(date +%s) - t0 )) s"
  # As on Android below API 28: the library must not need the C library's iconv.
  if nm -u build/clang/host/android/libskybolt_jni.so | grep -q iconv; then
    echo "clang: libskybolt_jni.so still calls iconv"
    status=1
  fi
  # Its exports, its pages, and none of the developer tools (pilot, replays, switches, sample scene) inside.
  cmake -DLIB=build/clang/host/android/libskybolt_jni.so -DREADELF=readelf -DNM=nm \
    -P tests/host/android_library_check.cmake || { echo "clang: libskybolt_jni.so fails its check"; status=1; }
else
  echo "clang: the build failed"
  status=1
fi
echo "== arm: arm64 and armhf cross builds, engine, game and end-to-end tests under qemu"
bash scripts/arm.sh || status=1
echo "== fuzz: every target for ${SKYBOLT_FUZZ_SECONDS:-10}s (clang, ASan + UBSan)"
bash scripts/fuzz.sh "${SKYBOLT_FUZZ_SECONDS:-10}" || status=1
exit $status
