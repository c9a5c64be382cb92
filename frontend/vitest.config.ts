import { defineConfig, mergeConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";

export default mergeConfig(
  viteConfig({ mode: "test", command: "serve" }),
  defineConfig({
    test: {
      include: [
        "{frame,texts,ui,analysis,workspace,results,experiment,engine-facade,engine-worker,services,batch,web}/**/*.test.{ts,tsx}",
      ],
      environment: "node",
    },
  }),
);
