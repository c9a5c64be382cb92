// A tiny W3C WebDriver (classic, over HTTP) client with fetch: just the commands this suite
// sends to WebKitWebDriver. Each command answers the protocol's `value`, or throws with the
// driver's error and message.

/** The key under which the protocol names an element. */
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

async function command(url: string, method: string, body?: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: { "content-type": "application/json; charset=utf-8" },
    // A POST always carries a JSON object, even an empty one.
    body: method === "POST" ? JSON.stringify(body ?? {}) : undefined,
  });
  const payload = (await response.json()) as { value: unknown };
  const value = payload.value as { error?: string; message?: string } | null;
  if (!response.ok || (value && typeof value === "object" && "error" in value))
    throw new Error(`WebDriver ${method} ${url}: ${value?.error}: ${value?.message}`);
  return payload.value;
}

/** Whether the driver at `base` is up and takes new sessions. */
export async function driverReady(base: string): Promise<boolean> {
  try {
    const status = (await command(`${base}/status`, "GET")) as { ready?: boolean };
    return status.ready === true;
  } catch {
    return false;
  }
}

export class WebDriverSession {
  private constructor(private readonly url: string) {}

  static async start(base: string, capabilities: object): Promise<WebDriverSession> {
    const created = (await command(`${base}/session`, "POST", {
      capabilities: { alwaysMatch: capabilities },
    })) as { sessionId: string };
    return new WebDriverSession(`${base}/session/${created.sessionId}`);
  }

  call(method: "GET" | "POST" | "DELETE", path: string, body?: unknown): Promise<unknown> {
    return command(`${this.url}${path}`, method, body);
  }

  /** The id of the first element matching the CSS selector; throws when there is none. */
  async find(selector: string): Promise<string> {
    const found = (await this.call("POST", "/element", {
      using: "css selector",
      value: selector,
    })) as Record<string, string>;
    return found[ELEMENT]!;
  }

  /**
   * Runs `source`, the text of a function of one argument, with `arg` and answers its result,
   * awaited. Errors in the page come back as errors here (not under the key "error", which the
   * protocol keeps for its own failures).
   */
  async run(source: string, arg: unknown): Promise<unknown> {
    const outcome = (await this.call("POST", "/execute/async", {
      script: `const [arg, done] = arguments;
        Promise.resolve()
          .then(() => (${source})(arg))
          .then((value) => done({ value }), (error) => done({ thrown: String(error && error.stack || error) }));`,
      args: [arg],
    })) as { value?: unknown; thrown?: string };
    if (outcome.thrown !== undefined) throw new Error(`in the page: ${outcome.thrown}`);
    return outcome.value;
  }

  end(): Promise<unknown> {
    return command(this.url, "DELETE");
  }
}
