// The service worker: the game's files kept so that the game starts offline (from the home
// screen), one build at a time. A build's files are kept in a cache of their own, named after the
// build, and are taken only whole: each is checked against the hash the build listed (BUILD below,
// written by the build), so a download that fails or brings another build's file leaves the
// installed build as it was, and the new one is tried again at a later start. A page runs the
// files of one build: the installed one serves every page until a new one is whole, and the page
// hands over to the new one only as it starts (page.js), before it has loaded any of the files.
// The player service (/api/) and files outside the build (fonts fetched later, scripts a link
// names) go to the network.
"use strict";

const BUILD = /* the build's files, written by the build */ null;
const CACHE = "gapstrike-" + BUILD.id;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

// Every file of the build, checked, or an error naming the first one that is not right.
async function fetchBuild() {
  return Promise.all(Object.entries(BUILD.files).map(async ([name, { sha256 }]) => {
    const reply = await fetch(name, { cache: "no-cache" });
    if (!reply.ok) throw new Error(`${name}: HTTP ${reply.status}`);
    const bytes = await reply.arrayBuffer();
    if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== sha256) throw new Error(`${name} is not this build's`);
    const headers = { "Content-Type": reply.headers.get("Content-Type") || "application/octet-stream" };
    return [name, new Response(bytes, { headers })];
  }));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const replies = await fetchBuild();
    const cache = await caches.open(CACHE);
    await Promise.all(replies.map(([name, reply]) => cache.put(name, reply)));
    // The first build of this browser starts serving at once; a later one waits for page.js.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") event.waitUntil(self.skipWaiting());
});

// Older builds' files go once this build serves. No page is taken over: one that started
// without a worker may run another build than this one (the page that asked for this build
// starts again by itself).
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("gapstrike-") && name !== CACHE && name !== "gapstrike-faces") await caches.delete(name);
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "") name = "index.html";
  if (!(name in BUILD.files)) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => (await cache.match(name)) || fetch(event.request)));
});
