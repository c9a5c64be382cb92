import { defineConfig } from "vitest/config";

// The web build (build/web, or QUORVEL_WEB) in Chromium, Firefox ESR and WebKitGTK. One file at a
// time: the two cores are shared, and each file keeps one browser per engine for its tests.
export default defineConfig({
  test: {
    include: ["e2e-web/**/*.test.ts"],
    environment: "node",
    testTimeout: 180_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
