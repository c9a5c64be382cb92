// The web build's service worker: keeps a copy of every file of one build and answers the
// site's requests from it, so Quorvel starts and works with no server. The build writes the
// list of files and the build's identity into the two marked lines below (scripts/build-web.mjs).
//
// A newer build installs beside the running one and waits; the page asks it to take over at
// its next start (web/offlineShell.ts), and it does so only when no other page of the site
// still runs the old copy, whose files it would delete.

const BUILD = /* build */ "development";
const FILES = /* files */ [];
const CACHE = `quorvel-${BUILD}`;

self.addEventListener("install", (event) => {
  // "reload": the files of this build from the server, never from the browser's HTTP cache,
  // which may still hold the previous build's index.html.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })))),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const key of await caches.keys())
        if (key.startsWith("quorvel-") && key !== CACHE) await caches.delete(key);
      // The first install takes the page that registered it, so the first load is offline-ready.
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("message", (event) => {
  if (event.data?.type !== "activate-if-alone") return;
  const reply = event.ports[0];
  event.waitUntil(
    (async () => {
      const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
      const alone = pages.length <= 1;
      if (alone) await self.skipWaiting();
      reply?.postMessage(alone);
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      // Every page address of the site is the one page, index.html.
      const cached =
        request.mode === "navigate"
          ? await cache.match(new URL("index.html", self.registration.scope).href)
          : await cache.match(request, { ignoreSearch: true });
      return cached ?? fetch(request);
    })(),
  );
});
