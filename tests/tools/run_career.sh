#!/usr/bin/env bash
# A short career through the real screens: a new save, the stage 1 tutorial, two stages cleared by each
# pilot, then one endless and one challenge run; every line of the report is there, twice the same.
#   run_career.sh <skybolt_career> <asset dir>
set -euo pipefail
career=$1 assets=$2
for pilot in sharp novice; do
  out=$("$career" --assets "$assets" --pilot "$pilot" --seed 3 --stages 2 --wall 12)
  echo "$out"
  again=$("$career" --assets "$assets" --pilot "$pilot" --seed 3 --stages 2 --wall 12)
  [ "$out" = "$again" ] || { echo "FAIL: $pilot: the same seed gave another career"; exit 1; }
  grep -Eq "^stage 1 attempts [1-9][0-9]* day 1 gems [0-9]+ hits [0-9]+ levels [0-9]+(,[0-9]+){6}$" <<< "$out" || {
    echo "FAIL: $pilot: no stage 1 line"; exit 1; }
  grep -Eq "^stage 2 attempts [1-9]" <<< "$out" || { echo "FAIL: $pilot: stage 2 never played"; exit 1; }
  grep -Eq "^endless score [1-9][0-9]*$" <<< "$out" || { echo "FAIL: $pilot: no endless run"; exit 1; }
  grep -Eq "^challenge score [1-9][0-9]*$" <<< "$out" || { echo "FAIL: $pilot: no challenge run"; exit 1; }
  grep -Eq "^campaign days [1-9][0-9]* cleared [0-9]+$" <<< "$out" || { echo "FAIL: $pilot: no summary"; exit 1; }
done
echo "ok"
