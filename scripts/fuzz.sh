#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz and runs each for a while.
#   scripts/fuzz.sh                 every target, SKYBOLT_FUZZ_SECONDS each (default 15: the CI run)
#   scripts/fuzz.sh 600 csv layout  those targets, ten minutes each
# Seeds come from the generated content (SKYBOLT_ASSET_DIR, default build/assets; made here when
# missing). What a run learns is kept in build/fuzz/corpus/<target>; crashes land in
# build/fuzz/crashes/<target>/ and make the script fail. SKYBOLT_JOBS caps the build's parallelism and
# how many targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${SKYBOLT_FUZZ_SECONDS:-15}
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
jobs=${SKYBOLT_JOBS:-$(nproc)}
build=$root/build/fuzz
assets=${SKYBOLT_ASSET_DIR:-$root/build/assets}

if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found (apt-get install clang)" >&2
    exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
    -DSKYBOLT_SANITIZE=ON -DSKYBOLT_BUILD_FUZZ=ON -DSKYBOLT_BUILD_TESTS=OFF -DSKYBOLT_BUILD_BENCH=OFF \
    -DSKYBOLT_BUILD_SDL=OFF -DSKYBOLT_BUILD_CONTENT=OFF -DSKYBOLT_ASSET_DIR="$assets" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do
        n=$(basename "$f" .cpp)
        targets+=("${n#fuzz_}")
    done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

if [ ! -d "$assets/Config" ]; then
    echo "fuzz: no generated content in $assets; making it"
    cmake --build "$root/build/dev" --target content 2>/dev/null ||
        { cmake -S . -B "$build/content" -G Ninja -DSKYBOLT_BUILD_TESTS=OFF -DSKYBOLT_BUILD_BENCH=OFF \
              -DSKYBOLT_BUILD_SDL=OFF -DSKYBOLT_ASSET_DIR="$assets" >/dev/null &&
              cmake --build "$build/content" --target content -j "$jobs"; }
fi
seeds=$build/seeds
rm -rf "$seeds"
bash fuzz/seed_corpora.sh "$assets" "$seeds" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each target on a core of its own, as many at a time as there are jobs; the reports come in target order.
run_one() {
    local t=$1 corpus=$build/corpus/$1 crashes=$build/crashes/$1
    mkdir -p "$corpus" "$crashes" "$seeds/$t"
    if (cd "$crashes" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" \
        -max_len="$(bash "$root/fuzz/seed_corpora.sh" --max-len "$t")" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds/$t" \
        >"$build/$t.log" 2>&1); then
        echo 0 >"$build/$t.status"
    else
        echo 1 >"$build/$t.status"
    fi
}
running=0
for t in "${targets[@]}"; do
    rm -f "$build/$t.status"
    run_one "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=()
for t in "${targets[@]}"; do
    echo "== fuzz $t: ${seconds}s"
    if [ "$(cat "$build/$t.status" 2>/dev/null)" != 0 ]; then
        failed+=("$t")
        tail -n 40 "$build/$t.log"
    fi
    grep -E "^stat::number_of_executed_units" "$build/$t.log" | tail -n 1 | sed "s/^/   /" || true
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: FAILED: ${failed[*]} (inputs in build/fuzz/crashes/)"
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds}s without a finding"
