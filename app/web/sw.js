// The game's service worker: keeps every file of the page in a cache named after this build, so
// that the game starts and plays with the network off, and an installed game opens at once.
// web.sh writes the build's version below; a new build is a new cache, filled whole before it
// takes over, and the old ones are deleted then.
'use strict';
const VERSION = 'rondo-@RONDO_WEB_VERSION@';
const FILES = ['./', 'index.html', 'rondo.js', 'rondo.wasm', 'rondo.data', 'rondo-worklet.js', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('rondo-') && n !== VERSION).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The later chapters' content packages, which the page fetches in the background once the game
// runs: each is kept in this build's cache as it passes through (web.sh writes the list).
const LATER = [/*@RONDO_WEB_LATER_FILES@*/];

// The page's own files from the cache (the query, ?scene= or ?trace, does not change a file);
// anything else, or a file missing from it, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  const later = LATER.includes(url.pathname.split('/').pop());
  event.respondWith(caches.open(VERSION).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((response) => {
      if (later && response.ok) cache.put(event.request, response.clone());
      return response;
    }))));
});
