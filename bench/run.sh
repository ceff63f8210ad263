#!/usr/bin/env bash
# Runs every benchmark of a build folder, each of which prints its peers' times beside its own, and
# ends with one table of every ratio (ours / the peer's, below 1: we are faster).
#
# All benchmarks run pinned to the same processors (ORVELLE_BENCH_CPUS, a taskset list, default the
# first four the process may use): our worker pools and the peers they start take their thread
# counts from that mask, so both sides of every comparison have the same processors. The inputs
# (photos made with ImageMagick, a few minutes the first time) are made once and kept in
# <build>/bench-inputs. A benchmark name given after the build folder runs only that one.
set -euo pipefail
build=${1:-build-bench}
only=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
first_four=$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:4]))')
cpus=${ORVELLE_BENCH_CPUS:-$first_four}
export ORVELLE_BENCH_INPUTS=${ORVELLE_BENCH_INPUTS:-$(cd "$build" && pwd)/bench-inputs}
results=$build/bench-results
mkdir -p "$ORVELLE_BENCH_INPUTS" "$results"
shopt -s nullglob
for exe in "$build"/bin/*_bench; do
  name=$(basename "$exe")
  [[ -z "$only" || "$name" == "$only" ]] || continue
  echo "== $name (processors $cpus)"
  rm -f "$results/$name.json"
  taskset -c "$cpus" "$exe" --benchmark_out="$results/$name.json" --benchmark_out_format=json |
    tee "$results/$name.txt" || echo "== $name failed"
done
python3 "$here/ratio_table.py" "$results" "$cpus"
