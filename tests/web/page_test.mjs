// The page in Debian's Chromium, headless, driven over the DevTools protocol
// (puppeteer-core, using the system's browser): its picture against zorvane-render's
// PNG, a drag, adding and deleting, the address round trip, the messages for a
// broken address and a bad file, and the downloads against zorvane-render's files.
// Prints the speed figures it sees (medians); it checks no times.
//
//   node page_test.mjs PAGE_DIR ZORVANE_RENDER EXAMPLES_DIR
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { canvasPixels, drag, fragment, launch, matchesRender, median, messageText, openPage as open, optionsOf, pngPixels, renderer, serve, settle, tenObjects } from './harness.mjs';

const [pageDir, renderProgram, examplesDir] = process.argv.slice(2).map((p) => resolve(p));
const scratch = mkdtempSync(join(tmpdir(), 'zorvane-web-'));

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

const server = await serve(pageDir);
const base = server.url;

const render = renderer(renderProgram, scratch);

// ---- the browser ----
const browser = await launch();
const openPage = (url, languages = ['pl-PL', 'pl']) =>
  open(browser, url, { languages, onError: (e) => check(false, 'no error on the page', e.message) });
async function checkAgainstRender(page, file, settings, what) {
  const c = await matchesRender(page, render(file, optionsOf(settings)));
  check(c.ok, what, `largest difference ${c.worst}, pixels differing ${c.differing}`);
}
const example = (name) => join(examplesDir, name);
// The windows' English for a Polish text of the "Obiekt" dialog, from the catalogue.
function englishOf(polish) {
  const catalogue = readFileSync(join(examplesDir, '..', 'res', 'translations', 'zorvane_en.ts'), 'utf8');
  const unescape = (t) => t.replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
  for (const m of catalogue.matchAll(/<source>([^<]*)<\/source>\s*<translation>([^<]*)<\/translation>/g)) {
    if (unescape(m[1]) === polish) return unescape(m[2]);
  }
  return null;
}

try {
  // ---- the picture, for a table of settings ----
  const cases = [
    ['1.txt', { threads: '1', mnoz: '2000' }],
    // Past the old end of the range, as the windows' slider takes it after the computation.
    ['1.txt', { mnoz: '14325' }],
    ['quadrupole.txt', { 'field-lines': '16', equipotentials: 'auto' }],
    ['dipole.txt', { window: '300,420', scheme: '2', lux: '120', mnoz: 'max', silatla: '90', kolornamin: '45', threads: '1', skok: '13', markers: 'none' }],
    ['ring.txt', { equipotentials: '0.5', 'field-lines': '8', markers: 'dots' }],
    ['random500.txt', { mnoz: 'max', threads: '1' }],
    ['dipole.txt', { 'positive-test-charge': '1', threads: '1', 'field-lines': '16', equipotentials: 'auto' }],
  ];
  let firstPage = null;
  for (const [name, settings] of cases) {
    const page = await openPage(base + fragment(readFileSync(example(name)), settings));
    await checkAgainstRender(page, example(name), settings, `picture of ${name} ${JSON.stringify(settings)} equals zorvane-render's`);
    if (!firstPage) firstPage = page;
    else await page.close();
  }

  // ---- the form: each setting's range and default as zorvane-render's --help gives them ----
  {
    const help = execFileSync(renderProgram, ['--help'], { encoding: 'utf8' });
    // "  --name VALUE   text" with its text going on in lines further in.
    const entries = {};
    let current = null;
    for (const line of help.split('\n')) {
      const head = line.match(/^  --([-a-z]+)(?: \S+)?\s+(.*)$/);
      if (head) entries[(current = head[1])] = head[2];
      else if (current && /^ {10,}\S/.test(line)) entries[current] += ' ' + line.trim();
      else current = null;
    }
    const page = await openPage(base);
    const inputs = await page.$$eval('input[data-setting]', (all) =>
      all.map((i) => ({ id: i.id, setting: i.dataset.setting, min: i.min, max: i.max, value: i.value })));
    check(inputs.length >= 7, 'the form has its settings\' numbers', String(inputs.length));
    for (const input of inputs) {
      const text = entries[input.setting] ?? '';
      const range = text.match(/(\d+)\.\.(\d+)/);
      const byDefault = text.match(/\(([0-9,]+)\)$/);
      check(range && input.min === range[1] && (input.setting === 'mnoz' || input.max === range[2]),
        `the form's ${input.id} has --${input.setting}'s range`, `${input.min}..${input.max}; --help: ${text}`);
      if (byDefault) {
        const parts = byDefault[1].split(',');
        const expected = input.id.endsWith('-y') ? parts[parts.length - 1] : parts[0];
        check(input.value === expected, `the form's ${input.id} starts at --${input.setting}'s default`, `${input.value}; --help: ${byDefault[1]}`);
      }
    }
    await page.close();
  }

  // ---- the address round trip: the same picture in a new page ----
  {
    const url = firstPage.url();
    const again = await openPage(url);
    const a = await canvasPixels(firstPage);
    const b = await canvasPixels(again);
    check(a.length === b.length && a.every((v, i) => v === b[i]), 'the address opened in a new page shows the same picture');
    check(url.includes('threads=1') && url.includes('mnoz=2000') && url.includes('objects='), 'the address holds the objects and the settings', url.slice(url.indexOf('#'), url.indexOf('#') + 60) + '...');
    await again.close();
  }
  await firstPage.close();

  // ---- drag: the picture of the moved file, and the address holds it ----
  {
    const original = readFileSync(example('1.txt'));
    const page = await openPage(base + fragment(original));
    const box = await (await page.$('#picture')).boundingBox();
    await page.mouse.move(box.x + 150.5, box.y + 250.5);
    await page.mouse.down();
    for (let k = 1; k <= 20; ++k) await page.mouse.move(box.x + 150.5 + 3 * k, box.y + 250.5 - 2 * k);
    await page.mouse.up();
    await settle(page);
    const moved = Buffer.from(original.toString('latin1').replace('plus\n150\n250\n', 'plus\n210\n210\n'), 'latin1');
    const file = join(scratch, 'moved.txt');
    writeFileSync(file, moved);
    await checkAgainstRender(page, file, {}, 'after a drag the picture equals zorvane-render\'s of the moved file');
    const inAddress = Buffer.from(new URL(page.url()).hash.match(/objects=([^&]*)/)[1], 'base64url');
    check(inAddress.equals(moved), 'after a drag the address holds the moved file');
    // Undo puts it back.
    await page.click('#undo');
    await settle(page);
    await checkAgainstRender(page, example('1.txt'), {}, 'undo after a drag gives the original picture');
    await page.click('#redo');
    await settle(page);
    await checkAgainstRender(page, file, {}, 'redo gives the moved picture again');
    await page.close();
  }
  {
    // A finger drags as the mouse does (the browser does not take the touch for
    // scrolling), one undo step. (A touch screen reloads the page.)
    const original = readFileSync(example('1.txt'));
    const file = join(scratch, 'moved.txt');
    const page = await openPage(base + fragment(original));
    await page.setViewport({ width: 1200, height: 950, deviceScaleFactor: 1, hasTouch: true });
    await settle(page);
    const box = await (await page.$('#picture')).boundingBox();
    // Touches land on whole pixels of the page: the first at or right of the cell's
    // left edge is in the cell.
    const at = (x, y) => [Math.ceil(box.x + x), Math.ceil(box.y + y)];
    await page.touchscreen.touchStart(...at(150, 250));
    for (let k = 1; k <= 20; ++k) await page.touchscreen.touchMove(...at(150 + 3 * k, 250 - 2 * k));
    await page.touchscreen.touchEnd();
    await settle(page);
    await checkAgainstRender(page, file, {}, 'a touch drag moves the object as the mouse does');
    await page.click('#undo');
    await settle(page);
    await checkAgainstRender(page, example('1.txt'), {}, 'undo after a touch drag gives the original picture');

    // The pointer taken away mid-drag: the object goes back, and the pointer moving on
    // with no drag leaves it there.
    await page.mouse.move(box.x + 150.5, box.y + 250.5);
    await page.mouse.down();
    for (let k = 1; k <= 10; ++k) await page.mouse.move(box.x + 150.5 + 3 * k, box.y + 250.5 - 2 * k);
    await page.$eval('#picture', (c) => c.dispatchEvent(new PointerEvent('pointercancel', { pointerId: 1, bubbles: true })));
    for (let k = 11; k <= 20; ++k) await page.mouse.move(box.x + 150.5 + 3 * k, box.y + 250.5 - 2 * k);
    await page.mouse.up();
    await settle(page);
    await checkAgainstRender(page, example('1.txt'), {}, 'a drag whose pointer is cancelled puts the object back');

    // A phone's width: the picture fits it (nothing to scroll sideways, which a finger
    // on the picture could not do), and a finger on the smaller picture takes the
    // object under it to the cell under it.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await settle(page);
    const small = await (await page.$('#picture')).boundingBox();
    const sideways = await page.evaluate(() => document.documentElement.scrollWidth);
    const scale = small.width / 500;
    // Touches land on whole pixels of the page; the cell under one is the picture's
    // pixel under it, scaled.
    const onSmall = (x, y) => [Math.round(small.x + (x + 0.5) * scale), Math.round(small.y + (y + 0.5) * scale)];
    const cellUnder = ([x, y]) => [Math.floor(((x - small.x) * 500) / small.width), Math.floor(((y - small.y) * 500) / small.height)];
    await page.touchscreen.touchStart(...onSmall(150, 250));
    for (let k = 1; k <= 10; ++k) await page.touchscreen.touchMove(...onSmall(150 + 6 * k, 250 - 4 * k));
    await page.touchscreen.touchEnd();
    await settle(page);
    const line = await page.evaluate(() => document.getElementById('memo').options[0].text);
    const [ex, ey] = cellUnder(onSmall(210, 210));
    check(small.width < 390 && small.width === small.height && sideways <= 390 && line === `Nazwa: plus X: ${ex} Y: ${ey} C: 10` && Math.abs(ex - 210) <= 1 && Math.abs(ey - 210) <= 1,
      'on a phone the picture fits the width and a finger drags on it', `${small.width} px wide, page ${sideways} px, ${line}`);
    await page.close();
  }

  // ---- add, the dialog's refusals, delete ----
  {
    const page = await openPage(base + fragment(readFileSync(example('1.txt'))));
    const memo = () => page.evaluate(() => Array.from(document.getElementById('memo').options, (o) => o.text));
    const fill = async (fields) => {
      for (const [id, value] of Object.entries(fields)) {
        await page.$eval(id, (el, v) => (el.value = v), value);
      }
      await page.click('#object-ok');
      await new Promise((r) => setTimeout(r, 100));
      await settle(page);
    };
    const problem = () => page.$eval('#object-problem', (el) => (el.hidden ? '' : el.textContent));
    const open = () => page.$eval('#object-dialog', (el) => el.open);
    await page.click('#add');
    const refusals = [
      [{ '#object-x': '12 ' }, "'12 ' is not a valid integer value."],
      [{ '#object-x': '100', '#object-c': 'abc' }, "'abc' is not a valid integer value."],
      [{ '#object-c': '5', '#object-name': '//End' }, 'Nazwa nie może brzmieć "//End": ten wiersz kończy plik obiektów.'],
      [{ '#object-name': 'x'.repeat(256) }, 'Nazwa może mieć najwyżej 255 bajtów (ta ma 256).'],
    ];
    for (const [fields, message] of refusals) {
      await fill(fields);
      const shown = await problem();
      check(shown === message && (await open()), `the dialog refuses ${JSON.stringify(fields).slice(0, 40)}`, shown);
    }
    await fill({ '#object-name': 'nowy', '#object-x': '100', '#object-y': '120', '#object-c': '5' });
    let lines = await memo();
    check(!(await open()) && lines.length === 3 && lines[2] === 'Nazwa: nowy X: 100 Y: 120 C: 5', 'add through the dialog', lines.join(' | '));
    const added = Buffer.concat([readFileSync(example('1.txt')).subarray(0, -'//End\n'.length), Buffer.from('nowy\n100\n120\n5\n//End\n')]);
    writeFileSync(join(scratch, 'added.txt'), added);
    await checkAgainstRender(page, join(scratch, 'added.txt'), {}, 'the picture after adding equals zorvane-render\'s');
    await page.select('#memo', '0');
    await page.click('#remove-selected');
    await settle(page);
    lines = await memo();
    check(lines.length === 2 && lines[0].startsWith('Nazwa: minus') && lines[1].startsWith('Nazwa: nowy'), 'delete the selected object', lines.join(' | '));
    await page.close();
  }

  // ---- typed settings: taken once whole, a wrong one said when the field is left ----
  {
    const file = example('dipole.txt');
    const page = await openPage(base + fragment(readFileSync(file), { threads: '1' }));
    const seen = [];
    await page.click('#skok', { clickCount: 3 });
    for (const key of '12') {
      await page.keyboard.type(key);
      await settle(page);
      seen.push(await messageText(page));
    }
    await page.keyboard.press('Tab');
    await settle(page);
    check(seen.every((m) => m === ''), 'typing 12 as a thread step says nothing on the way', seen.join(' | '));
    await checkAgainstRender(page, file, { threads: '1', skok: '12' }, 'the typed thread step is drawn');
    await page.click('#skok', { clickCount: 3 });
    await page.keyboard.type('3');
    await page.keyboard.press('Tab');
    await settle(page);
    const refused = await messageText(page);
    await checkAgainstRender(page, file, { threads: '1', skok: '12' }, 'a refused thread step keeps the picture');
    await page.click('#skok', { clickCount: 3 });
    await page.keyboard.type('20');
    await settle(page);
    check(refused.includes('„Skok nitek”') && !refused.includes('--') && (await messageText(page)) === '', 'a thread step out of range is said by its label when left, and the message goes with a good one', refused);
    await page.close();
  }

  // ---- unsaved edits: asked about, as the windows ask, before other objects come ----
  {
    const page = await openPage(base + fragment(readFileSync(example('1.txt'))));
    const folder = join(scratch, 'downloads-unsaved');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    const memo = () => page.evaluate(() => [...document.getElementById('memo').options].map((o) => o.text));
    const pick = async (name, answer) => {
      await page.select('#examples', name);
      await page.waitForSelector('#save-dialog[open]', { timeout: 5000 }).catch(() => {});
      const asked = await page.$eval('#save-dialog', (d) => (d.open ? d.textContent.replace(/\s+/g, ' ').trim() : ''));
      if (asked) await page.click(`#save-dialog button[value=${answer}]`);
      await settle(page);
      return asked;
    };
    await page.select('#memo', '0');
    await page.click('#remove-selected');
    await settle(page);
    const edited = await memo();
    const cancelled = await pick('dipole.txt', 'cancel');
    const kept = await memo();
    const listShows = await page.$eval('#examples', (e) => e.value);
    check(cancelled === 'Zapisać zmiany w pliku obiektów? Zachowaj Odrzuć Anuluj' && kept.join() === edited.join() && listShows === '',
      'after an edit, another example asks first, and Anuluj keeps the edited objects', `${cancelled} / ${kept.join(' | ')} / list ${listShows}`);
    const saved = await pick('dipole.txt', 'save');
    for (let k = 0; k < 50 && !existsSync(join(folder, 'obiekty.txt')); ++k) await new Promise((r) => setTimeout(r, 100));
    const file = existsSync(join(folder, 'obiekty.txt')) ? readFileSync(join(folder, 'obiekty.txt'), 'latin1') : '';
    check(saved !== '' && file === 'minus\n350\n250\n-10\n//End\n' && (await memo())[0].startsWith('Nazwa: +'),
      'Zachowaj downloads the edited objects, then the example is read', file);
    const unasked = await pick('ring.txt', 'cancel');
    check(unasked === '' && (await memo())[0].startsWith('Nazwa: r0'), 'unedited objects are replaced without a question');
    await page.select('#memo', '0');
    await page.click('#remove-selected');
    await settle(page);
    await pick('quadrupole.txt', 'discard');
    await checkAgainstRender(page, example('quadrupole.txt'), {}, 'Odrzuć reads the example without saving');
    await page.close();
  }

  // ---- the examples' list: every example of zorvane-render --examples, titled in
  // the page's language, its description beside the list once picked ----
  {
    const listed = execFileSync(renderProgram, ['--examples'], { encoding: 'utf8' }).trim().split('\n').map((l) => l.split('\t'));
    for (const [languages, english] of [[['pl-PL', 'pl'], false], [['en-US', 'en'], true]]) {
      const page = await openPage(base, languages);
      const options = await page.$$eval('#examples option', (os) => os.slice(1).map((o) => [o.value, o.text, o.title]));
      check(options.length === listed.length && listed.length >= 12 && options.every(([file, title, description], k) =>
        file === listed[k][0] && title !== '' && description !== '' && (!english || (title === listed[k][1] && description === listed[k][2]))),
        `the examples' list holds the catalogue with titles and descriptions (${languages[0]})`, JSON.stringify(options.slice(0, 2)));
      await page.select('#examples', 'capacitor.txt');
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
      const described = await page.$eval('#example-description', (e) => e.textContent);
      const expected = options.find(([file]) => file === 'capacitor.txt')[2];
      check(described === expected, `the example picked is described beside the list (${languages[0]})`, described);
      if (english) await checkAgainstRender(page, example('capacitor.txt'), {}, 'the capacitor from the examples is drawn as zorvane-render draws it');
      await page.close();
    }
  }

  // ---- messages: a broken address, a bad file; the page keeps working ----
  {
    const page = await openPage(base + fragment(readFileSync(example('dipole.txt'))));
    const before = await canvasPixels(page);
    const broken = [
      ['#objects=@@@', 'Adres strony jest uszkodzony: część „objects” nie jest poprawnym base64url. Pokazuję poprzedni obraz.'],
      [fragment(Buffer.from('a\n12 \n3\n4\n//End\n')), "Adres strony jest uszkodzony: '12 ' is not a valid integer value. Pokazuję poprzedni obraz."],
      ['#objects=%%%', 'Adres strony jest uszkodzony: część „objects” nie jest poprawnym base64url. Pokazuję poprzedni obraz.'],
    ];
    for (const [hash, message] of broken) {
      await page.evaluate((h) => (location.hash = h), hash);
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
      const shown = await messageText(page);
      const after = await canvasPixels(page);
      check(shown.includes(message) && after.every((v, i) => v === before[i]), `a broken address ${hash.slice(0, 30)} says so and changes nothing`, shown);
    }
    // A setting the page cannot take is left out, said by its label, and the rest of
    // the address taken.
    const droppedSettings = [
      ['#report=1', 'Adres strony: pominięto ustawienie „report” („1”): strona go nie zna. Obiekty i pozostałe ustawienia są pokazane.'],
      ['#lux=%zz', 'Adres strony: pominięto ustawienie „Granica naśw. pola” („%zz”): ma znak „%” bez poprawnego kodu. Obiekty i pozostałe ustawienia są pokazane.'],
    ];
    for (const [hash, message] of droppedSettings) {
      await page.evaluate((h) => (location.hash = h), hash);
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
      const shown = await messageText(page);
      const after = await canvasPixels(page);
      check(shown === message && after.every((v, i) => v === before[i]), `an address with a setting left out (${hash}) says so and shows the rest`, shown);
    }
    {
      await page.evaluate((h) => (location.hash = h), fragment(readFileSync(example('1.txt')), { lux: '999', threads: '1' }));
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
      const shown = await messageText(page);
      await checkAgainstRender(page, example('1.txt'), { threads: '1' }, 'an address with a brightness limit out of range shows its objects and other settings');
      check(shown.includes('„Granica naśw. pola” („999”)') && !shown.includes('--'), 'and names the setting left out by its label', shown);
      await page.evaluate((h) => (location.hash = h), fragment(readFileSync(example('dipole.txt'))));
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
    }
    // Opened with a broken address: the page without objects, as opened with none, the
    // message, and the address kept for mending.
    {
      const empty = await openPage(base);
      const nothing = await canvasPixels(empty);
      await empty.close();
      const fresh = await openPage(base + '#objects=@@@&lux=999');
      const shown = await messageText(fresh);
      const pixels = await canvasPixels(fresh);
      const kept = await fresh.evaluate(() => location.hash);
      const undoOff = await fresh.$eval('#undo', (b) => b.disabled);
      check(shown === 'Adres strony jest uszkodzony: część „objects” nie jest poprawnym base64url. Strona zaczyna bez obiektów.' &&
        pixels.every((v, i) => v === nothing[i]) && kept === '#objects=@@@&lux=999' && undoOff,
        'a page opened at a broken address starts without objects and says so', `${shown} ${kept}`);
      await fresh.click('#copy-link');
      await settle(fresh);
      const copied = await fresh.evaluate(() => location.hash);
      check(copied === '', 'copying the address there copies what the page shows', copied);
      await fresh.close();
    }
    const input = await page.$('#file');
    const bad = join(scratch, 'zly.txt');
    writeFileSync(bad, 'a\n1\n2\n3z\n//End\n');
    await input.uploadFile(bad);
    await new Promise((r) => setTimeout(r, 300));
    await settle(page);
    const shown = await messageText(page);
    check(shown === "Nie wczytano pliku „zly.txt”: '3z' is not a valid integer value." && (await canvasPixels(page)).every((v, i) => v === before[i]), 'a bad file says so and changes nothing', shown);
    // A file dropped on the page: read as the file picker's (the same reader and
    // messages). Chromium's drop, as the page receives it: a drop event with the file.
    const drop = (name, text) =>
      page.evaluate((n, t) => {
        const data = new DataTransfer();
        data.items.add(new File([t], n));
        document.body.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      }, name, text);
    await drop('zly2.txt', 'b\n7\n8\n9z\n//End\n');
    await new Promise((r) => setTimeout(r, 300));
    await settle(page);
    const droppedBad = await messageText(page);
    check(droppedBad === "Nie wczytano pliku „zly2.txt”: '9z' is not a valid integer value." && (await canvasPixels(page)).every((v, i) => v === before[i]), 'a bad dropped file says so and changes nothing', droppedBad);
    await drop('ring.txt', readFileSync(example('ring.txt'), 'latin1'));
    await new Promise((r) => setTimeout(r, 300));
    await settle(page);
    await checkAgainstRender(page, example('ring.txt'), {}, 'a dropped file is read and drawn');
    check(!(await page.$eval('body', (b) => b.classList.contains('dropping'))), 'the drop mark is gone after the drop');

    // A failed save: the message, and nothing changed (picture, address); saving works again after.
    const dropped = await canvasPixels(page);
    const address = page.url();
    const failures = [
      ['#save-objects', () => { window.__createObjectURL = URL.createObjectURL; URL.createObjectURL = () => { throw new Error('brak miejsca'); }; }, 'Nie zapisano: brak miejsca'],
      // The PNG's pixels cannot be read once (the next read, the test's own, works).
      ['#save-png', () => {
        URL.createObjectURL = window.__createObjectURL;
        const read = CanvasRenderingContext2D.prototype.getImageData;
        CanvasRenderingContext2D.prototype.getImageData = function () {
          CanvasRenderingContext2D.prototype.getImageData = read;
          throw new Error('brak pamięci');
        };
      }, 'Nie zapisano: brak pamięci'],
    ];
    for (const [button, breakIt, message] of failures) {
      await page.evaluate(breakIt);
      await page.click(button);
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
      const shown = await messageText(page);
      const same = (await canvasPixels(page)).every((v, i) => v === dropped[i]) && page.url() === address;
      check(shown === message && same, `a failed save (${button}) says so and changes nothing`, shown);
    }
    await page.select('#examples', 'quadrupole.txt');
    await new Promise((r) => setTimeout(r, 300));
    await settle(page);
    await checkAgainstRender(page, example('quadrupole.txt'), {}, 'the page keeps working after the messages');
    await page.close();
  }

  // ---- language: Polish by default, English when the browser prefers it ----
  {
    for (const [languages, caption] of [[['de-DE', 'de'], 'Cofnij'], [['en-GB', 'pl'], 'Undo'], [['pl', 'en'], 'Cofnij']]) {
      const page = await openPage(base, languages);
      const shown = await page.$eval('#undo', (el) => el.textContent);
      check(shown === caption, `languages ${languages} give "${caption}"`, shown);
      await page.close();
    }
    // The dialog's refusals in the windows' English words on the English page.
    const page = await openPage(base + fragment(readFileSync(example('1.txt'))), ['en-GB', 'en']);
    await page.click('#add');
    for (const [name, polish] of [
      ['//End', 'Nazwa nie może brzmieć "//End": ten wiersz kończy plik obiektów.'],
      ['y'.repeat(300), 'Nazwa może mieć najwyżej 255 bajtów (ta ma %1).'],
    ]) {
      await page.$eval('#object-name', (el, v) => (el.value = v), name);
      await page.click('#object-ok');
      await new Promise((r) => setTimeout(r, 100));
      await settle(page);
      const shown = await page.$eval('#object-problem', (el) => (el.hidden ? '' : el.textContent));
      const english = (englishOf(polish) || '?').replace('%1', '300');
      check(shown === english, `the English page refuses ${name.slice(0, 8)} in English`, shown);
    }
    const firstLine = await page.evaluate(() => document.getElementById('memo').options[0].text);
    check(firstLine === `${englishOf('Nazwa: ')}plus X: 150 Y: 250 C: 10`, 'the English page lists the objects with the English label', firstLine);
    await page.close();
  }

  // ---- downloads: the files in zorvane-render's bytes (the PNG where the page draws
  // no names: they are the browser's text) ----
  for (const [name, settings] of [
    ['dipole.txt', { threads: '1', 'field-lines': '16', equipotentials: 'auto', mnoz: 'max' }],
    ['quadrupole.txt', { markers: 'dots,names', 'positive-test-charge': '1', threads: '1', skok: '11', 'field-lines': '8', scheme: '2' }],
  ]) {
    const file = example(name);
    const what = `${name} ${JSON.stringify(settings)}`;
    const page = await openPage(base + fragment(readFileSync(file), settings));
    const folder = join(scratch, 'downloads-' + name);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    const fetchDownload = async (button, name) => {
      await page.click(button);
      for (let k = 0; k < 100 && !(existsSync(join(folder, name)) && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))); ++k)
        await new Promise((r) => setTimeout(r, 100));
      return existsSync(join(folder, name)) ? readFileSync(join(folder, name)) : Buffer.alloc(0);
    };
    const objects = await fetchDownload('#save-objects', 'obiekty.txt');
    check(objects.equals(readFileSync(file)), `the objects file downloads in its bytes (${name})`);
    const npy = await fetchDownload('#save-npy', 'obiekty.npy');
    check(npy.length > 0 && npy.equals(render(file, optionsOf(settings), '--npy')), `the .npy equals zorvane-render's byte for byte (${what})`, `${npy.length} bytes`);
    const svg = await fetchDownload('#save-svg', 'obiekty.svg');
    check(svg.length > 0 && svg.equals(render(file, optionsOf(settings), '--svg')), `the SVG equals zorvane-render's byte for byte (${what})`, `${svg.length} bytes`);
    const png = await fetchDownload('#save-png', 'obiekty.png');
    const reference = render(file, optionsOf(settings));
    if (settings.markers?.includes('names')) {
      const [, , shown] = await pngPixels(page, png);
      const canvas = await canvasPixels(page);
      check(png.length > 0 && shown.every((v, i) => v === canvas[i]), `the PNG download has the canvas's pixels, names and all (${what})`);
    } else {
      check(png.length > 0 && png.equals(reference), `the PNG download equals zorvane-render's byte for byte (${what})`, `${png.length} bytes`);
    }
    await page.close();
  }

  // ---- two workers: a large computation split between them ----
  {
    const file = example('random500.txt');
    const page = await openPage(base + fragment(readFileSync(file)));
    // The second worker starts after the first picture; later pictures are shared.
    const variants = [{ silatla: '100' }, { silatla: '110', mnoz: 'max' }];
    let settings = {};
    for (let k = 0; k < 12 && !(await page.evaluate(() => window.zorvaneStats.sharedPictures)); ++k) {
      settings = variants[k % 2];
      await page.evaluate((h) => (location.hash = h), fragment(readFileSync(file), settings));
      await new Promise((r) => setTimeout(r, 300));
      await settle(page);
    }
    const shared = await page.evaluate(() => window.zorvaneStats.sharedPictures);
    check(shared > 0, 'a large computation is shared by the two workers', `${shared} picture(s)`);
    await checkAgainstRender(page, file, settings, 'the shared computation\'s picture equals zorvane-render\'s');
    const folder = join(scratch, 'shared');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('#save-npy');
    for (let k = 0; k < 100 && !(existsSync(join(folder, 'obiekty.npy')) && !readdirSync(folder).some((f) => f.endsWith('.crdownload'))); ++k)
      await new Promise((r) => setTimeout(r, 100));
    const npy = existsSync(join(folder, 'obiekty.npy')) ? readFileSync(join(folder, 'obiekty.npy')) : Buffer.alloc(0);
    check(npy.length > 0 && npy.equals(render(file, optionsOf(settings), '--npy')), 'the shared computation\'s grid (.npy) equals zorvane-render\'s byte for byte');
    await page.close();
  }

  // ---- speed (medians, printed, not checked; tests/web/drag_bench.mjs compares builds) ----
  {
    for (const [what, { bytes, grab }] of [
      ['10 objects', tenObjects()],
      ['500 objects', { bytes: readFileSync(example('random500.txt')), grab: null }],
    ]) {
      const started = Date.now();
      const page = await openPage(base + fragment(bytes, { threads: '1' }));
      const first = await page.evaluate(() => window.zorvaneStats.firstPicture);
      const text = bytes.toString('latin1').split('\n');
      const { frames, fromNewest, worker, input, shared } = await drag(page, grab || [Number(text[1]), Number(text[2])]);
      console.log(`speed: ${what}: drag frame median ${median(frames).toFixed(1)} ms from the oldest input it answers, ${median(fromNewest).toFixed(1)} ms from the newest it shows, over ${frames.length} frames (the worker's part ${median(worker).toFixed(1)} ms; input answered after ${median(input).toFixed(1)} ms, at most ${Math.max(...input).toFixed(1)} ms; ${shared} picture(s) shared by the two workers); first picture ${first === null ? "n/a" : first.toFixed(0)} ms after navigation started (page opened in ${Date.now() - started} ms)`);
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
