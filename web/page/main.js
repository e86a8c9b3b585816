// The page: a thin front end over the WebAssembly module in worker.js. Everything
// about objects, the field, the picture and the files is the module's (the same
// libraries as the windows and zorvane-render); this file keeps the controls, the
// address, the undo history of object files, and what the person sees.
import { TEXTS, pickLanguage } from './texts.js';
import { defaultSettings, makeFragment, parseFragment, toArguments, useDefaults } from './fragment.js';

const language = pickLanguage(navigator.languages);
const T = TEXTS[language];
document.documentElement.lang = language;
for (const el of document.querySelectorAll('[data-text]')) el.textContent = T[el.dataset.text];
for (const el of document.querySelectorAll('[data-title]')) el.title = T[el.dataset.title];
for (const el of document.querySelectorAll('[data-placeholder]')) el.placeholder = T[el.dataset.placeholder];
// The readout's decimal separator, as the windows take the locale's.
const separator = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal')?.value || ',';
const kDecimals = 5; // the main window's "fl_s" at its default

const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const context = canvas.getContext('2d', { alpha: false });

// ---- the worker ---------------------------------------------------------------
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
const waiting = new Map();
let nextId = 1;
worker.onmessage = (event) => {
  const { id, ...result } = event.data;
  const resolve = waiting.get(id);
  waiting.delete(id);
  resolve(result);
};
worker.onerror = (event) => showMessage(T.moduleFailed + (event.message || ''));
function call(op, args = {}, transfer = []) {
  return new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    worker.postMessage({ id, op, ...args }, transfer);
  });
}

// ---- messages -------------------------------------------------------------------
function showMessage(text, info = false) {
  $('message-text').textContent = text;
  $('message').classList.toggle('info', info);
  $('message').hidden = false;
}
function clearMessage() {
  $('message').hidden = true;
}
$('message-close').onclick = clearMessage;

// ---- state ------------------------------------------------------------------------
const state = {
  bytes: null, // the objects file as last loaded or edited
  fileName: '',
  settings: null, // zorvane-render's defaults once the module gives them
  appliedOptions: null, // the arguments the module last took
  undo: [],
  redo: [],
  count: 0,
  writtenFragment: null,
  cleanBytes: null, // the objects as last loaded or saved: other ones are unsaved edits
};
// Read by the tests and the benchmark: the drag frames' times (pointer event to the
// frame that shows them), the worker's part of each (computation, image, threads,
// markers), how long each drag move waited for its handler, when the first picture
// was painted, how many pictures the two workers computed together.
const stats = { frames: [], framesFromNewest: [], workerFrames: [], inputDelays: [], firstPicture: null, sharedPictures: 0 };
window.zorvaneStats = stats;

// ---- controls <-> settings -----------------------------------------------------
function settingsFromControls() {
  const s = { ...state.settings };
  s.window = `${$('window-x').value},${$('window-y').value}`;
  s.scheme = $('scheme').checked ? '1' : '2';
  s['positive-test-charge'] = $('positive-test-charge').checked ? '1' : '0';
  s.lux = $('lux').value;
  s.mnoz = $('mnoz-max').checked ? 'max' : $('mnoz').value;
  s.silatla = $('silatla').value;
  s.kolornamin = $('kolornamin').value;
  s.threads = $('threads').checked ? '1' : '0';
  s.skok = $('skok').value;
  const dots = $('dots').checked;
  const names = $('names').checked;
  s.markers = dots && names ? 'dots,names' : dots ? 'dots' : names ? 'names' : 'none';
  s['field-lines'] = $('field-lines').checked ? $('field-lines-count').value : '';
  s.equipotentials = $('equipotentials').checked ? $('equipotential-step').value.trim() || 'auto' : '';
  return s;
}

function controlsFromSettings(s) {
  const [x, y] = String(s.window).split(',');
  $('window-x').value = x;
  $('window-y').value = y ?? '';
  $('scheme').checked = s.scheme !== '2';
  $('positive-test-charge').checked = s['positive-test-charge'] === '1';
  $('lux').value = s.lux;
  $('mnoz-max').checked = s.mnoz === 'max';
  if (s.mnoz !== 'max') $('mnoz').value = s.mnoz;
  $('silatla').value = s.silatla;
  $('kolornamin').value = s.kolornamin;
  $('threads').checked = s.threads === '1';
  $('skok').value = s.skok;
  const markers = String(s.markers).split(',');
  $('dots').checked = markers.includes('dots');
  $('names').checked = markers.includes('names');
  $('field-lines').checked = s['field-lines'] !== '';
  if (s['field-lines'] !== '') $('field-lines-count').value = s['field-lines'];
  $('equipotentials').checked = s.equipotentials !== '';
  $('equipotential-step').value = s.equipotentials === 'auto' ? '' : s.equipotentials;
  showValues();
}

function showValues() {
  $('lux-value').textContent = $('lux').value;
  $('mnoz-value').textContent = $('mnoz-max').checked ? T.mnozMax : $('mnoz').value;
  $('silatla-value').textContent = $('silatla').value;
}

// Each setting's control names the zorvane-render option that sets it (and the
// address's key for it).
const OPTION_OF = {
  'window-x': 'window', 'window-y': 'window', scheme: 'scheme', lux: 'lux', mnoz: 'mnoz', 'mnoz-max': 'mnoz',
  silatla: 'silatla', kolornamin: 'kolornamin', threads: 'threads', skok: 'skok', dots: 'markers', names: 'markers',
  'field-lines': 'field-lines', 'field-lines-count': 'field-lines', equipotentials: 'equipotentials',
  'equipotential-step': 'equipotentials', 'positive-test-charge': 'positive-test-charge',
};
for (const [id, option] of Object.entries(OPTION_OF))
  $(id).title = ($(id).title ? $(id).title + ' ' : '') + `(zorvane-render --${option})`;

// A typed value is taken as it is typed once it is a whole one (a number within its
// range: "1" on the way to "12" is not); until then it waits for Enter or the field
// being left, and a wrong one is said then.
for (const el of document.querySelectorAll('.settings input')) {
  const typed = el.type === 'number' || el.type === 'text';
  const apply = () => {
    showValues();
    const settings = settingsFromControls();
    if (JSON.stringify(settings) === JSON.stringify(state.settings)) return;
    state.settings = settings;
    requestPicture();
  };
  el.addEventListener('input', () => {
    if (!typed || (el.type === 'number' && el.value !== '' && el.validity.valid)) apply();
  });
  if (typed) el.addEventListener('change', apply);
}

// ---- the picture ------------------------------------------------------------------
// One computation at a time; while it runs, newer requests (a drag's positions, a
// slider's values) wait, and only the newest of them is computed next.
let computing = false;
let wanted = false;
let pendingMove = null;
let pendingSince = null; // when the oldest input the next frame answers came in
let pendingNewest = null; // and the newest, whose position the frame shows
let settingsRefusal = null; // the message shown for settings the module refused

function requestPicture(move = null, since = null) {
  wanted = true;
  if (move) pendingMove = move;
  if (since !== null && pendingSince === null) pendingSince = since;
  if (since !== null) pendingNewest = since;
  if (!computing) pump();
}

async function pump() {
  computing = true;
  const busy = setTimeout(() => ($('busy').hidden = false), 200);
  while (wanted) {
    wanted = false;
    const move = pendingMove;
    const since = pendingSince;
    const newest = pendingNewest;
    pendingMove = null;
    pendingSince = null;
    pendingNewest = null;
    const args = toArguments(state.settings);
    if (args === null) {
      showMessage(T.badFragment(T.badSettingValue('\\n')));
      break;
    }
    const options = args !== state.appliedOptions ? args : undefined;
    const reply = await call('render', { options, move });
    if (reply.error !== undefined && !reply.rgba) {
      showMessage(reply.options ? T.badSettingValue(reply.error) : T.moduleFailed + reply.error);
      settingsRefusal = reply.options ? $('message-text').textContent : null;
      continue;
    }
    // Settings taken again: a refusal of earlier ones is over.
    if (settingsRefusal !== null && $('message-text').textContent === settingsRefusal) clearMessage();
    settingsRefusal = null;
    state.appliedOptions = args;
    if (reply.shared) stats.sharedPictures++;
    paint(reply);
    if (since !== null) {
      // Measured when the frame is on the screen.
      requestAnimationFrame(() => {
        const now = performance.now();
        stats.frames.push(now - since);
        stats.framesFromNewest.push(now - newest);
      });
      stats.workerFrames.push(reply.workerMs);
    }
    if (!dragging) writeFragment();
  }
  clearTimeout(busy);
  $('busy').hidden = true;
  computing = false;
}

// Resolves once nothing is computed, waited for or asked of the worker (for the
// tests, and before a download).
function idle() {
  return new Promise((resolve) => {
    const check = () => (computing || wanted || waiting.size ? setTimeout(check, 10) : resolve());
    check();
  });
}

// The object list: only the lines that changed are replaced (a drag changes one, and
// rebuilding hundreds of them in every frame took the page's processor time from the
// computation).
function showMemo(lines) {
  const memo = $('memo');
  const options = memo.options;
  while (options.length > lines.length) options[options.length - 1].remove();
  for (let i = 0; i < lines.length; ++i) {
    const text = T.memoLine(lines[i]);
    if (i >= options.length) memo.add(new Option(text, String(i)));
    else if (options[i].textContent !== text) options[i].textContent = text;
  }
}

let lastInfo = null;
function paint({ rgba, info }) {
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba), 500, 500), 0, 0);
  // The canvas has its own copy now; the worker copies the next picture into these.
  worker.postMessage({ op: 'spare', buffer: rgba }, [rgba]);
  // Names in the browser's own text: lime, the box's top-left corner at the marker's
  // name position, as the windows draw them.
  if (info.names.length) {
    context.save();
    context.fillStyle = '#00ff00';
    context.font = '12px "DejaVu Sans", "Liberation Sans", sans-serif';
    context.textBaseline = 'top';
    for (const n of info.names) context.fillText(n.text, n.x, n.y);
    context.restore();
  }
  if (stats.firstPicture === null && state.bytes) stats.firstPicture = performance.now();
  lastInfo = info;
  state.count = info.count;
  if (info.error) showMessage(info.error);
  $('mnoz').max = String(info.mnozMax);
  if (state.settings.mnoz !== 'max') $('mnoz').value = state.settings.mnoz;
  else $('mnoz').value = String(info.mnoz);
  showValues();
  showMemo(info.memo);
  const showingError = !$('message').hidden && !$('message').classList.contains('info');
  if (!info.count && !showingError) showMessage(T.noObjects, true);
  else if (info.count && $('message-text').textContent === T.noObjects) clearMessage();
  $('undo').disabled = state.undo.length === 0;
  $('redo').disabled = state.redo.length === 0;
}

// ---- the address ----------------------------------------------------------------
// `always`: even where the address was left as it came (a broken one, kept for
// mending), so that a copied address holds what the page shows.
function writeFragment(always = false) {
  const fragment = makeFragment(state.bytes, state.settings);
  if (fragment === state.writtenFragment && (!always || fragment === location.hash.slice(1))) return;
  state.writtenFragment = fragment;
  history.replaceState(null, '', fragment ? '#' + fragment : location.pathname + location.search);
}

// Applies the address's objects and settings; a broken one changes nothing. Whether
// it was applied; `atStart`: the page has shown nothing yet.
async function readFragment(atStart = false) {
  const fragment = location.hash.slice(1);
  if (fragment === state.writtenFragment) return true;
  const broken = (why) => {
    // The parser's messages end without a full stop; the page's sentence goes on.
    if (!/[.!?]\s*$/.test(why)) why += '.';
    showMessage(atStart ? T.badFragmentAtStart(why) : T.badFragment(why));
    return false;
  };
  const parsed = parseFragment(fragment);
  if (parsed.error) {
    const [key, arg] = parsed.error;
    return broken(T[key] instanceof Function ? T[key](arg) : T[key]);
  }
  const args = toArguments(parsed.settings);
  // The settings are checked by zorvane-render's parser before anything changes; the
  // module takes the page's own settings again with the next picture.
  if (args === null) return broken(T.badSettingValue('\\n'));
  state.appliedOptions = null;
  const checked = await call('options', { options: args });
  if (checked.error !== undefined) return broken(T.badSettingValue(checked.error));
  if (parsed.bytes) {
    const loaded = await call('load', { bytes: parsed.bytes.slice() });
    if (loaded.error !== undefined) return broken(loaded.error);
    state.bytes = parsed.bytes;
    state.cleanBytes = parsed.bytes;
    showExample('');
    state.fileName = '';
    state.undo = [];
    state.redo = [];
  }
  state.settings = parsed.settings;
  controlsFromSettings(state.settings);
  state.writtenFragment = fragment;
  clearMessage();
  requestPicture();
  return true;
}
window.addEventListener('hashchange', () => readFragment());

// ---- loading files ----------------------------------------------------------------
// `example`: one of the list's, which the list then shows.
async function loadBytes(bytes, name, example = false) {
  if (!(await maySave())) return false;
  const loaded = await call('load', { bytes: bytes.slice() });
  if (loaded.error !== undefined) {
    showMessage(T.badFile(name, loaded.error));
    return false;
  }
  clearMessage();
  state.bytes = bytes;
  state.cleanBytes = bytes;
  state.fileName = name;
  state.undo = [];
  state.redo = [];
  showExample(example ? name : '');
  requestPicture();
  return true;
}
// The examples' list names the example shown, or none.
let shownExample = '';
function showExample(name) {
  $('examples').value = name;
  shownExample = name;
}

// ---- unsaved edits ----------------------------------------------------------------
function sameBytes(a, b) {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}
// As the windows ask before other objects replace edited ones: "Zachowaj" downloads
// the objects file first, "Odrzuć" goes on without it, "Anuluj" (or Esc) keeps
// everything as it is. Whether to go on.
const saveDialog = $('save-dialog');
function maySave() {
  if (sameBytes(state.bytes, state.cleanBytes)) return Promise.resolve(true);
  return new Promise((resolve) => {
    saveDialog.returnValue = 'cancel';
    saveDialog.addEventListener(
      'close',
      async () => {
        const answer = saveDialog.returnValue;
        resolve(answer === 'save' ? await saveObjects() : answer === 'discard');
      },
      { once: true },
    );
    saveDialog.showModal();
  });
}

async function loadFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch {
    showMessage(T.badFile(file.name, T.readFailed));
    return;
  }
  await loadBytes(bytes, file.name);
}

$('open').onclick = () => $('file').click();
$('file').onchange = async () => {
  const file = $('file').files[0];
  $('file').value = '';
  if (file) await loadFile(file);
};
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', async (e) => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  const file = e.dataTransfer.files[0];
  if (file) await loadFile(file);
});
$('examples').onchange = async () => {
  const name = $('examples').value;
  if (!name) return;
  let loaded = false;
  try {
    const response = await fetch(new URL('examples/' + name, import.meta.url));
    if (!response.ok) throw new Error(response.statusText);
    loaded = await loadBytes(new Uint8Array(await response.arrayBuffer()), name, true);
  } catch {
    showMessage(T.badFile(name, T.readFailed));
  }
  // Not loaded (edits kept, a failure): the list goes back to what the page shows.
  if (!loaded) showExample(shownExample);
};

// ---- editing ------------------------------------------------------------------------
async function currentBytes() {
  return (await call('objectsFile')).bytes;
}

// After an edit the module has made: one undo step back to `before`.
async function edited(before) {
  state.undo.push(before);
  state.redo = [];
  state.bytes = await currentBytes();
  requestPicture();
}

async function restore(from, to) {
  if (!from.length) return;
  to.push(state.bytes);
  state.bytes = from.pop();
  await call('load', { bytes: state.bytes.slice() });
  requestPicture();
}
$('undo').onclick = () => restore(state.undo, state.redo);
$('redo').onclick = () => restore(state.redo, state.undo);
document.addEventListener('keydown', (e) => {
  if (grab && e.key === 'Escape') grab.cancelled = true;
  if (dragging && e.key === 'Escape') {
    cancelDrag();
    return;
  }
  if (!(e.ctrlKey || e.metaKey) || e.target instanceof HTMLInputElement) return;
  const key = e.key.toLowerCase();
  if (key === 'z' && !e.shiftKey) restore(state.undo, state.redo);
  else if ((key === 'z' && e.shiftKey) || key === 'y') restore(state.redo, state.undo);
  else return;
  e.preventDefault();
});

// The "Obiekt" dialog: the module checks the fields as the windows' dialog does and
// says why it cannot take them; the dialog stays open until it can, or is cancelled.
const dialog = $('object-dialog');
let dialogIndex = -1;
function openDialog(index, object) {
  dialogIndex = index;
  $('object-name').value = object.name;
  $('object-x').value = object.x;
  $('object-y').value = object.y;
  $('object-c').value = object.c;
  $('object-problem').hidden = true;
  dialog.showModal();
  $('object-name').select();
}
$('object-ok').onclick = async (e) => {
  e.preventDefault();
  const before = state.bytes;
  const reply = await call('setObject', {
    index: dialogIndex,
    name: $('object-name').value,
    x: $('object-x').value,
    y: $('object-y').value,
    c: $('object-c').value,
  });
  if (reply.error !== undefined) {
    $('object-problem').textContent = T.objectProblem(reply.error);
    $('object-problem').hidden = false;
    return;
  }
  dialog.close();
  await edited(before);
};
$('object-cancel').onclick = (e) => {
  e.preventDefault();
  dialog.close();
};

function addAt(x, y) {
  openDialog(-1, { name: `obiekt ${state.count + 1}`, x: String(x), y: String(y), c: '10' });
}
async function editAt(index) {
  const { object } = await call('object', { index });
  if (object) openDialog(index, object);
}
async function removeAt(index) {
  if (index < 0 || index >= state.count) return;
  const before = state.bytes;
  await call('remove', { index });
  await edited(before);
}
$('add').onclick = () => addAt(250, 250);
$('edit-selected').onclick = () => editAt($('memo').selectedIndex);
$('remove-selected').onclick = () => removeAt($('memo').selectedIndex);
$('memo').ondblclick = () => editAt($('memo').selectedIndex);

// The picture's menu (right button): add at the cell, edit or delete the object there.
const menu = $('menu');
let menuCell = null;
let menuIndex = -1;
canvas.addEventListener('contextmenu', async (e) => {
  e.preventDefault();
  menuCell = cellOf(e);
  menuIndex = (await call('objectAt', menuCell)).index;
  $('menu-edit').hidden = menuIndex < 0;
  $('menu-remove').hidden = menuIndex < 0;
  menu.style.left = e.clientX + 'px';
  menu.style.top = e.clientY + 'px';
  menu.hidden = false;
  $('menu-add').focus();
});
document.addEventListener('pointerdown', (e) => {
  if (!menu.contains(e.target)) menu.hidden = true;
});
menu.addEventListener('keydown', (e) => {
  if (e.key === 'Escape') menu.hidden = true;
});
$('menu-add').onclick = () => {
  menu.hidden = true;
  addAt(menuCell.x, menuCell.y);
};
$('menu-edit').onclick = () => {
  menu.hidden = true;
  editAt(menuIndex);
};
$('menu-remove').onclick = () => {
  menu.hidden = true;
  removeAt(menuIndex);
};

// ---- the pointer: readout and drag ------------------------------------------------
// The picture's pixel under the pointer, held to the picture (a drag goes on outside).
function cellOf(e) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor(((e.clientX - box.left) * 500) / box.width);
  const y = Math.floor(((e.clientY - box.top) * 500) / box.height);
  return { x: Math.min(499, Math.max(0, x)), y: Math.min(499, Math.max(0, y)) };
}

let readoutBusy = false;
let readoutNext = null;
async function readout(cell) {
  readoutNext = cell;
  if (readoutBusy) return;
  readoutBusy = true;
  while (readoutNext) {
    const c = readoutNext;
    readoutNext = null;
    const reply = await call('readout', { x: c.x + 0.5, y: c.y + 0.5, decimals: kDecimals, separator });
    $('readout').textContent = reply.caption || '\u00a0';
  }
  readoutBusy = false;
}

let dragging = null; // { index, before, original: {x, y}, moved }
let hoverBusy = false;
// The pointer (mouse, pen, finger) that pressed on the picture, until its release; a
// second finger meanwhile does nothing.
let holder = null;
const holds = (e) => e.pointerId === holder;
// While the module names the object under the press, the moves and the release that
// come are kept, so that a quick drag is not lost.
let grab = null; // { last: the newest move, released, cancelled }
canvas.addEventListener('pointerdown', async (e) => {
  if (e.button !== 0 || (holder !== null && !holds(e))) return;
  // The same pointer pressing again: its release went past the page.
  if (dragging) finishDrag();
  const cell = cellOf(e);
  holder = e.pointerId;
  try {
    canvas.setPointerCapture(e.pointerId);
  } catch {
    // Not an active pointer (the press is already over): its moves still come here.
  }
  const waiting = (grab = { last: null, released: false, cancelled: false });
  const { index } = await call('objectAt', cell);
  const { object } = index < 0 ? {} : await call('object', { index });
  if (grab !== waiting) return; // a newer press of the same pointer took over
  grab = null;
  if (waiting.released || waiting.cancelled) holder = null;
  // Released unmoved before the module answered: a click, not a drag.
  if (index < 0 || waiting.cancelled || (waiting.released && !waiting.last)) return;
  dragging = { index, before: state.bytes, original: { x: Number(object.x), y: Number(object.y) }, moved: false };
  canvas.classList.add('grabbing');
  if (waiting.last) dragTo(waiting.last);
  if (waiting.released) finishDrag();
});
// A drag's positions as they come: pointerrawupdate (where the browser has it) is not
// held back to the next frame as pointermove is, so the computation starts up to a
// frame sooner.
const rawUpdates = 'onpointerrawupdate' in window;
function dragTo(e) {
  stats.inputDelays.push(performance.now() - e.timeStamp);
  const cell = cellOf(e);
  dragging.moved = true;
  requestPicture({ index: dragging.index, x: cell.x, y: cell.y }, e.timeStamp);
}
function dragMove(e) {
  if (!holds(e)) return;
  // A mouse with its button up: the release went past the page.
  if (e.pointerType === 'mouse' && !(e.buttons & 1)) released(e);
  else if (dragging) dragTo(e);
  else if (grab) grab.last = e;
}
if (rawUpdates) canvas.addEventListener('pointerrawupdate', dragMove);
canvas.addEventListener('pointermove', async (e) => {
  if (holder !== null) {
    if (!rawUpdates) dragMove(e);
    return;
  }
  const cell = cellOf(e);
  readout(cell);
  if (!hoverBusy) {
    hoverBusy = true;
    const { index } = await call('objectAt', cell);
    canvas.classList.toggle('can-grab', index >= 0);
    hoverBusy = false;
  }
});
function released(e) {
  if (!holds(e)) return;
  if (grab) {
    grab.released = true;
    return;
  }
  holder = null;
  if (dragging) finishDrag();
}
canvas.addEventListener('pointerup', released);
async function finishDrag() {
  const drag = dragging;
  dragging = null;
  canvas.classList.remove('grabbing');
  if (!drag.moved) return;
  await idle();
  await edited(drag.before);
}
function cancelDrag() {
  const drag = dragging;
  dragging = null;
  canvas.classList.remove('grabbing');
  requestPicture({ index: drag.index, x: drag.original.x, y: drag.original.y });
}
// The browser took the pointer away (a touch it turned into a gesture, a lost
// capture): no release will come, so the drag ends as Esc ends it, rather than the
// object going on following a pointer with no button down. After a release the drag
// has already ended when the capture goes.
function pointerTaken(e) {
  if (!holds(e)) return;
  if (grab) {
    if (!grab.released) grab.cancelled = true;
    return;
  }
  holder = null;
  if (dragging) cancelDrag();
}
canvas.addEventListener('pointercancel', pointerTaken);
canvas.addEventListener('lostpointercapture', pointerTaken);

// ---- saving -----------------------------------------------------------------------
function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}
function baseName() {
  return (state.fileName || 'obiekty.txt').replace(/\.[^.]*$/, '') || 'obiekty';
}
// Whether the file went to the browser's downloads.
async function save(make) {
  try {
    await idle();
    await make();
    return true;
  } catch (e) {
    showMessage(T.saveFailed(e && e.message ? e.message : String(e)));
    return false;
  }
}
function fromWorker(reply) {
  if (reply.failed || !reply.bytes) throw new Error(reply.error || '?');
  return reply.bytes;
}
async function saveObjects() {
  const bytes = state.bytes;
  const saved = await save(async () =>
    download(new Blob([fromWorker(await call('objectsFile'))]), state.fileName || 'obiekty.txt'));
  if (saved) state.cleanBytes = bytes;
  return saved;
}
$('save-objects').onclick = saveObjects;
$('save-npy').onclick = () =>
  save(async () => download(new Blob([fromWorker(await call('npy'))]), baseName() + '.npy'));
$('save-svg').onclick = () =>
  save(async () =>
    download(new Blob([fromWorker(await call('svg'))], { type: 'image/svg+xml' }), baseName() + '.svg'));
// The picture as shown, names and all, encoded as zorvane-render encodes its PNG.
$('save-png').onclick = () =>
  save(async () => {
    const rgba = context.getImageData(0, 0, 500, 500).data.buffer;
    download(new Blob([fromWorker(await call('png', { rgba }, [rgba]))], { type: 'image/png' }), baseName() + '.png');
  });
$('copy-link').onclick = async () => {
  writeFragment(true);
  try {
    await navigator.clipboard.writeText(location.href);
    showMessage(T.copied, true);
  } catch {
    showMessage(T.copyFailed);
  }
};

// ---- start ------------------------------------------------------------------------
// The sliders' and spin boxes' ranges are the windows' own (the module's table).
const { ranges, defaults } = await call('ranges');
useDefaults(defaults || {});
state.settings = defaultSettings();
for (const [name, [minimum, maximum]] of Object.entries(ranges || {})) {
  const input = $(name);
  if (input) {
    input.min = String(minimum);
    input.max = String(maximum);
  }
}
controlsFromSettings(state.settings);
// A broken address at the start: the page without objects, and the address left as
// it came, for the person to mend.
if (!(location.hash.length > 1 && (await readFragment(true)))) {
  if (location.hash.length > 1) state.writtenFragment = makeFragment(null, state.settings);
  requestPicture();
}
window.zorvaneIdle = idle;
