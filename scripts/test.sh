#!/usr/bin/env bash
# Builds everything and runs every test suite: native (CTest), UI units (Vitest, in two time
# zones with daylight saving) and end to end (Playwright in Debian's Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BREVLIN_WERROR=ON bash scripts/build.sh

echo "== native tests"
bash scripts/with-display.sh ctest --test-dir build --output-on-failure -j"${BREVLIN_JOBS:-$(nproc)}"

echo "== UI unit tests"
for tz in Europe/Berlin America/New_York; do
  echo "-- TZ=$tz"
  TZ=$tz LANG=en_US.UTF-8 npx vitest run
done

if [ -f e2e/vitest.config.ts ]; then
  echo "== end-to-end tests"
  npx tsc -p e2e/tsconfig.json
  bash scripts/with-display.sh npx vitest run --config e2e/vitest.config.ts
fi
