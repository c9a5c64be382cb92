// The web build's offline shell, run by the page: registers the service worker that keeps a
// copy of every file of this build (web/serviceWorker.js), and decides when a newer version
// the server offers replaces the copy. A newer version is downloaded in the background while
// Quorvel runs, waits, and is taken only at the next start, before anything is on screen, so
// an analysis in progress never changes code under it.
import { announceVersionNotice } from "./versionNotice";
import { QUORVEL_VERSION } from "../services/quorvelVersion";

/** What the page remembers of the build it last ran, to tell the user when it changed. */
const LAST_BUILD_KEY = "quorvel-web-build";
/** Named relative to the page, so the site works from any folder of a server. */
const WORKER_URL = "./sw.js";
/** A waiting worker that does not answer in this time is left for a later start. */
const ANSWER_TIMEOUT_MS = 3000;

/**
 * At start: when a newer version is waiting and this is the only Quorvel page of the site, it
 * takes over and the page loads again, now from the newer copy. Answers true when the page is
 * about to reload (the caller then draws nothing).
 */
export async function takeWaitingVersion(): Promise<boolean> {
  if (!("serviceWorker" in navigator)) return false;
  const registration = await navigator.serviceWorker.getRegistration(WORKER_URL);
  const waiting = registration?.waiting;
  if (!waiting || !navigator.serviceWorker.controller) return false;
  const taken = await askToActivate(waiting);
  if (!taken) return false;
  await new Promise<void>((resolve) => {
    navigator.serviceWorker.addEventListener("controllerchange", () => resolve(), { once: true });
    setTimeout(resolve, ANSWER_TIMEOUT_MS);
  });
  window.location.reload();
  return true;
}

/** The waiting worker activates only when no other page of the site still runs the old copy. */
function askToActivate(worker: ServiceWorker): Promise<boolean> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => resolve(false), ANSWER_TIMEOUT_MS);
    channel.port1.onmessage = (event: MessageEvent<unknown>) => {
      clearTimeout(timer);
      resolve(event.data === true);
    };
    worker.postMessage({ type: "activate-if-alone" }, [channel.port2]);
  });
}

/**
 * After the first drawing: registers the worker (the browser then checks the server for a
 * newer one at every start), says when this start runs a different build than the last one,
 * and when a newer version has been downloaded for the next start.
 */
export function startOfflineShell(buildId: string, storage: Storage | null = safeStorage()): void {
  const last = storage?.getItem(LAST_BUILD_KEY) ?? null;
  if (last !== null && last !== buildId)
    announceVersionNotice({ kind: "updated", version: QUORVEL_VERSION });
  storage?.setItem(LAST_BUILD_KEY, buildId);

  // Outside a secure context (plain http to another machine) there are no service workers:
  // Quorvel still runs, only not offline.
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register(WORKER_URL).then(
    (registration) => {
      // The browser looks for a newer worker on its own at every start, so one may already be
      // installing, or waiting, by the time the registration answers.
      announceWhenInstalled(registration.installing ?? registration.waiting);
      registration.addEventListener("updatefound", () =>
        announceWhenInstalled(registration.installing),
      );
    },
    (error: unknown) => console.warn("offline copy unavailable:", error),
  );
}

/** A newer version installed beside the running one is news; the first install is not. */
function announceWhenInstalled(incoming: ServiceWorker | null): void {
  if (!incoming || !navigator.serviceWorker.controller) return;
  const installed = () => incoming.state === "installed";
  if (installed()) {
    announceVersionNotice({ kind: "readyForNextStart" });
    return;
  }
  incoming.addEventListener("statechange", function listen() {
    if (!installed()) return;
    incoming.removeEventListener("statechange", listen);
    announceVersionNotice({ kind: "readyForNextStart" });
  });
}

function safeStorage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
