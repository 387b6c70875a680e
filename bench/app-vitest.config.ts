import { defineConfig } from 'vitest/config';

// The real application's start-up and bridge timings with the benchmark data set, measured
// through WebKitWebDriver under a display; run with:
//   bash scripts/with-display.sh npx vitest run --config bench/app-vitest.config.ts
// It prints each figure beside its goal and is not part of the test suites.
export default defineConfig({
  test: {
    root: '.',
    include: ['bench/app-*.bench.ts'],
    environment: 'node',
    testTimeout: 300_000,
    hookTimeout: 120_000,
  },
});
