import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The native side embeds dist/ and serves it from its own scheme, so the page must be
// one HTML file, one JS module and one CSS file, referenced relatively.
export default defineConfig({
  root: 'ui',
  base: './',
  plugins: [react()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    cssCodeSplit: false,
    modulePreload: false,
    target: 'es2022',
    // The page shell names its two assets "index-<hash>": the stylesheet too, not "style-".
    // The bundled fonts keep their own names in a folder of their own.
    rollupOptions: {
      output: {
        assetFileNames: (asset) =>
          /\.woff2?$/.test(asset.names[0] ?? '') ? 'assets/fonts/[name]-[hash][extname]' : 'assets/index-[hash][extname]',
      },
    },
  },
  test: {
    root: '.',
    include: ['ui/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
  },
});
