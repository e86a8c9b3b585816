// Files: reading objects files (picked, dropped, the examples) after asking about
// unsaved edits, and the downloads.
import { $, T, state, showMessage, clearMessage } from './shared.js';
import { call } from './workerclient.js';
import { context, idle, requestPicture } from './picture.js';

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
export function showExample(name) {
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
