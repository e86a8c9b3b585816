// The page as a class meets it: refused settings, broken and cut links, odd files,
// the readout, the languages, the keyboard and screen readers, touch, the layouts,
// offline. Each case was seen failing on the page before its mend.
//
//   node classroom_test.mjs PAGE_DIR ZORVANE_RENDER EXAMPLES_DIR
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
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
  const objects = whole.search(/objects(-deflate)?=/);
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

// A file given to the page as a person drops it on the page.
const dropFile = (page, name, bytes) =>
  page.evaluate((n, b64) => {
    const data = new DataTransfer();
    data.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], n));
    document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, name, Buffer.from(bytes).toString('base64'));
const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4570000000049454e44ae426082', 'hex');

test('files that are not objects files', async () => {
  const file = example('dipole.txt');
  const page = await openPage(base + fragment(readFileSync(file)));
  const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from('a\r\n1\r\n2\r\n3\r\n//End\r\n', 'utf16le')]);
  const binary = Buffer.alloc(3000, 0x9d);
  for (let k = 0; k < binary.length; k += 7) binary[k] = k % 251;
  for (const [name, bytes, what] of [
    ['obraz.png', png, 'a PNG'],
    ['tekst16.txt', utf16, 'a UTF-16 file'],
    ['dane.bin', binary, 'a binary file'],
  ]) {
    await dropFile(page, name, bytes);
    await pause(300);
    await settle(page);
    const said = await messageText(page);
    const asked = await page.evaluate(() => Boolean(document.getElementById('empty-dialog')?.open));
    await checkAgainstRender(page, file, {}, `${what} dropped leaves the objects shown`);
    check(said.startsWith(`Nie wczytano pliku „${name}”`) && !/[\u0000-\u001f\ufffd]{3}/.test(said) && said.length < 200 && !asked && (await memo(page)).length === 2,
      `${what} is said in one readable line`, said);
  }
  // An empty file: asked first; "Zostaw obiekty" keeps them, "Pokaż pusty" shows none.
  for (const [answer, count] of [['keep', 2], ['replace', 0]]) {
    await dropFile(page, 'pusty.txt', Buffer.alloc(0));
    await page.waitForSelector('#empty-dialog[open]', { timeout: 5000 }).catch(() => {});
    const asked = await page.evaluate(() => { const d = document.getElementById('empty-dialog'); return d?.open ? d.textContent.replace(/\s+/g, ' ').trim() : ''; });
    if (asked) await page.click(`#empty-dialog button[value=${answer}]`);
    await pause(200);
    await settle(page);
    check(asked.includes('pusty.txt') && (await memo(page)).length === count, `an empty file asks first, and ${answer} gives ${count} objects`, asked);
  }
  await page.close();
});

test('big file', async () => {
  const page = await openPage(base + fragment(readFileSync(example('dipole.txt'))));
  const started = Date.now();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(200 * 1024 * 1024).fill(0x31)], 'duzy.txt'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await settle(page);
  const said = await messageText(page);
  check(said.startsWith('Nie wczytano pliku „duzy.txt”') && said.includes('kB') && (await memo(page)).length === 2, 'a 200 MB file is refused at once, its size said', `${said} (${Date.now() - started} ms)`);
  await page.close();
});

test('English names', async () => {
  const page = await openPage(base + fragment(readFileSync(example('1.txt'))), ['en-GB', 'en']);
  await page.click('#add');
  const name = await page.$eval('#object-name', (e) => e.value);
  check(name === 'object 3', 'a new object on the English page has an English name', name);
  await page.click('#object-cancel');
  const folder = join(scratch, 'downloads-en');
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click('#save-npy');
  let files = [];
  for (let k = 0; k < 50 && !files.includes('objects.npy'); ++k) {
    await pause(100);
    files = existsSync(folder) ? readdirSync(folder) : [];
  }
  check(files.includes('objects.npy'), 'the English page downloads objects.npy', files.join());
  await page.close();
});

const readoutText = (page) => page.$eval('#readout', (e) => e.textContent.trim());
test('readout', async () => {
  const page = await openPage(base + fragment(readFileSync(example('1.txt'))));
  const box = await (await page.$('#picture')).boundingBox();
  await page.mouse.move(box.x + 100.5, box.y + 100.5);
  await pause(200);
  await settle(page);
  const before = await readoutText(page);
  // An object deleted with the pointer still: the readout there follows the picture.
  await page.evaluate(() => {
    document.getElementById('memo').selectedIndex = 1;
    document.getElementById('remove-selected').click();
  });
  await pause(300);
  await settle(page);
  const after = await readoutText(page);
  check(before.startsWith('x, y: 100, 100') && after.startsWith('x, y: 100, 100') && before !== after, 'the readout follows the picture under a still pointer', `${before} -> ${after}`);
  await page.click('#undo');
  await settle(page);
  // During a drag it follows the pointer.
  await page.mouse.move(box.x + 150.5, box.y + 250.5);
  await page.mouse.down();
  for (let k = 1; k <= 10; ++k) await page.mouse.move(box.x + 150.5 + 3 * k, box.y + 250.5);
  await pause(200);
  await settle(page);
  const dragging = await readoutText(page);
  await page.mouse.up();
  await settle(page);
  check(dragging.startsWith('x, y: 180, 250'), 'the readout follows a drag', dragging);
  // Off the picture it goes.
  await page.mouse.move(box.x + box.width + 50, box.y + 50);
  await pause(200);
  await settle(page);
  check((await readoutText(page)) === '', 'the readout goes when the pointer leaves the picture', await readoutText(page));
  await page.close();
});

// The accessibility tree as Chromium gives it to screen readers.
async function axTree(page) {
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  return nodes.filter((n) => !n.ignored).map((n) => ({
    role: n.role?.value, name: n.name?.value ?? '',
    live: n.properties?.find((p) => p.name === 'live')?.value?.value,
  }));
}
test('accessibility tree', async () => {
  for (const languages of [['pl'], ['en']]) {
    const page = await openPage(base + fragment(readFileSync(example('1.txt'))), languages);
    const nodes = await axTree(page);
    const controls = nodes.filter((n) => ['slider', 'spinbutton', 'checkbox', 'textbox', 'button', 'listbox', 'combobox'].includes(n.role));
    const unnamed = controls.filter((n) => !n.name.trim());
    const optionNamed = nodes.filter((n) => /zorvane-render|--[a-z]/.test(n.name));
    const image = nodes.find((n) => n.role === 'image' && /obiekt|object/i.test(n.name));
    const list = nodes.find((n) => n.role === 'listbox');
    const live = nodes.filter((n) => n.live === 'polite');
    check(unnamed.length === 0 && optionNamed.length === 0, `every control is named in plain words (${languages})`,
      [...unnamed, ...optionNamed].map((n) => `${n.role} "${n.name}"`).join(', '));
    // Text against what it stands on, at least 4.5 : 1 (WCAG AA); disabled controls aside.
    const low = await page.evaluate(() => {
      const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
      const lum = ([r, g, b]) => [r, g, b].map((v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)).reduce((a, v, i) => a + v * [0.2126, 0.7152, 0.0722][i], 0);
      const background = (el) => {
        for (; el; el = el.parentElement) {
          const c = rgb(getComputedStyle(el).backgroundColor);
          if (c.length === 3 || c[3] > 0.9) return c.slice(0, 3);
        }
        return [255, 255, 255];
      };
      const out = [];
      for (const el of document.querySelectorAll('body *')) {
        if (el.closest('dialog:not([open]), [hidden], canvas') || el.disabled) continue;
        if (![...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())) continue;
        const a = lum(rgb(getComputedStyle(el).color));
        const b = lum(background(el));
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        if (ratio < 4.5) out.push(`${el.id || el.tagName} ${ratio.toFixed(2)}`);
      }
      return out;
    });
    check(low.length === 0, `text has a contrast of at least 4.5 : 1 (${languages})`, low.join(', '));
    // The keyboard's focus is marked wherever it goes.
    const unmarked = [];
    for (let k = 0; k < 12; ++k) {
      await page.keyboard.press('Tab');
      const mark = await page.evaluate(() => {
        const el = document.activeElement;
        const style = getComputedStyle(el);
        return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 ? '' : el.id || el.tagName;
      });
      if (mark) unmarked.push(mark);
    }
    check(unmarked.length === 0, `the keyboard's focus is always marked (${languages})`, unmarked.join(', '));
    check(image && list && list.name && live.length > 0, `the picture is a described image, the object list named, the readout polite (${languages})`,
      `${image?.name} / ${list?.name} / ${live.length}`);
    await page.close();
  }
});

test('keyboard on the picture', async () => {
  const original = readFileSync(example('1.txt'));
  const page = await openPage(base + fragment(original));
  await page.focus('#picture');
  await page.keyboard.press('n');
  for (let k = 0; k < 3; ++k) await page.keyboard.press('ArrowRight');
  await page.keyboard.down('Shift');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.up('Shift');
  await pause(200);
  await settle(page);
  const moved = Buffer.from(original.toString('latin1').replace('plus\n150\n250\n', 'plus\n153\n240\n'), 'latin1');
  const file = join(scratch, 'keys.txt');
  writeFileSync(file, moved);
  await checkAgainstRender(page, file, {}, 'N, the arrows and Shift+arrows move the object as the windows do');
  const label = await page.$eval('#picture', (c) => c.getAttribute('aria-label'));
  check(label.includes('plus') && label.includes('153'), 'the picture\'s description names the selected object', label);
  await page.keyboard.press('Delete');
  await pause(200);
  await settle(page);
  check((await memo(page)).length === 1, 'Delete on the picture removes the selected object');
  await page.focus('#memo');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Delete');
  await pause(200);
  await settle(page);
  check((await memo(page)).length === 0, 'Delete in the object list removes the selected object');
  await page.close();
});

test('unsaved edits and another link', async () => {
  const page = await openPage(base + fragment(readFileSync(example('1.txt'))));
  const title0 = await page.title();
  await page.select('#memo', '0');
  await page.click('#remove-selected');
  await settle(page);
  const title1 = await page.title();
  await page.evaluate((h) => (location.hash = h), fragment(readFileSync(example('dipole.txt'))));
  await page.waitForSelector('#save-dialog[open]', { timeout: 5000 }).catch(() => {});
  const asked = await page.$eval('#save-dialog', (d) => d.open);
  if (asked) await page.click('#save-dialog button[value=cancel]');
  await pause(200);
  await settle(page);
  const kept = await memo(page);
  check(title0 === 'Zorvane' && title1 !== title0 && title1.includes('*'), 'the title shows unsaved edits', `${title0} -> ${title1}`);
  check(asked && kept.length === 1 && (await hashOf(page)).includes('bWludXMK'), 'another link asks first, and Anuluj keeps the edits and their address', kept.join());
  await page.close();
});

test('touch on a phone', async () => {
  const original = readFileSync(example('1.txt'));
  const page = await openPage(base + fragment(original));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await settle(page);
  const box = await (await page.$('#picture')).boundingBox();
  const scale = box.width / 500;
  const at = (x, y) => [Math.round(box.x + (x + 0.5) * scale), Math.round(box.y + (y + 0.5) * scale)];
  // Picked 20 CSS pixels right of "plus" (150, 250), dragged 40 pixels left.
  const [sx, sy] = at(150, 250);
  await page.touchscreen.touchStart(sx + 20, sy);
  for (let k = 1; k <= 10; ++k) await page.touchscreen.touchMove(sx + 20 - 4 * k, sy);
  await page.touchscreen.touchEnd();
  await pause(200);
  await settle(page);
  const line = (await memo(page))[0];
  const x = Number(/X: (-?\d+)/.exec(line)?.[1]);
  // The object goes to the cell under the finger, as under the mouse.
  const expected = 150 + (20 - 40) / scale;
  check(Math.abs(x - expected) <= 2 && /Y: 25[01]/.test(line), 'a finger 20 CSS pixels from an object takes it', `${line} (about ${expected.toFixed(0)} expected)`);
  // A tap shows the readout at the cell.
  const [tx, ty] = at(300, 100);
  await page.touchscreen.tap(tx, ty);
  await pause(200);
  await settle(page);
  const shown = await readoutText(page);
  check(/^x, y: 30\d, 10\d/.test(shown), 'a tap shows the readout there', shown);
  // A long press opens the menu (the object's, at an object).
  const [px, py] = at(350, 250);
  await page.touchscreen.touchStart(px, py);
  await pause(900);
  await page.touchscreen.touchEnd();
  await pause(200);
  const menu = await page.evaluate(() => ({ open: !document.getElementById('menu').hidden, edit: !document.getElementById('menu-edit').hidden }));
  check(menu.open && menu.edit, 'a long press on an object opens its menu', JSON.stringify(menu));
  await page.keyboard.press('Escape');
  // A second finger makes it a pinch: the object goes back.
  {
    const session = await page.createCDPSession();
    const touch = (type, points) => session.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    const [ox, oy] = at(350, 250);
    await touch('touchStart', [[ox, oy]]);
    for (let k = 1; k <= 5; ++k) await touch('touchMove', [[ox - 5 * k, oy]]);
    await touch('touchStart', [[ox - 25, oy], [ox + 60, oy + 60]]);
    for (let k = 1; k <= 5; ++k) await touch('touchMove', [[ox - 25 - 5 * k, oy], [ox + 60 + 5 * k, oy + 60 + 5 * k]]);
    await touch('touchEnd', []);
    await session.detach();
    await pause(300);
    await settle(page);
    const second = (await memo(page))[1];
    check(second.includes('X: 350 Y: 250'), 'two fingers never drag: the object goes back', second);
  }
  await page.close();
});

test('layouts', async () => {
  const long = Buffer.from(readFileSync(example('quadrupole.txt'), 'latin1').replace(/^[^\n]*/, 'n'.repeat(60)), 'latin1');
  for (const [width, height, touch] of [[1366, 768, false], [1024, 768, false], [390, 844, true]]) {
    const page = await openPage(base + fragment(long));
    await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
    await settle(page);
    const where = await page.evaluate(() => {
      const r = (sel) => document.querySelector(sel).getBoundingClientRect();
      const small = [...document.querySelectorAll('button, select, input')].filter((e) => {
        const b = e.getBoundingClientRect();
        return b.width && !e.closest('dialog') && !e.closest('#menu') && (b.width < 44 || b.height < 44) && e.type !== 'checkbox' && e.id !== 'memo';
      }).map((e) => e.id || e.textContent);
      const boxes = [...document.querySelectorAll('input[type=checkbox]')].map((e) => { const b = e.getBoundingClientRect(); return Math.min(b.width, b.height) + 2 * parseFloat(getComputedStyle(e).marginTop); });
      return { picture: r('#picture').toJSON(), settings: r('.settings').toJSON(), memo: r('#memo').toJSON(), column: r('.settings fieldset:last-child').toJSON(), page: document.documentElement.scrollWidth, small, boxes };
    });
    const beside = where.settings.left >= where.picture.right && where.settings.top < where.picture.bottom;
    if (width >= 900) check(beside && where.memo.right <= where.column.right + 1, `at ${width} x ${height} the picture and the settings are side by side, a long name does not widen the list`, JSON.stringify(where.settings));
    check(where.page <= width, `at ${width} x ${height} nothing runs off the side`, `${where.page} px`);
    check(where.small.length === 0 && where.boxes.every((b) => b >= 44), `at ${width} x ${height} every control is at least 44 x 44 CSS pixels to touch`, where.small.join(', '));
    // A message comes and goes without moving the picture.
    await dropFile(page, 'zly.txt', Buffer.from('a\n1\n2\n3z\n//End\n'));
    await pause(300);
    await settle(page);
    const moved = await page.$eval('#picture', (c) => c.getBoundingClientRect().top);
    check((await messageText(page)) !== '' && moved === where.picture.top, `at ${width} x ${height} a message does not move the picture`);
    if (touch) {
      await page.evaluate(() => document.querySelector('.settings fieldset:nth-child(3)').scrollIntoView());
      await pause(200);
      const seen = await page.evaluate(() => {
        const p = document.getElementById('picture').getBoundingClientRect();
        const f = document.querySelector('.settings fieldset:nth-child(3)').getBoundingClientRect();
        return { picture: p.top >= 0 && p.bottom <= innerHeight, settings: f.top < innerHeight };
      });
      check(seen.picture && seen.settings, 'on a phone the settings are reached with the picture still in view', JSON.stringify(seen));
    }
    await page.close();
  }
});

test('compressed address and QR code', async () => {
  const page = await openPage(base);
  await page.select('#examples', 'ring.txt');
  await pause(300);
  await settle(page);
  const address = await page.evaluate(() => location.href);
  const plain = Buffer.from(readFileSync(example('ring.txt'))).toString('base64url').length;
  const packed = /objects-deflate=([^&]*)/.exec(address)?.[1] ?? '';
  check(packed.length > 0 && packed.length * 4 <= plain * 3, 'a setup\'s objects go into the address compressed', `${packed.length} characters for ${plain}`);
  const again = await openPage(address);
  await checkAgainstRender(again, example('ring.txt'), {}, 'the compressed address shows the same picture');
  await again.close();
  await page.click('#show-qr');
  await pause(300);
  const qr = await page.evaluate(() => {
    const svg = document.querySelector('#qr-dialog[open] svg');
    return svg ? { rects: svg.querySelectorAll('rect, path').length, box: svg.getBoundingClientRect().width, text: document.getElementById('qr-text').textContent } : null;
  });
  check(qr && qr.rects > 0 && qr.box >= 200, 'the QR button shows the address as a QR code', JSON.stringify(qr));
  await page.close();
});

test('offline after one visit', async () => {
  // A server of its own, stopped after the visit: the network is gone.
  const own = await serve(pageDir);
  const file = example('quadrupole.txt');
  const url = own.url + fragment(readFileSync(file), { 'field-lines': '8' });
  const page = await openPage(url);
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    for (let k = 0; k < 100; ++k) {
      const cache = await caches.open('zorvane-current');
      if ((await cache.match('complete')) && (await cache.match('examples/dipole.txt'))) return Boolean(registration.active);
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  });
  check(kept, 'after one visit the page keeps its files');
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  check(manifest.name === 'Zorvane' && manifest.icons?.length > 0 && manifest.display === 'standalone', 'the page has a web app manifest', JSON.stringify(manifest).slice(0, 80));
  own.close();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await settle(page);
  await checkAgainstRender(page, file, { 'field-lines': '8' }, 'without a network the page reloads and draws');
  await page.select('#examples', 'dipole.txt');
  await pause(300);
  await settle(page);
  await checkAgainstRender(page, example('dipole.txt'), { 'field-lines': '8' }, 'and its examples open');
  await page.setOfflineMode(false);
  await page.close();
});

test('multiplier slider', async () => {
  const file = example('1.txt');
  const page = await openPage(base + fragment(readFileSync(file)));
  await page.focus('#mnoz');
  await page.keyboard.press('End');
  await pause(300);
  await settle(page);
  const value = await page.$eval('#mnoz', (e) => e.value);
  const said = await messageText(page);
  check(said === '' && Number(value) > 0, 'the multiplier slider at its end offers a value that is taken', `${value}: ${said}`);
  await checkAgainstRender(page, file, { mnoz: value }, 'and the picture is drawn with it');
  await page.close();
});

test('colour legends', async () => {
  const page = await openPage(base + fragment(readFileSync(example('1.txt'))), ['en']);
  const legends = () => page.evaluate(() => ['legend-direction', 'legend-intensity'].map((id) => {
    const c = document.getElementById(id);
    const d = c.getContext('2d').getImageData(0, 0, 80, 80).data;
    // The pixel right of the centre: the field there points left, toward the centre.
    const at = (x, y) => Array.from(d.slice((y * 80 + x) * 4, (y * 80 + x) * 4 + 3)).join(',');
    return { label: c.getAttribute('aria-label') || '', right: at(60, 40), centre: at(40, 40) };
  }));
  const first = await legends();
  await page.click('#scheme');
  await pause(300);
  await settle(page);
  const second = await legends();
  check(first[0].label.startsWith('Blue grows') && first[1].label.includes('up to the limit 200') && first[0].centre === '255,255,255',
    'the page shows the scheme\'s colour legends, described in words', first.map((l) => l.label).join(' / '));
  check(first[0].right !== second[0].right && second[0].label.includes('green as it points down'), 'the legends follow the colour scheme', `${first[0].right} -> ${second[0].right}`);
  await page.close();
});

try {
  for (const [name, body] of cases) {
    if (only && !only.test(name)) continue;
    console.log(`-- ${name}`);
    try {
      await body();
    } catch (e) {
      check(false, `${name} runs to its end`, e.message);
      for (const open of await browser.pages()) await open.close().catch(() => {});
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
