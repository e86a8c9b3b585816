// Editing the objects: the "Obiekt" dialog, adding, editing, deleting, and the undo
// history of objects files.
import { $, T, state, showMessage } from './shared.js';
import { call } from './workerclient.js';
import { requestPicture } from './picture.js';

async function currentBytes() {
  return (await call('objectsFile')).bytes;
}

// After an edit the module has made: one undo step back to `before`.
export async function edited(before) {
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

export function addAt(x, y) {
  openDialog(-1, { name: T.newObject(state.count + 1), x: String(x), y: String(y), c: '10' });
}
export async function editAt(index) {
  const { object } = await call('object', { index });
  if (object) openDialog(index, object);
}
export async function removeAt(index) {
  if (index < 0 || index >= state.count) return;
  const before = state.bytes;
  await call('remove', { index });
  await edited(before);
}
$('add').onclick = () => addAt(250, 250);
// With nothing selected the buttons say why they do nothing.
const selected = () => {
  const index = $('memo').selectedIndex;
  if (index < 0) showMessage(T.nothingSelected, true);
  return index;
};
$('edit-selected').onclick = () => {
  const index = selected();
  if (index >= 0) editAt(index);
};
$('remove-selected').onclick = () => removeAt(selected());
$('memo').ondblclick = () => editAt($('memo').selectedIndex);
