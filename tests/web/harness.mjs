// What the page's browser test and its drag benchmark share: a static server for a
// built page (no server code of the project's), Debian's Chromium, headless, and the
// drag whose frames the page times.
import puppeteer from 'puppeteer-core';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { extname, join } from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };

// Serves `dir` on a free loopback port; resolves to the address of its index.html.
export async function serve(dir) {
  const server = createServer((request, response) => {
    const path = join(dir, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(dir) || !existsSync(path) || path.endsWith('/')) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/index.html`, close: () => server.close() };
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // As root (CI) Chromium runs only without its sandbox; containers' small /dev/shm.
    // Headless Chromium otherwise keeps its address bar's popup pages loaded in a
    // renderer of their own, busy while the page draws: on two processors that took
    // a tenth of the processor time from the page and its workers.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--force-device-scale-factor=1',
      '--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup,PreloadTopChromeWebUI'],
    // A busy machine (other builds) can take long over a 500-object page.
    timeout: 120000,
    protocolTimeout: 600000,
  });
}

// Resolves once the page has computed and shown all it was asked for.
export async function settle(page) {
  await page.waitForFunction(() => typeof window.zorvaneIdle === 'function');
  // Twice: a finished computation may have asked for the next.
  await page.evaluate(() => window.zorvaneIdle());
  await new Promise((r) => setTimeout(r, 50));
  await page.evaluate(() => window.zorvaneIdle());
}

export async function openPage(browser, url, { languages = ['pl-PL', 'pl'], onError = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 950, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument((l) => Object.defineProperty(navigator, 'languages', { get: () => l }), languages);
  if (onError) page.on('pageerror', onError);
  await page.goto(url, { waitUntil: 'load' });
  await settle(page);
  return page;
}

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

export const b64url = (bytes) => Buffer.from(bytes).toString('base64url');
export function fragment(bytes, settings = {}) {
  const parts = bytes ? ['objects=' + b64url(bytes)] : [];
  for (const [name, value] of Object.entries(settings)) parts.push(`${name}=${encodeURIComponent(value)}`);
  return '#' + parts.join('&');
}

// Ten objects on a ring, and the cell to take one of them by.
export function tenObjects() {
  const ring = [];
  for (let k = 0; k < 10; ++k) ring.push(`o${k}\n${250 + Math.round(150 * Math.cos(k))}\n${250 + Math.round(150 * Math.sin(k))}\n${k % 2 ? 10 : -10}\n`);
  return { bytes: Buffer.from(ring.join('') + '//End\n'), grab: [400, 250] };
}

// A drag of the object at `grab` (a cell) by 40 pointer moves, one every 16 ms, on a
// page showing its picture. Returns what the page timed: each frame from the pointer
// event to the frame that shows it, the worker's part of each, and how long each
// move waited before the page's handler saw it (the page answering its input).
export async function drag(page, grab) {
  const box = await (await page.$('#picture')).boundingBox();
  await page.evaluate(() => {
    const s = window.zorvaneStats;
    s.frames.length = s.workerFrames.length = 0;
    s.framesFromNewest = []; // builds from before it was timed have none
    s.inputDelays = []; // builds from before it was timed have none
  });
  await page.mouse.move(box.x + grab[0] + 0.5, box.y + grab[1] + 0.5);
  await page.mouse.down();
  for (let k = 1; k <= 40; ++k) {
    await page.mouse.move(box.x + grab[0] + 0.5 - k, box.y + grab[1] + 0.5 - (k % 7));
    await new Promise((r) => setTimeout(r, 16));
  }
  await page.mouse.up();
  await settle(page);
  return page.evaluate(() => {
    const s = window.zorvaneStats;
    return { frames: [...s.frames], fromNewest: [...s.framesFromNewest], worker: [...s.workerFrames], input: [...s.inputDelays], shared: s.sharedPictures };
  });
}

// zorvane-render's files: `render(file, options, output)` runs it with the output
// option (-o, --npy, --svg) into `scratch` and gives the file's bytes.
export function renderer(program, scratch) {
  return (file, options, output = '-o') => {
    const out = join(scratch, `ref-${Math.random().toString(36).slice(2)}`);
    execFileSync(program, [...options, output, out, file], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    return readFileSync(out);
  };
}
// zorvane-render's options for a fragment's settings (the fragment uses the same names).
export function optionsOf(settings) {
  const args = [];
  for (const [name, value] of Object.entries(settings)) {
    if (name === 'threads' || name === 'positive-test-charge') {
      if (value === '1') args.push('--' + name);
    } else args.push('--' + name, value);
  }
  return args;
}

export const canvasPixels = (page) =>
  page.evaluate(() => Array.from(document.getElementById('picture').getContext('2d').getImageData(0, 0, 500, 500).data));
// A PNG's pixels, decoded by the browser.
export const pngPixels = (page, png) =>
  page.evaluate(async (b64) => {
    const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return [bitmap.width, bitmap.height, Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data)];
  }, Buffer.from(png).toString('base64'));

// Every channel within 1, and equal in all but a handful of pixels.
export function comparePixels(a, b) {
  let worst = 0;
  let differing = 0;
  for (let i = 0; i < a.length; i += 4) {
    let d = 0;
    for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(a[i + k] - b[i + k]));
    worst = Math.max(worst, d);
    if (d) differing++;
  }
  return { ok: a.length === b.length && worst <= 1 && differing <= 10, worst, differing };
}
// The canvas against a 500 x 500 PNG of zorvane-render's.
export async function matchesRender(page, png) {
  const [width, height, reference] = await pngPixels(page, png);
  const c = comparePixels(await canvasPixels(page), reference);
  return { ...c, ok: c.ok && width === 500 && height === 500 };
}
export const messageText = (page) =>
  page.evaluate(() => (document.getElementById('message').hidden ? '' : document.getElementById('message-text').textContent));
