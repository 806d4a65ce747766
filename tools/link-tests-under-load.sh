#!/usr/bin/env bash
# Runs the radio link's tests again and again while CPU hogs load every core three times over,
# as a busy CI machine may: the link must judge what it hears by what it can know, never by
# how promptly it got round to it. The hogs are ended by their PIDs whatever happens.
#
#   tools/link-tests-under-load.sh [runs (10)] [build folder (build-test)]
#
# Prints one line per run and the count that passed; the exit code is 1 when a run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=${2:-build-test}
tests="$build/bin/link_tests"
[ -x "$tests" ] || { echo "no $tests: build first (./test.sh)" >&2; exit 2; }

hogs=()
stop_hogs() {
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_hogs EXIT INT TERM
for _ in $(seq $((3 * $(nproc)))); do
  ( while :; do :; done ) &
  hogs+=($!)
done
echo "${#hogs[@]} hogs on $(nproc) cores: ${hogs[*]}"

passed=0
log=$(mktemp)
for run in $(seq "$runs"); do
  start=$(date +%s)
  if QT_QPA_PLATFORM=offscreen "$tests" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed ($(( $(date +%s) - start )) s, load $(cut -d' ' -f1 /proc/loadavg))"
  else
    echo "run $run: FAILED ($(( $(date +%s) - start )) s)"
    grep -E '^\[  FAILED  \]|Failure' "$log" | head -20
  fi
done
rm -f "$log"
echo "$passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
