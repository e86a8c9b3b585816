// The page's computations, off the page's thread: the WebAssembly module (the
// libraries and their bridge) lives here, and requests are answered in the order
// they came. Pixels and files go back as transferred buffers.
import createZorvane from './zorvane.js';

const ready = createZorvane();
const decoder = new TextDecoder();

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

function render(M) {
  const pixels = M._zw_render();
  const size = 500 * 500 * 4;
  const rgba = M.HEAPU8.slice(pixels, pixels + size).buffer;
  return { result: { rgba, info: JSON.parse(text(M)) }, transfer: [rgba] };
}

// The SVG's field image as PNG bytes, from the module's pixels by the browser's
// encoder.
async function fieldImagePng(M) {
  const pointer = M._zw_field_image();
  const pixels = new Uint8ClampedArray(M.HEAPU8.slice(pointer, pointer + 500 * 500 * 4).buffer);
  const canvas = new OffscreenCanvas(500, 500);
  canvas.getContext('2d').putImageData(new ImageData(pixels, 500, 500), 0, 0);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  return new Uint8Array(await blob.arrayBuffer());
}

const handlers = {
  // { bytes } -> { ok } or { error }: the objects file's reader.
  load(M, { bytes }) {
    const failed = withBytes(M, bytes, (p, n) => M._zw_load(p, n));
    return { result: failed ? { error: text(M) } : { ok: true } };
  },
  // { options, move } -> the picture: the settings (zorvane-render's arguments),
  // then a drag's position, then the computation and the drawing.
  render(M, { options, move }) {
    if (options !== undefined) {
      const failed = M.ccall('zw_options', 'number', ['string'], [options]);
      if (failed) return { result: { error: text(M), options: true } };
    }
    if (move) M._zw_move(move.index, move.x, move.y);
    return render(M);
  },
  // { options } -> { ok } or { error }: zorvane-render's parser on the settings.
  options(M, { options }) {
    const failed = M.ccall('zw_options', 'number', ['string'], [options]);
    return { result: failed ? { error: text(M) } : { ok: true } };
  },
  readout(M, { x, y, decimals, separator }) {
    return { result: { caption: M.UTF8ToString(M.ccall('zw_readout', 'number', ['number', 'number', 'number', 'string'], [x, y, decimals, separator])) } };
  },
  ranges(M) {
    return { result: { ranges: JSON.parse(M.UTF8ToString(M._zw_ranges())) } };
  },
  objectAt(M, { x, y }) {
    return { result: { index: M._zw_object_at(x, y) } };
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
  async svg(M) {
    const png = await fieldImagePng(M);
    withBytes(M, png, (p, n) => M._zw_svg(p, n));
    const bytes = textBytes(M);
    return { result: { bytes }, transfer: [bytes.buffer] };
  },
};

// One request at a time, in order: an asynchronous one (the SVG) holds the later ones.
let queue = Promise.resolve();
self.onmessage = (event) => {
  const { id, op, ...args } = event.data;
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
