import react from "@vitejs/plugin-react";
import { defineConfig, type ConfigEnv, type Plugin, type UserConfig } from "vite";

// The web build runs from any static server, which sends no policy of its own: the page
// carries the same policy the desktop host sends with it, as a meta element, with the web
// shell's service worker and app manifest allowed from the site itself. A policy in a meta
// element cannot say frame-ancestors; everything else holds.
const WEB_CONTENT_SECURITY_POLICY =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob:; connect-src 'self'; font-src 'self'; worker-src 'self'; " +
  "manifest-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'";

/** The web build's page head: the policy, the app manifest and the icons. */
function webShellHead(): Plugin {
  return {
    name: "quorvel-web-shell-head",
    transformIndexHtml: () => [
      {
        tag: "meta",
        attrs: { "http-equiv": "Content-Security-Policy", content: WEB_CONTENT_SECURITY_POLICY },
        injectTo: "head-prepend",
      },
      { tag: "link", attrs: { rel: "manifest", href: "./manifest.webmanifest" }, injectTo: "head" },
      {
        tag: "link",
        attrs: { rel: "icon", href: "./icons/quorvel.svg", type: "image/svg+xml" },
        injectTo: "head",
      },
      {
        tag: "link",
        attrs: { rel: "apple-touch-icon", href: "./icons/quorvel-192.png" },
        injectTo: "head",
      },
    ],
  };
}

export default defineConfig(({ mode }: ConfigEnv): UserConfig => ({
  base: "./",
  plugins: mode === "web" ? [react(), webShellHead()] : [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Never inline the engine as a data URI: it is fetched from the app's own origin.
    assetsInlineLimit: 0,
    target: "es2022",
  },
  server: { fs: { allow: [".", "../build/wasm"] } },
}));
