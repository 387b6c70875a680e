import { defineConfig } from 'vitest/config';

// Benchmarks of the UI model; run with:
//   npx vitest bench --run --config bench/ui-vitest.config.ts
// They print timings and ratios measured in one run and are not part of the test suites.
export default defineConfig({
  test: {
    root: '.',
    include: [],
    environment: 'node',
    benchmark: { include: ['bench/ui-*.bench.ts'] },
  },
});
