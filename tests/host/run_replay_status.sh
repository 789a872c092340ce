#!/usr/bin/env bash
# skybolt --replay says in its exit status whether the run stayed identical: 0 for an identical
# replay, 1 for one refused (another --stage than the recording's, a file that is no recording).
#   run_replay_status.sh <skybolt> <asset dir> <scratch dir>
set -euo pipefail
skybolt=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
fresh() {  # a new save folder with the tutorial done and one stage passed (values hex-encoded)
  rm -rf "$work/save" && mkdir -p "$work/save"
  printf '{"game_guide":"3633","passCheckPoints":"32"}' > "$work/save/prefs.json"
}
run() {  # run <name> <args...>: the exit status in $status, the output in $work/<name>.*
  local name=$1; shift
  status=0
  "$skybolt" --headless --assets "$assets" --save-dir "$work/save" "$@" > "$work/$name.out" 2> "$work/$name.err" || status=$?
}

fresh
run record --stage 3 --autoplay --invulnerable --frames 700 --record "$work/run.rec"
[ -s "$work/run.rec" ] || { tail -5 "$work/record.err"; echo "FAIL: nothing recorded"; exit 1; }

fresh
run same --stage 3 --replay "$work/run.rec"
grep -q "^replay: identical" "$work/same.out" || { tail -5 "$work/same.out" "$work/same.err"; echo "FAIL: not identical"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: an identical replay exits $status"; exit 1; }

fresh
run other --stage 4 --replay "$work/run.rec"
[ "$status" -eq 1 ] || { tail -5 "$work/other.err"; echo "FAIL: a replay with another --stage exits $status, not 1"; exit 1; }

printf 'not a recording\n' > "$work/junk.rec"
fresh
run junk --replay "$work/junk.rec"
[ "$status" -eq 1 ] || { echo "FAIL: replaying a file that is no recording exits $status, not 1"; exit 1; }
echo "ok"
