#!/usr/bin/env bash
# Runs every benchmark of a build folder, each of which prints its peers' times beside its own.
set -euo pipefail
build=${1:-build-bench}
shopt -s nullglob
for exe in "$build"/bin/*_bench; do
  echo "== $(basename "$exe")"
  "$exe"
done
