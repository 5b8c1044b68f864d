// Keeps the page, the game and its documents in the browser's cache at the first visit, so the
// game starts with no network after that. Every request still goes to the network first, so a new
// build or a changed document is taken as soon as the host can be reached.
'use strict';
const cacheName = 'brimvale-v1';
const files = [
  './', 'index.html', 'brimvale-page.js', 'brimvale.js', 'brimvale.wasm', 'brimvale.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
  'Brimvale/Brimvale.json', 'Brimvale/BrimvaleADS.json', 'Brimvale/BrimvaleUnsecureEvent.json',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request)
    .then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(cacheName).then((cache) => cache.put(request, copy));
      }
      return response;
    })
    .catch(() => caches.match(request, { ignoreSearch: true })));
});
