#!/usr/bin/env bash
# Runs one command while CPU hogs load the processors three times over, as
# tools/link-tests-under-load.sh does for the link's tests: e.g. a benchmark that times
# transfers in real time, to see that the link judges what it hears by what it can know, not by
# how promptly it got round to it. The hogs are ended by their PIDs whatever happens.
#
#   tools/under-load.sh [--cpus LIST] COMMAND [ARGUMENTS...]
#
# With --cpus (a taskset list such as 0-3) the hogs and the command are held to those
# processors, three hogs each, and the other processors stay free for the rest of the machine.
# The exit code is the command's; stopping this script stops the command and the hogs.
set -euo pipefail
cpus=""
if [ "${1:-}" = "--cpus" ]; then
  cpus=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--cpus LIST] COMMAND [ARGUMENTS...]" >&2; exit 2; }

pin=()
count=$(nproc)
if [ -n "$cpus" ]; then
  pin=(taskset -c "$cpus")
  count=$(taskset -c "$cpus" nproc)
fi

hogs=()
command_pid=""
stop_all() {
  if [ -n "$command_pid" ]; then kill "$command_pid" 2>/dev/null || true; fi
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT
trap 'exit 130' INT TERM
for _ in $(seq $((3 * count))); do
  "${pin[@]}" bash -c 'while :; do :; done' &
  hogs+=($!)
done
echo "${#hogs[@]} hogs on $count processors${cpus:+ ($cpus)}: ${hogs[*]}"

# In the background, so that a signal to this script is handled at once.
"${pin[@]}" "$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
