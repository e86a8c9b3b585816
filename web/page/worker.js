// The page's computations, off the page's thread: the WebAssembly module (the
// libraries and their bridge) lives here, and requests are answered in the order
// they came. Pixels and files go back as transferred buffers.
import createZorvane from './zorvane.js';

const ready = createZorvane();
const decoder = new TextDecoder();

// The machine's second core: a large computation's upper columns go to a second
// worker with its own module (workers share no memory here: the page is plain static
// files), and come back as a transferred buffer. The page's worker starts it; it
// answers only `columns`. Until it is ready, or if it fails, this worker computes alone.
const isHelper = self.name === 'zorvane-columns';
let helper = null;
let helperReady = false;
const helperWaiting = new Map();
let helperNextId = 1;
// Started after the first picture, so that its module's compilation does not slow the
// page's start on a busy machine.
function startHelper() {
  if (isHelper || helper || typeof Worker !== 'function') return;
  try {
    helper = new Worker(new URL('./worker.js', import.meta.url), { type: 'module', name: 'zorvane-columns' });
  } catch {
    return;
  }
  helper.onmessage = (event) => {
    const { id, ...reply } = event.data;
    if (id === 0) {
      helperReady = !reply.failed;
      return;
    }
    const resolve = helperWaiting.get(id);
    helperWaiting.delete(id);
    resolve(reply);
  };
  helper.onerror = () => {
    helperReady = false;
    for (const resolve of helperWaiting.values()) resolve({ failed: true });
    helperWaiting.clear();
  };
  helper.postMessage({ id: 0, op: 'ping' });
}
function askHelper(args, transfer) {
  return new Promise((resolve) => {
    const id = helperNextId++;
    helperWaiting.set(id, resolve);
    helper.postMessage({ id, op: 'columns', ...args }, transfer);
  });
}

// Shares the coming picture's computation with the helper when it is large: this
// worker computes the lower columns while the helper computes the upper, and the
// picture then takes both (the module checks they are for its objects and window).
// True when the helper took part.
async function shareComputation(M) {
  if (!helperReady) return false;
  const split = M._zw_split_column();
  if (split < 0) return false;
  M._zw_field_objects();
  const objects = textBytes(M).buffer;
  const asked = askHelper({ objects, first: split, last: M._zw_grid_size() - 1 }, [objects]);
  M._zw_compute_ahead(0, split - 1);
  const reply = await asked;
  if (reply.failed || !reply.cells) return false;
  const cells = new Uint8Array(reply.cells);
  const extremes = new Uint8Array(reply.extremes);
  const pointer = M._malloc(cells.length + extremes.length);
  M.HEAPU8.set(cells, pointer);
  M.HEAPU8.set(extremes, pointer + cells.length);
  M._zw_take_ahead(reply.first, reply.last, pointer, pointer + cells.length);
  M._free(pointer);
  return true;
}

// The bridge's last text (zw_text, zw_size) as bytes or as a string.
function textBytes(M) {
  const pointer = M._zw_text();
  return M.HEAPU8.slice(pointer, pointer + M._zw_size());
}
function text(M) {
  return decoder.decode(textBytes(M));
}

function withBytes(M, bytes, use) {
  const pointer = M._malloc(Math.max(1, bytes.length));
  M.HEAPU8.set(bytes, pointer);
  try {
    return use(pointer, bytes.length);
  } finally {
    M._free(pointer);
  }
}

// The page hands each picture's pixels back once it has painted them, and the next
// picture is copied into that buffer: a fresh megabyte for every frame of a drag
// took about a millisecond of the worker's part.
const spareBuffers = [];
function render(M) {
  const pixels = M._zw_render();
  const size = M._zw_picture_size() * M._zw_picture_size() * 4;
  const spare = spareBuffers.pop();
  const rgba = spare && spare.byteLength === size ? spare : new ArrayBuffer(size);
  new Uint8Array(rgba).set(M.HEAPU8.subarray(pixels, pixels + size));
  return { result: { rgba, info: JSON.parse(text(M)) }, transfer: [rgba] };
}

const handlers = {
  // { bytes } -> { ok, empty } or { error }: the objects file's reader; `empty`: it
  // gave no objects.
  load(M, { bytes }) {
    const failed = withBytes(M, bytes, (p, n) => M._zw_load(p, n));
    if (failed) return { result: { error: text(M) } };
    M._zw_object(0);
    return { result: { ok: true, empty: text(M) === 'null' } };
  },
  // The colour legends of the settings' scheme: two 80 x 80 RGBA images.
  legends(M) {
    const at = M._zw_legends();
    const rgba = M.HEAPU8.slice(at, at + 2 * 80 * 80 * 4).buffer;
    return { result: { rgba }, transfer: [rgba] };
  },
  // The ready examples with their titles and descriptions in both languages.
  examples(M) {
    return { result: { examples: JSON.parse(M.UTF8ToString(M._zw_examples())) } };
  },
  // { file } (a picked or dropped File) -> its bytes, read here rather than on the
  // page's thread, and then as `load` answers; { unread } when it cannot be read.
  async read(M, { file }) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      return { result: { unread: true } };
    }
    const { result } = handlers.load(M, { bytes });
    return { result: { ...result, bytes }, transfer: [bytes.buffer] };
  },
  // { options, move } -> the picture: the settings (zorvane-render's arguments),
  // then a drag's position, then the computation and the drawing.
  async render(M, { options, move }) {
    if (options !== undefined) {
      const failed = M.ccall('zw_options', 'number', ['string'], [options]);
      if (failed) return { result: { error: text(M), options: true } };
    }
    if (move && move.cell) M._zw_move_cell(move.index, move.x, move.y);
    else if (move) M._zw_move(move.index, move.x, move.y);
    const started = performance.now();
    const shared = await shareComputation(M);
    const picture = render(M);
    picture.result.shared = shared;
    picture.result.workerMs = performance.now() - started;
    setTimeout(startHelper, 0);
    return picture;
  },
  // The helper's part of a computation: columns first..last for the window and the
  // objects (zw_field_objects' doubles), sent back as transferred buffers.
  columns(M, { objects, first, last }) {
    const result = withBytes(M, new Uint8Array(objects), (p) => {
      const view = M._zw_columns_for(p, objects.byteLength / 8, first, last) >> 2;
      const [from, to, cellsAt, extremesAt] = M.HEAP32.subarray(view, view + 4);
      if (from > to) return { failed: true };
      const count = to - from + 1;
      const cells = M.HEAPU8.slice(cellsAt, cellsAt + count * M._zw_column_bytes()).buffer;
      const extremes = M.HEAPU8.slice(extremesAt, extremesAt + count * 2 * 4).buffer;
      return { first: from, last: to, cells, extremes };
    });
    return { result, transfer: result.failed ? [] : [result.cells, result.extremes] };
  },
  ping() {
    return { result: { ok: true } };
  },
  // { options } -> { ok } or { error }: zorvane-render's parser on the settings.
  options(M, { options }) {
    const failed = M.ccall('zw_options', 'number', ['string'], [options]);
    return { result: failed ? { error: text(M) } : { ok: true } };
  },
  readout(M, { x, y, decimals, separator }) {
    return { result: { caption: M.UTF8ToString(M.ccall('zw_readout', 'number', ['number', 'number', 'number', 'string'], [x, y, decimals, separator])) } };
  },
  // The table of settings: each one's key, kind, range, default, label and hint.
  settings(M) {
    return { result: JSON.parse(M.UTF8ToString(M._zw_settings())) };
  },
  // The object nearest to (x, y) within `radius` cells (a finger's reach), or -1.
  nearest(M, { x, y, radius }) {
    let best = -1;
    let bestDistance = radius * radius;
    for (let i = 0; ; ++i) {
      M._zw_object(i);
      const object = JSON.parse(text(M));
      if (!object) break;
      const d = (Number(object.x) - x) ** 2 + (Number(object.y) - y) ** 2;
      if (d <= bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    return { result: { index: best } };
  },
  // { x, y } (a point of the picture) -> { index (-1: none), cell: the picture's
  // pixel there, held to the picture }.
  objectAt(M, { x, y }) {
    return { result: { index: M._zw_object_at(x, y), cell: { x: M._zw_pointer_pixel(x), y: M._zw_pointer_pixel(y) } } };
  },
  object(M, { index }) {
    M._zw_object(index);
    return { result: { object: JSON.parse(text(M)) } };
  },
  setObject(M, { index, name, x, y, c }) {
    const failed = M.ccall('zw_set_object', 'number', ['number', 'string', 'string', 'string', 'string'], [index, name, x, y, c]);
    return { result: failed ? { error: text(M) } : { ok: true } };
  },
  remove(M, { index }) {
    M._zw_remove(index);
    return { result: { ok: true } };
  },
  // A move of object `index` shown as it goes (a drag, a held arrow key): begun, its
  // positions with the pictures (render's `move`: a point, or with `cell` the cell as
  // given), ended as one step of the history or put back.
  beginMove(M, { index }) {
    M._zw_begin_move(index);
    return { result: { ok: true } };
  },
  endMove(M, { keep }) {
    return { result: { changed: M._zw_end_move(keep ? 1 : 0) !== 0 } };
  },
  undo(M) {
    return { result: { changed: M._zw_undo() !== 0 } };
  },
  redo(M) {
    return { result: { changed: M._zw_redo() !== 0 } };
  },
  modified(M) {
    return { result: { modified: M._zw_modified() !== 0 } };
  },
  saved(M) {
    M._zw_saved();
    return { result: { modified: M._zw_modified() !== 0 } };
  },
  // The objects as they were before the last file read, their history with them.
  takeBack(M) {
    M._zw_take_back();
    return { result: { ok: true } };
  },
  sizes(M) {
    return { result: { picture: M._zw_picture_size() } };
  },
  objectsFile(M) {
    M._zw_objects_file();
    const bytes = textBytes(M);
    return { result: { bytes }, transfer: [bytes.buffer] };
  },
  npy(M) {
    M._zw_npy();
    const bytes = textBytes(M);
    return { result: { bytes }, transfer: [bytes.buffer] };
  },
  svg(M) {
    M._zw_svg();
    const bytes = textBytes(M);
    return { result: { bytes }, transfer: [bytes.buffer] };
  },
  // { rgba } (the canvas's pixels) -> the PNG file, by zorvane-render's encoder.
  png(M, { rgba }) {
    withBytes(M, new Uint8Array(rgba), (p) => M._zw_png(p));
    const bytes = textBytes(M);
    return { result: { bytes }, transfer: [bytes.buffer] };
  },
};

// One request at a time, in order: an asynchronous one (a shared computation) holds
// the later ones.
let queue = Promise.resolve();
self.onmessage = (event) => {
  const { id, op, ...args } = event.data;
  // Not a request: nothing to answer, and no reason to wait for one being computed.
  if (op === 'spare') {
    if (spareBuffers.length < 2) spareBuffers.push(args.buffer);
    return;
  }
  queue = queue.then(async () => {
    try {
      const M = await ready;
      const { result, transfer = [] } = await handlers[op](M, args);
      self.postMessage({ id, ...result }, transfer);
    } catch (e) {
      self.postMessage({ id, error: String(e && e.message ? e.message : e), failed: true });
    }
  });
};
