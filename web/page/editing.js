// Editing the objects: the "Obiekt" dialog, adding, editing, deleting, undo and redo.
// The edits and their history are the module's, as the windows' are: each edit is
// made there with its inverse kept, and undo and redo make them there.
import { $, T, state, showMessage } from './shared.js';
import { call } from './workerclient.js';
import { requestPicture } from './picture.js';

async function currentBytes() {
  return (await call('objectsFile')).bytes;
}

// After an edit the module has made: the objects file that the address holds, and
// the picture.
export async function edited() {
  state.bytes = await currentBytes();
  requestPicture();
}

async function step(op) {
  if ((await call(op)).changed) await edited();
}
$('undo').onclick = () => step('undo');
$('redo').onclick = () => step('redo');
document.addEventListener('keydown', (e) => {
  if (!(e.ctrlKey || e.metaKey) || e.target instanceof HTMLInputElement) return;
  const key = e.key.toLowerCase();
  if (key === 'z' && !e.shiftKey) step('undo');
  else if ((key === 'z' && e.shiftKey) || key === 'y') step('redo');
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
  await edited();
};
$('object-cancel').onclick = (e) => {
  e.preventDefault();
  dialog.close();
};

// At the cell (x, y), what the module proposes with each picture.
export function addAt(x, y) {
  if (!state.proposal) showMessage(T.objectProblem(state.proposalRefused));
  else openDialog(-1, { name: T.newObject(state.proposal.number), x: String(x), y: String(y), c: state.proposal.c });
}
export async function editAt(index) {
  const { object } = await call('object', { index });
  if (object) openDialog(index, object);
}
export async function removeAt(index) {
  if (index < 0 || index >= state.count) return;
  await call('remove', { index });
  await edited();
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
