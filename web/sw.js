// The service worker: the game's files are kept so that the game starts offline (from the home
// screen). Each file is fetched from the network first, so a new build is picked up at once, and
// taken from the cache when the network fails. The player service (/api/) is never cached.
"use strict";

const CACHE = "gapstrike";
const FILES = ["./", "index.html", "page.js", "gapstrike.js", "gapstrike.wasm", "gapstrike.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin || url.pathname.includes("/api/")) return;
  event.respondWith(
    fetch(event.request)
      .then((reply) => {
        if (reply.ok) {
          const copy = reply.clone();
          caches.open(CACHE).then((cache) => cache.put(event.request, copy));
        }
        return reply;
      })
      .catch(() => caches.match(event.request, { ignoreSearch: true })));
});
