// The page offline once installed: every file of the page is kept in a
// cache named after kolvat's version (version.js), and served from it, the
// network only for what it lacks. A page opened from file:// has no service
// worker and needs none: its files are on the disk.
"use strict";

importScripts("version.js");
const CACHE = `kolvat-page-${self.Kolvat.version}`;
const FILES = [
  "index.html",
  "version.js",
  "style.css",
  "manifest.webmanifest",
  "icon.svg",
  "soils.js",
  "unit-lists.js",
  "worker-source.js",
  "worker-source-simd128.js",
  "worker-source-portable.js",
  "lib/uPlot.iife.min.js",
  "lib/uPlot.min.css",
  "lib/uPlot.LICENSE.txt",
  "js/units.js",
  "js/field-numbers.js",
  "js/soil-form.js",
  "js/address.js",
  "js/engine-client.js",
  "js/picture.js",
  "js/explain.js",
  "js/figure-export.js",
  "js/storms.js",
  "js/page.js",
];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys().then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n)))),
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)),
  );
});
