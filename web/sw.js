// The page's service worker: every file the page loads is kept in the
// browser's cache under the version it came with, and served from there, so
// the game starts with no network at all. web/site.py writes the version (a
// hash of all the files) and their list in place of the two marks below.
//
// A new version is looked for once the game is up (offline.js registers this
// worker only then), so the running game has every file it needs in memory:
// the new version takes charge as soon as it is installed, and the page's
// next start loads it. The page tells the player. The save itself is in
// IndexedDB, which nothing here touches.
"use strict";
const VERSION = "@VERSION@";
const FILES = ["@FILES@"];
const CACHE = `tolvane-${VERSION}`;

self.addEventListener("install", (event) => {
  // Checked with the server, not taken from the HTTP cache as they are: a
  // version's files are all the server's current ones (and mostly 304s, the
  // page having just loaded them).
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  // In charge of the open pages at once (a first visit's page too, so that
  // its reload already works offline); the older versions' files go.
  event.waitUntil(Promise.all([
    self.clients.claim(),
    caches.keys().then((keys) => Promise.all(keys.filter((key) => key.startsWith("tolvane-") && key !== CACHE)
      .map((key) => caches.delete(key)))),
  ]));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
  else if (event.data === "version" && event.source) event.source.postMessage({ version: VERSION });
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page opens with flags in its address (?arg=...): it is the same page.
  const key = request.mode === "navigate" ? "./" : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
