import { defineConfig } from 'vitest/config';

// End-to-end tests: Debian's Chromium driven by playwright-core against the built dist/.
// Files run one at a time (CI may have two cores); each starts its own browser and servers.
export default defineConfig({
  test: {
    root: '.',
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    pool: 'forks',
    globals: false,
    expect: { poll: { timeout: 10_000, interval: 50 } },
  },
});
