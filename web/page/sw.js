// The page offline: after one visit every file of the page is kept, and the page is
// served from them, with or without a network. An update is fetched in the
// background while the page is in use and taken at the next visit when no other tab
// has the page open, so a lesson never changes under it.
const kFiles = [
  'index.html', 'style.css', 'manifest.webmanifest', 'icon.svg',
  'main.js', 'shared.js', 'texts.js', 'fragment.js', 'workerclient.js', 'worker.js', 'settingsform.js', 'picture.js',
  'pointer.js', 'keys.js', 'editing.js', 'files.js', 'address.js', 'layout.js', 'share.js', 'qrcode.js',
  'zorvane.js', 'zorvane.wasm',
];
// The examples the page lists (its catalogue comes from the module): kept as the page
// names them.
const kKeep = new Request('examples-kept');
const kCurrent = 'zorvane-current';
const kNext = 'zorvane-next';
const kComplete = new Request('complete'); // in a cache once it holds every file

// Every file fresh from the network into `name`, marked complete at the end; false
// (and the cache dropped) if any is missing.
async function fill(name) {
  const kept = await (await caches.open(kCurrent)).match(kKeep);
  const examples = kept ? await kept.json() : [];
  await caches.delete(name);
  const cache = await caches.open(name);
  try {
    await Promise.all([...kFiles, ...examples].map(async (file) => {
      const response = await fetch(new Request(file, { cache: 'reload' }));
      if (!response.ok) throw new Error(file);
      await cache.put(file, response);
    }));
    await cache.put(kKeep, new Response(JSON.stringify(examples)));
    await cache.put(kComplete, new Response('1'));
    return true;
  } catch {
    await caches.delete(name);
    return false;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill(kCurrent).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// At a visit with no other tab on the page, a complete update becomes the page.
async function takeUpdate() {
  const next = await caches.open(kNext);
  if (!(await next.match(kComplete))) return;
  const windows = await self.clients.matchAll({ type: 'window' });
  if (windows.length > 0) return;
  const current = await caches.open(kCurrent);
  for (const request of await next.keys()) await current.put(request, await next.match(request));
  await caches.delete(kNext);
}

let refreshing = null;
let refreshedAt = 0;
const kRefreshEvery = 5 * 60 * 1000;
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const navigation = request.mode === 'navigate';
  event.respondWith((async () => {
    if (navigation) await takeUpdate();
    const current = await caches.open(kCurrent);
    const kept = await current.match(request, { ignoreSearch: true });
    if (kept) return kept;
    return fetch(request);
  })());
  // An update for the next visit, fetched at a visit (at most every few minutes: a
  // page opened again and again does not fetch everything each time).
  if (navigation && !refreshing && Date.now() - refreshedAt > kRefreshEvery) {
    refreshedAt = Date.now();
    refreshing = fill(kNext).finally(() => (refreshing = null));
    event.waitUntil(refreshing);
  }
});

// { keep: [files] } from the page: its examples, kept from now on.
self.addEventListener('message', (event) => {
  const files = event.data && event.data.keep;
  if (!Array.isArray(files)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(kCurrent);
    for (const file of files) {
      if (await cache.match(file)) continue;
      const response = await fetch(new Request(file, { cache: 'reload' })).catch(() => null);
      if (response && response.ok) await cache.put(file, response);
    }
    await cache.put(kKeep, new Response(JSON.stringify(files)));
  })());
});
