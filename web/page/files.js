// Files: reading objects files (picked, dropped, the examples) after asking about
// unsaved edits, and the downloads.
import { $, T, language, state, showMessage, clearMessage } from './shared.js';
import { call } from './workerclient.js';
import { context, idle, onPictureShown, requestPicture } from './picture.js';

// No objects file is larger: 500 objects, each of four lines of at most 255 bytes
// and a line end, then "//End".
export const kLargestObjectsFile = 500 * 4 * 257 + 7;

// What the reader's message quotes of a line, cut short and with its control
// characters shown, so that a binary file's message stays one readable line.
function readable(why) {
  const quoted = /^'([\s\S]*)'( is not [^']*)$/.exec(why);
  const clean = (text) => text.replace(/[\u0000-\u001f\u007f]/g, '\ufffd');
  if (!quoted) return clean(why);
  const line = clean(quoted[1]);
  return `'${line.length > 40 ? line.slice(0, 40) + '…' : line}'${quoted[2]}`;
}
// What kind of text the bytes are not, where they are not text an objects file holds.
function notText(bytes) {
  const head = bytes.subarray(0, 4096);
  if ((head[0] === 0xff && head[1] === 0xfe) || (head[0] === 0xfe && head[1] === 0xff)) return 'utf16';
  let zeros = 0;
  for (const b of head) if (b === 0) zeros++;
  if (!zeros) return null;
  // UTF-16 text: every other byte of its Latin letters, digits and line ends is 0.
  return zeros * 3 >= head.length ? 'utf16' : 'binary';
}

// Reads `source` (a File, or an example's bytes) as the objects file `name`, after
// asking about unsaved edits; a file that cannot be one, or gives no objects while
// objects are shown (after a question), leaves the page as it was. `example`: one of
// the list's, which the list then shows.
async function loadBytes(source, name, example = false) {
  if (source instanceof Blob && source.size > kLargestObjectsFile) {
    showMessage(T.badFile(name, T.tooLarge(source.size, kLargestObjectsFile)));
    return false;
  }
  if (!(await maySave())) return false;
  const loaded = source instanceof Blob ? await call('read', { file: source }) : await call('load', { bytes: source.slice() });
  const bytes = source instanceof Blob ? loaded.bytes : source;
  if (loaded.unread) {
    showMessage(T.badFile(name, T.readFailed));
    return false;
  }
  const kind = (loaded.error !== undefined || loaded.empty) && bytes.length ? notText(bytes) : null;
  const refused = kind ? T.notObjectsFile[kind] : loaded.error !== undefined ? readable(loaded.error) : null;
  if (refused !== null || (loaded.empty && state.count > 0 && !(await replaceWithNone(name)))) {
    if (refused !== null) showMessage(T.badFile(name, refused));
    // The module read the file: it takes back the objects shown, their edits and
    // history with them.
    if (loaded.error === undefined) await call('takeBack');
    return false;
  }
  clearMessage();
  state.bytes = bytes;
  state.fileName = name;
  showExample(example ? name : '');
  requestPicture();
  return true;
}

// A file with no objects in place of the objects shown: asked first.
const emptyDialog = $('empty-dialog');
function replaceWithNone(name) {
  $('empty-question').textContent = T.emptyFile(name, state.count);
  return new Promise((resolve) => {
    emptyDialog.returnValue = 'keep';
    emptyDialog.addEventListener('close', () => resolve(emptyDialog.returnValue === 'replace'), { once: true });
    emptyDialog.showModal();
  });
}
// The examples' list names the example shown, or none; its description beside it.
let shownExample = '';
export function showExample(name) {
  $('examples').value = name;
  shownExample = name;
  const option = $('examples').selectedOptions[0];
  $('example-description').textContent = name && option ? option.title : '';
}
// The list from the module's catalogue: the titles in the page's language, each
// description as its hint.
const { examples } = await call('examples');
for (const example of examples) {
  const text = example[language] || example.en;
  const option = new Option(text.title, example.file);
  option.title = text.description;
  $('examples').append(option);
}

// ---- unsaved edits ----------------------------------------------------------------
// As the windows ask before other objects replace edited ones: "Zachowaj" downloads
// the objects file first, "Odrzuć" goes on without it, "Anuluj" (or Esc) keeps
// everything as it is. Whether to go on.
// The module's history says whether the objects hold edits that no file holds; each
// picture brings its word.
export const unsaved = () => state.modified;
const saveDialog = $('save-dialog');
export async function maySave() {
  if (!(await call('modified')).modified) return true;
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
  await loadBytes(file, file.name);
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
  return (state.fileName || T.fileName).replace(/\.[^.]*$/, '') || T.fileName.replace(/\.[^.]*$/, '');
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
  const saved = await save(async () => {
    download(new Blob([fromWorker(await call('objectsFile'))]), state.fileName || T.fileName);
    state.modified = (await call('saved')).modified;
  });
  showUnsaved();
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
    const rgba = context.getImageData(0, 0, context.canvas.width, context.canvas.height).data.buffer;
    download(new Blob([fromWorker(await call('png', { rgba }, [rgba]))], { type: 'image/png' }), baseName() + '.png');
  });

// The tab's title says when there are unsaved edits, and leaving the page then asks.
function showUnsaved() {
  document.title = unsaved() ? T.unsavedTitle : T.title;
}
onPictureShown(showUnsaved);
window.addEventListener('beforeunload', (e) => {
  if (unsaved()) e.preventDefault();
});
