// The page address's fragment: each setting under the name of the zorvane-render
// option that sets it and the objects file's bytes (base64url) with their check, e.g.
//   #check=49.8f1c0a2e&threads=1&field-lines=16&equipotentials=auto&objects=...
// Missing settings take zorvane-render's defaults. The values are read by
// zorvane-render's own option parser (in the module); this file only moves them
// between the address, the page's controls and that parser's argument list.

// The settings, in the fragment's order, from the module's table of settings
// (useSettings), before the page reads or writes an address: each with its `key`,
// `flag` (an option without a value: 1 in the fragment), `optional` (off unless
// given) and `default` (zorvane-render's, what a setting missing from the address
// takes).
let SETTINGS = [];
let defaults = {};
// zorvane-render's options that write files or print, and --layer (the page always
// shows the whole picture): not settings of the picture.
let NOT_SETTINGS = new Set();

export function useSettings({ settings, others }) {
  SETTINGS = settings.map((s) => ({ name: s.key, flag: s.flag, optional: s.optional }));
  defaults = Object.fromEntries(settings.map((s) => [s.key, s.default]));
  NOT_SETTINGS = new Set(others);
}

export function defaultSettings() {
  return { ...defaults };
}

export function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// null when the text is not base64url (padding allowed).
export function fromBase64Url(text) {
  const bare = text.replace(/=+$/, '');
  if (!/^[A-Za-z0-9_-]*$/.test(bare) || bare.length % 4 === 1) return null;
  const padded = bare.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - (bare.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// CRC-32 (IEEE, as zlib and PNG): a link's check of its objects part.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
export function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
// "length.crc" of the objects file's bytes.
const checkOf = (bytes) => `${bytes.length}.${crc32(bytes).toString(16).padStart(8, '0')}`;

// The fragment (without '#') for the objects' bytes (or null) and the settings; only
// settings that differ from their defaults are written, plus any the page does not
// know (another version's options), kept as they came. The objects' check comes
// first and the objects last, so that a link cut anywhere (as a wrapped mail cuts
// it) is known by its check.
// A value as the address shows it: escaped, but for the commas of "300,400" and
// "dots,names", which an address may hold as they are.
const escape = (value) => encodeURIComponent(value).replace(/%2C/g, ',');

// The objects compressed (DEFLATE, the browser's CompressionStream), and back; null
// where the browser cannot or the bytes are not DEFLATE.
async function through(bytes, stream) {
  try {
    return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
  } catch {
    return null;
  }
}
const deflate = (bytes) => (typeof CompressionStream === 'function' ? through(bytes, new CompressionStream('deflate-raw')) : null);
const inflate = (bytes) => (typeof DecompressionStream === 'function' ? through(bytes, new DecompressionStream('deflate-raw')) : null);
// The last objects compressed: a drag's frames write the same objects many times.
let lastDeflated = { bytes: null, text: null };
// The objects part: compressed where that saves a quarter of it (a class's setup then
// fits a QR code), else as the bytes are.
async function objectsPart(bytes) {
  const plain = 'objects=' + toBase64Url(bytes);
  if (lastDeflated.bytes !== bytes) {
    const packed = bytes.length > 64 ? await deflate(bytes) : null;
    lastDeflated = { bytes, text: packed ? 'objects-deflate=' + toBase64Url(packed) : null };
  }
  const packed = lastDeflated.text;
  return packed && packed.length * 4 <= plain.length * 3 ? packed : plain;
}

export async function makeFragment(bytes, settings) {
  const parts = [];
  if (bytes) parts.push('check=' + checkOf(bytes));
  for (const s of SETTINGS) {
    const value = settings[s.name];
    if (value !== undefined && value !== defaults[s.name]) parts.push(s.name + '=' + escape(value));
  }
  for (const [name, value] of Object.entries(settings)) {
    if (!SETTINGS.some((s) => s.name === name)) parts.push(escape(name) + '=' + escape(value));
  }
  if (bytes) parts.push(await objectsPart(bytes));
  return parts.join('&');
}

// { bytes (Uint8Array or null), settings, dropped } or { error } naming what is wrong
// with the objects part, as a key of the page's texts and its argument. `dropped`:
// the settings left out, each { name, value, why } with `why` a key of the page's
// texts; the others are taken.
export async function parseFragment(fragment) {
  const text = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  const settings = defaultSettings();
  const dropped = [];
  let bytes = null;
  let check = null;
  for (const part of text.split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const decoded = (text) => {
      try {
        return decodeURIComponent(text);
      } catch {
        return null; // a '%' not followed by an escape
      }
    };
    const rawName = equals < 0 ? part : part.slice(0, equals);
    const rawValue = equals < 0 ? '' : part.slice(equals + 1);
    const name = decoded(rawName);
    if (name === null) {
      dropped.push({ name: rawName, value: rawValue, why: 'unknownSetting' });
      continue;
    }
    const value = decoded(rawValue);
    if (name === 'objects' || name === 'objects-deflate' || name === 'check') {
      if (value === null) return { error: ['badObjectsPart'] };
      if (name === 'check') {
        check = value;
        continue;
      }
      bytes = fromBase64Url(value);
      if (bytes !== null && name === 'objects-deflate') bytes = await inflate(bytes);
      if (bytes === null) bytes = false;
      continue;
    }
    if (value === null) {
      dropped.push({ name, value: rawValue, why: 'badEscape' });
      continue;
    }
    if (NOT_SETTINGS.has(name) || !/^[a-z][a-z0-9-]*$/.test(name)) {
      dropped.push({ name, value, why: 'unknownSetting' });
      continue;
    }
    const known = SETTINGS.find((s) => s.name === name);
    if (known && known.flag && value !== '0' && value !== '1') {
      dropped.push({ name, value, why: 'badFlag' });
      continue;
    }
    settings[name] = value;
  }
  // A check without its objects, or objects that are not what it counted: cut.
  if (check !== null) {
    const [length] = check.split('.');
    if (!bytes || checkOf(bytes) !== check) return { error: ['cutLink', [bytes ? bytes.length : 0, Number(length) || 0]] };
  }
  if (bytes === false) return { error: ['badObjectsPart'] };
  return { bytes, settings, dropped };
}

// zorvane-render's arguments for the settings, one a line, for the module's parser.
export function toArguments(settings) {
  const args = [];
  for (const [name, value] of Object.entries(settings)) {
    const known = SETTINGS.find((s) => s.name === name);
    if (known && known.flag) {
      if (value === '1') args.push('--' + name);
    } else if (!(known && known.optional && value === '')) {
      args.push('--' + name, value);
    }
  }
  // A line break inside a value would split it into two arguments.
  if (args.some((a) => a.includes('\n'))) return null;
  return args.join('\n');
}
