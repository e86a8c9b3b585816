// The picture from the keyboard, with the windows' keys: N and P select the next and
// the previous object, the arrows move it a cell (with Shift ten), a held key's
// moves making one undo step; Enter edits it, Delete removes it, Insert adds an
// object at its cell (or the middle), Esc ends the selection. The selection is
// marked on the picture, and the readout and the picture's description follow it.
import { $, T, state } from './shared.js';
import { call } from './workerclient.js';
import { canvas, idle, onPictureShown, requestPicture } from './picture.js';
import { addAt, edited, editAt, removeAt } from './editing.js';
import { readout } from './pointer.js';

const kFarStep = 10;
const mark = $('selection');
const selection = { index: null, cell: null, move: null };
// The keys' work in the order the keys came: a move waits for its object's cell, a
// key after a move for the move's undo step.
let chain = Promise.resolve();
const inOrder = (work) => (chain = chain.then(work).catch(() => {}));

async function select(index) {
  await finishMove();
  selection.index = index !== null && index < state.count ? index : null;
  selection.cell = null;
  if (selection.index !== null) {
    const { object } = await call('object', { index: selection.index });
    if (object) selection.cell = { x: Number(object.x), y: Number(object.y) };
  }
  if ($('memo').selectedIndex !== (selection.index ?? -1)) $('memo').selectedIndex = selection.index ?? -1;
  show();
}
// The mark around the selected cell (as the windows draw it), the readout there.
function show() {
  const cell = selection.cell;
  mark.hidden = !cell;
  if (cell) {
    mark.style.left = `${((cell.x - 5) / 500) * 100}%`;
    mark.style.top = `${((cell.y - 5) / 500) * 100}%`;
    if (cell.x >= 0 && cell.x < 500 && cell.y >= 0 && cell.y < 500) readout(cell);
  }
  describe();
}
// The picture as a described image: how many objects, the selected one.
export function describe() {
  const parts = [T.pictureObjects(state.count)];
  if (selection.index !== null && selection.cell) {
    const line = $('memo').options[selection.index]?.text ?? '';
    parts.push(T.pictureSelected(line));
  }
  canvas.setAttribute('aria-label', T.pictureLabel + '. ' + parts.join(' '));
}
onPictureShown(() => {
  // An edit, an undo or a load may have taken the selected object away or moved it.
  if (selection.index === null || selection.move) describe();
  else
    inOrder(async () => {
      if (selection.index === null || selection.move) return;
      if (selection.index >= state.count) {
        selection.index = null;
        selection.cell = null;
        show();
      } else await select(selection.index);
    });
});

function step(dx, dy) {
  if (selection.index === null || !selection.cell) return;
  if (!selection.move) {
    // The module keeps the keys' moves as one step of its history, as the windows do.
    selection.move = { index: selection.index };
    call('beginMove', { index: selection.index });
  }
  const held = (v, d) => Math.min(Math.max(v + d, Math.min(v, 0)), Math.max(v, 499));
  selection.cell = { x: held(selection.cell.x, dx), y: held(selection.cell.y, dy) };
  requestPicture({ index: selection.index, x: selection.cell.x, y: selection.cell.y, cell: true });
  show();
}
async function finishMove() {
  const move = selection.move;
  if (!move) return;
  selection.move = null;
  await idle();
  if ((await call('endMove', { keep: true })).changed) await edited();
}

const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
canvas.addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  const key = e.key;
  if (arrows[key]) {
    const d = e.shiftKey ? kFarStep : 1;
    inOrder(() => step(arrows[key][0] * d, arrows[key][1] * d));
  } else if (e.shiftKey) {
    return;
  } else if (key === 'n' || key === 'N' || key === 'p' || key === 'P') {
    inOrder(() => {
      const n = state.count;
      const i = selection.index;
      if (!n) return select(null);
      if (key.toLowerCase() === 'n') return select(i === null ? 0 : (i + 1) % n);
      return select(i === null ? n - 1 : (i + n - 1) % n);
    });
  } else if (key === 'Enter' || key === 'F2') {
    inOrder(async () => {
      await finishMove();
      if (selection.index !== null) editAt(selection.index);
    });
  } else if (key === 'Delete') {
    inOrder(async () => {
      await finishMove();
      const index = selection.index;
      if (index === null) return;
      selection.index = null;
      selection.cell = null;
      show();
      await removeAt(index);
    });
  } else if (key === 'Insert') {
    inOrder(async () => {
      await finishMove();
      const cell = selection.cell ?? { x: 250, y: 250 };
      addAt(cell.x, cell.y);
    });
  } else if (key === 'Escape') {
    if (selection.index === null) return;
    inOrder(() => select(null));
  } else return;
  e.preventDefault();
});
canvas.addEventListener('keyup', (e) => {
  if (arrows[e.key]) inOrder(finishMove);
});
canvas.addEventListener('blur', () => inOrder(finishMove));
$('memo').addEventListener('change', () => inOrder(() => select($('memo').selectedIndex < 0 ? null : $('memo').selectedIndex)));
$('memo').addEventListener('keydown', (e) => {
  if (e.key !== 'Delete' || $('memo').selectedIndex < 0) return;
  e.preventDefault();
  removeAt($('memo').selectedIndex);
});
