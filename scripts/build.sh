#!/usr/bin/env bash
# Builds the native side into build/; the native build runs the UI build (into dist/) first
# and embeds its output, so the UI is built once. With target names as arguments
# (`build.sh brevlin`) it builds those and what they depend on, else everything, the tests too.
set -euo pipefail
cd "$(dirname "$0")/.."
# BREVLIN_JOBS caps the parallel jobs, for machines shared by several builds.
jobs=${BREVLIN_JOBS:-$(nproc)}
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVLIN_WERROR="${BREVLIN_WERROR:-OFF}" >/dev/null
cmake --build build -j"$jobs" "${targets[@]}"
