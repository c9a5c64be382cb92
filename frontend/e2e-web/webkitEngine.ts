// WebKitGTK, the engine of the desktop window, through WebKitWebDriver (W3C WebDriver classic)
// driving WebKitGTK's MiniBrowser under an Xvfb of the suite's own. WebDriver classic has no
// init scripts: they run right after each load instead, before the test's next step. Nor does
// it report the browser's requests or the page's uncaught errors: what the page asked of other
// origins shows only in the server's log and in the trap proxy's (outsideTrap.ts).
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { driverReady, WebDriverSession } from "./webdriverClient";
import { startXvfb } from "./xvfb";
import { WebPage, type Engine, type LaunchOptions, type PageOptions } from "./webPage";

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

/**
 * `outsideProxy`: where requests beyond loopback go, through the proxy settings of the
 * environment, which WebKitGTK's network layer (GLib with libproxy) follows.
 */
export async function launchWebkitEngine({ outsideProxy }: LaunchOptions = {}): Promise<Engine> {
  const xvfb = await startXvfb();
  // The driver and each browser it starts keep their settings and caches in a home of their own.
  const home = mkdtempSync(join(tmpdir(), "quorvel-webkit-"));
  for (const folder of ["config", "data", "cache", "Downloads"]) mkdirSync(join(home, folder));
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    stdio: "ignore",
    env: {
      ...process.env,
      DISPLAY: xvfb.display,
      GDK_BACKEND: "x11",
      HOME: home,
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "data"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_DOWNLOAD_DIR: join(home, "Downloads"),
      ...(outsideProxy && {
        GIO_USE_PROXY_RESOLVER: "libproxy",
        http_proxy: `http://${outsideProxy}`,
        https_proxy: `http://${outsideProxy}`,
        no_proxy: "127.0.0.1,localhost",
      }),
    },
  });
  const base = `http://127.0.0.1:${port}`;
  const stop = () => {
    driver.kill();
    xvfb.stop();
    rmSync(home, { recursive: true, force: true });
  };
  const deadline = Date.now() + 30_000;
  while (!(await driverReady(base))) {
    if (Date.now() > deadline || driver.exitCode !== null) {
      stop();
      throw new Error("WebKitWebDriver did not start");
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  return {
    name: "webkit",
    async newPage({ viewport, initScripts = [] }: PageOptions) {
      // One MiniBrowser per session: a fresh browser, storage and all, for each page.
      const session = await WebDriverSession.start(base, {
        "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
      });
      await session.call("POST", "/timeouts", { script: 120_000, pageLoad: 60_000 });
      await session.call("POST", "/window/rect", viewport);
      const afterLoad = async () => {
        for (const script of initScripts) await session.run(script.toString(), undefined);
      };
      return new WebPage("webkit", {
        async goto(url) {
          await session.call("POST", "/url", { url });
          await afterLoad();
        },
        async reload() {
          await session.call("POST", "/refresh");
          await afterLoad();
        },
        evaluate: (fn, arg) => session.run(fn.toString(), arg) as never,
        click: async (selector) =>
          void (await session.call("POST", `/element/${await session.find(selector)}/click`)),
        setFiles: async (selector, paths) =>
          void (await session.call("POST", `/element/${await session.find(selector)}/value`, {
            text: paths.join("\n"),
          })),
        requestedUrls: () => null,
        pageErrors: () => null,
        close: async () => void (await session.end()),
      });
    },
    close: async () => stop(),
  };
}
