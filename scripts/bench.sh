#!/usr/bin/env bash
# Runs every benchmark once after a build (scripts/build.sh): each prints its figures beside
# their goals. Benchmarks are not timed tests: a figure off its goal fails nothing, but a
# benchmark that cannot run (a crash, a lost write) fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
for bench in build/bench/brevlin_bench_*; do
  [ -x "$bench" ] || continue
  echo "-- $(basename "$bench")"
  "$bench"
done
echo "-- the real application"
bash scripts/with-display.sh npx vitest run --config bench/app-vitest.config.ts
echo "-- the UI"
npx vitest bench --run --config bench/ui-vitest.config.ts
