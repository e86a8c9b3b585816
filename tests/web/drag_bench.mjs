// The page's drag frames in headless Chromium, for builds of the page side by side:
// each round drags in every build in turn (10 objects, then the 500 of
// examples/random500.txt, the threads shown), and the medians over all rounds are
// printed per build, with when each page showed its first picture. A frame is timed
// from the oldest input it answers (the newer ones superseded it while it waited for
// the computation under way) and from the newest, whose position it shows. Pin it to two
// processors to see a 2-core machine, e.g.
//
//   taskset -c 6,7 node tests/web/drag_bench.mjs --rounds 5 examples now=build/web before=OTHER_BUILD
//
// (Chromium's processes inherit the pinning.) It prints figures and checks nothing.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { drag, fragment, launch, median, openPage, serve, tenObjects } from './harness.mjs';

const args = process.argv.slice(2);
let rounds = 5;
if (args[0] === '--rounds') {
  rounds = Number(args[1]);
  args.splice(0, 2);
}
const [examplesDir, ...builds] = args;
if (!examplesDir || !builds.length || !(rounds > 0)) {
  console.error('usage: node drag_bench.mjs [--rounds N] EXAMPLES_DIR NAME=PAGE_DIR...');
  process.exit(2);
}
const variants = [];
for (const b of builds) {
  const [name, dir] = b.includes('=') ? b.split('=') : [b, b];
  variants.push({ name, server: await serve(resolve(dir)) });
}

const random500 = readFileSync(join(resolve(examplesDir), 'random500.txt'));
const lines = random500.toString('latin1').split('\n');
const workloads = [
  ['10 objects', tenObjects()],
  ['500 objects', { bytes: random500, grab: [Number(lines[1]), Number(lines[2])] }],
];

const browser = await launch();
const results = new Map(); // "variant / workload" -> { frames, worker, input }
try {
  for (let round = 0; round < rounds; ++round) {
    // Alternating the order, so that neither build always runs first.
    const order = round % 2 ? [...variants].reverse() : variants;
    for (const { name, server } of order) {
      for (const [what, { bytes, grab }] of workloads) {
        const page = await openPage(browser, server.url + fragment(bytes, { threads: '1' }));
        const first = await page.evaluate(() => window.zorvaneStats.firstPicture);
        const seen = await drag(page, grab);
        await page.close();
        const key = `${name} / ${what}`;
        const all = results.get(key) || { frames: [], fromNewest: [], worker: [], input: [], rounds: [], first: [] };
        all.first.push(first);
        all.frames.push(...seen.frames);
        all.fromNewest.push(...seen.fromNewest);
        all.worker.push(...seen.worker);
        all.input.push(...seen.input);
        all.rounds.push(median(seen.frames));
        results.set(key, all);
      }
    }
  }
} finally {
  await browser.close();
  for (const { server } of variants) server.close();
}
const ms = (v) => `${v.toFixed(1)} ms`;
for (const [key, r] of results) {
  const sorted = [...r.frames].sort((a, b) => a - b);
  const p90 = sorted[Math.floor(0.9 * (sorted.length - 1))];
  console.log(
    `${key}: frame median ${ms(median(r.frames))} (p90 ${ms(p90)}, ${r.frames.length} frames; rounds' medians ${r.rounds.map((v) => v.toFixed(1)).join(', ')}), ` +
      `from the newest input the frame shows ${r.fromNewest.length ? ms(median(r.fromNewest)) : '-'}, ` +
      `the worker's part ${ms(median(r.worker))}, input answered after ${ms(median(r.input))} (at most ${ms(Math.max(...r.input))}), ` +
      `the first picture ${ms(median(r.first))} after navigation started`,
  );
}
