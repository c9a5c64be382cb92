// One small interface over the three browser engines the web build is tested in, so that the
// same steps run in each. A driver offers the primitives (open, run a function in the page,
// click, choose files); the waits are built here on top of them, once for all engines, by asking
// the page again until it answers yes.

export type EngineName = "chromium" | "firefox" | "webkit";

/** A file the browser itself saved, as its own download machinery wrote it. */
export interface SavedFile {
  name: string;
  bytes: Buffer;
}

export interface PageDriver {
  /** Opens the address and answers once the document has loaded. */
  goto(url: string): Promise<void>;
  reload(): Promise<void>;
  /** Runs `fn(arg)` in the page and answers its result, awaited; both must be plain JSON. */
  evaluate<A, R>(fn: (arg: A) => R, arg: A): Promise<Awaited<R>>;
  /** A real click (pointer events from the browser's input machinery) on the first match. */
  click(selector: string): Promise<void>;
  /** Chooses the files at `paths` in the input[type=file] matching `selector`. */
  setFiles(selector: string, paths: string[]): Promise<void>;
  /** Every address the browser requested, or null where the engine cannot report them. */
  requestedUrls(): string[] | null;
  /** Uncaught errors of the page's scripts, or null where the engine cannot report them. */
  pageErrors(): string[] | null;
  /** What the browser's own download machinery saved, where the driver can read it. */
  savedDownloads?(): Promise<SavedFile[]>;
  close(): Promise<void>;
}

export interface PageOptions {
  viewport: { width: number; height: number };
  /**
   * Functions run in every document before its own scripts, where the engine can; WebDriver
   * classic has no such hook, and runs them right after each load instead.
   */
  initScripts?: (() => void)[];
}

export interface LaunchOptions {
  /**
   * A proxy ("host:port") for every request beyond loopback, where the engine can be told so
   * (Firefox, WebKit); Chromium reports its requests instead.
   */
  outsideProxy?: string;
}

export interface Engine {
  name: EngineName;
  newPage(options: PageOptions): Promise<WebPage>;
  close(): Promise<void>;
}

const WAIT_MS = 60_000;
const ASK_EVERY_MS = 100;

export class WebPage {
  constructor(
    readonly engine: EngineName,
    private readonly driver: PageDriver,
  ) {}

  goto = (url: string) => this.driver.goto(url);
  reload = () => this.driver.reload();
  evaluate = <A, R>(fn: (arg: A) => R, arg: A) => this.driver.evaluate(fn, arg);
  click = (selector: string) => this.driver.click(selector);
  setFiles = (selector: string, paths: string[]) => this.driver.setFiles(selector, paths);
  requestedUrls = () => this.driver.requestedUrls();
  pageErrors = () => this.driver.pageErrors();
  savedDownloads = () => this.driver.savedDownloads?.() ?? Promise.resolve(null);
  close = () => this.driver.close();

  /** Asks `fn(arg)` in the page until it answers something other than false, null or undefined. */
  async waitUntil<A, R>(
    what: string,
    fn: (arg: A) => R,
    arg: A,
    timeoutMs = WAIT_MS,
  ): Promise<Exclude<Awaited<R>, false | null | undefined>> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const answer = await this.driver.evaluate(fn, arg);
      if (answer !== false && answer !== null && answer !== undefined)
        return answer as Exclude<Awaited<R>, false | null | undefined>;
      if (Date.now() > deadline)
        throw new Error(`${this.engine}: waited ${timeoutMs} ms for ${what}`);
      await new Promise((done) => setTimeout(done, ASK_EVERY_MS));
    }
  }

  /** Waits until an element matches `selector`. */
  waitFor(selector: string, timeoutMs?: number): Promise<true> {
    return this.waitUntil(
      selector,
      (css) => document.querySelector(css) !== null,
      selector,
      timeoutMs,
    ) as Promise<true>;
  }

  /** Waits until an element matching `selector` reads exactly `text`, and answers the text. */
  waitForText(selector: string, text: string, timeoutMs?: number): Promise<string> {
    return this.waitUntil(
      `${selector} reading "${text}"`,
      ([css, wanted]) =>
        [...document.querySelectorAll(css)].some((element) => element.textContent === wanted) &&
        wanted,
      [selector, text] as const,
      timeoutMs,
    );
  }
}
