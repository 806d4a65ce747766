#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (in build-bench) and runs them one
# after the other on the offscreen platform. Their figures mean something on a quiet machine
# only: nothing else should be running.
#
#   ./bench.sh                       every benchmark with its own defaults
#   ./bench.sh NAME [ARGUMENTS...]   one benchmark (e.g. bench_grids 100), arguments passed on
#
# The exit code is 1 when a benchmark failed (a target missed, or a run that did not end as it
# should).
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMERIDANT_TESTS=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target benchmarks
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Every bench/bench_*.cpp, the link's last (two of them time full transfers at 9600 baud).
slow=(bench_write_faults bench_exchange bench_adapter_latency)
all=()
for src in bench/bench_*.cpp; do
    name=$(basename "$src" .cpp)
    [[ " ${slow[*]} " == *" $name "* ]] || all+=("$name")
done
for name in "${slow[@]}"; do
    if [ -f "bench/$name.cpp" ]; then all+=("$name"); fi
done
if [ $# -gt 0 ]; then
    name=$1
    shift
    [ -x "build-bench/bin/$name" ] || { echo "no benchmark $name; there are: ${all[*]}" >&2; exit 2; }
    exec "build-bench/bin/$name" "$@"
fi

failed=()
for name in "${all[@]}"; do
    echo "=== $name"
    "build-bench/bin/$name" || failed+=("$name")
    echo
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
echo "${#all[@]} benchmarks ran, none failed"
