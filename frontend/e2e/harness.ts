// The built interface on loopback and Debian's Chromium over it (shared with the benchmarks).
export {
  CONTENT_SECURITY_POLICY, launchBrowser, launchChromium, serveDist, type BrowserSession, type DistServer,
} from "./browser.mjs";
