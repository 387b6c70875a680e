#!/usr/bin/env bash
# Builds the UI into dist/ and the native side into build/ (the native build embeds dist/).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
npm run --silent build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVLIN_WERROR="${BREVLIN_WERROR:-OFF}" >/dev/null
cmake --build build -j"$jobs"
