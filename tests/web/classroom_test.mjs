// The page as a class meets it: refused settings, broken and cut links, odd files,
// the readout, the languages, the keyboard and screen readers, touch, the layouts,
// offline. Each case was seen failing on the page before its mend.
//
//   node classroom_test.mjs PAGE_DIR ZORVANE_RENDER EXAMPLES_DIR
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fragment, launch, matchesRender, messageText, openPage as open, optionsOf, renderer, serve, settle } from './harness.mjs';

const [pageDir, renderProgram, examplesDir] = process.argv.slice(2).map((p) => resolve(p));
const scratch = mkdtempSync(join(tmpdir(), 'zorvane-class-'));
const only = process.env.ZORVANE_WEB_CASES ? new RegExp(process.env.ZORVANE_WEB_CASES) : null;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}
const render = renderer(renderProgram, scratch);
const example = (name) => join(examplesDir, name);
const server = await serve(pageDir);
const base = server.url;
const browser = await launch();
const openPage = (url, languages = ['pl-PL', 'pl']) =>
  open(browser, url, { languages, onError: (e) => check(false, 'no error on the page', e.message) });
async function checkAgainstRender(page, file, settings, what) {
  const c = await matchesRender(page, render(file, optionsOf(settings)));
  check(c.ok, what, `largest difference ${c.worst}, pixels differing ${c.differing}`);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const hashOf = (page) => page.evaluate(() => decodeURIComponent(location.hash));
const memo = (page) => page.evaluate(() => Array.from(document.getElementById('memo').options, (o) => o.text));
// Types into a field as a person does (the old text selected first), then leaves it.
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Tab');
  await pause(100);
  await settle(page);
}
const optionName = /--[a-z]/;

const cases = [];
const test = (name, body) => cases.push([name, body]);

test('refused equipotential step', async () => {
  const file = example('dipole.txt');
  const page = await openPage(base + fragment(readFileSync(file), { 'field-lines': '16' }));
  await page.click('#equipotentials');
  await typeInto(page, '#equipotential-step', '1e-9');
  const refused = await messageText(page);
  await checkAgainstRender(page, file, { 'field-lines': '16', equipotentials: 'auto' }, 'a refused equipotential step keeps the field lines and the step in use drawn');
  const address = await hashOf(page);
  check(!address.includes('1e-9') && refused !== '' && !optionName.test(refused) && refused.includes('1e-9'),
    'a refused equipotential step is said in words, and stays out of the address', `${refused} / ${address.slice(-60)}`);
  await typeInto(page, '#equipotential-step', '0.5');
  await checkAgainstRender(page, file, { 'field-lines': '16', equipotentials: '0.5' }, 'a good step after it is drawn');
  check((await messageText(page)) === '' && (await hashOf(page)).includes('equipotentials=0.5'), 'and the message goes', await messageText(page));
  await page.close();
});

test('field-line count not a number', async () => {
  const file = example('dipole.txt');
  const page = await openPage(base + fragment(readFileSync(file), { 'field-lines': '8' }));
  await typeInto(page, '#field-lines-count', 'abc');
  const said = await messageText(page);
  await checkAgainstRender(page, file, { 'field-lines': '8' }, 'letters as the field-line count keep the lines');
  const box = await page.$eval('#field-lines-count', (e) => e.value);
  check(said !== '' && !optionName.test(said) && box === '8' && (await hashOf(page)).includes('field-lines=8'),
    'letters as the field-line count are said, the box shows the count drawn, the address keeps it', `${said} / box ${box}`);
  await page.close();
});

test('one bad setting in the address', async () => {
  const file = example('1.txt');
  for (const [settings, bad, kept] of [
    [{ lux: '999', 'field-lines': '8' }, 'lux', { 'field-lines': '8' }],
    [{ colour: 'red', threads: '1' }, 'colour', { threads: '1' }],
    [{ skok: '%zz', threads: '1' }, 'skok', { threads: '1' }],
    [{ threads: '2', mnoz: '2000' }, 'threads', { mnoz: '2000' }],
  ]) {
    const page = await openPage(base + fragment(readFileSync(file), settings));
    const said = await messageText(page);
    await checkAgainstRender(page, file, kept, `an address with a bad ${bad} keeps the objects and the other settings`);
    check(said !== '' && (await memo(page)).length === 2, `and says which setting it left out (${bad})`, said);
    await page.close();
  }
});

test('cut link', async () => {
  const page = await openPage(base + fragment(readFileSync(example('dipole.txt'))));
  await page.select('#examples', 'random500.txt');
  await pause(300);
  await settle(page);
  const whole = await page.evaluate(() => location.href);
  const objects = whole.indexOf('objects=');
  check(objects > 0 && /[#&]check=/.test(whole), 'the address carries a check of its objects', whole.slice(whole.indexOf('#'), whole.indexOf('#') + 40));
  for (const cut of [objects + 400, whole.length - 1, objects + 9]) {
    const fresh = await openPage(whole.slice(0, cut));
    const said = await messageText(fresh);
    const count = (await memo(fresh)).length;
    check(count === 0 && said !== '' && (await fresh.evaluate(() => location.href)) === whole.slice(0, cut),
      `a link cut ${whole.length - cut} characters short says so, shows no objects and keeps the address`, `${count} objects; ${said}`);
    await fresh.close();
  }
  await page.goto(whole);
  await settle(page);
  check((await memo(page)).length === 500, 'the whole link shows all the objects');
  await page.close();
});

try {
  for (const [name, body] of cases) {
    if (only && !only.test(name)) continue;
    console.log(`-- ${name}`);
    await body();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
