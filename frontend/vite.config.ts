import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

export default defineConfig({
  base: "./",
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Never inline the engine as a data URI: it is fetched from the app's own origin.
    assetsInlineLimit: 0,
    target: "es2022",
  },
  server: { fs: { allow: [".", "../build/wasm"] } },
});
