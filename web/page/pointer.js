// The pointer on the picture: the readout under it, dragging objects, and the
// picture's menu.
import { $, separator, kDecimals, state, stats } from './shared.js';
import { call } from './workerclient.js';
import { canvas, idle, onPictureShown, requestPicture } from './picture.js';
import { addAt, editAt, edited, removeAt } from './editing.js';

// The picture's pixel under the pointer, held to the picture (a drag goes on outside).
function cellOf(e) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor(((e.clientX - box.left) * 500) / box.width);
  const y = Math.floor(((e.clientY - box.top) * 500) / box.height);
  return { x: Math.min(499, Math.max(0, x)), y: Math.min(499, Math.max(0, y)) };
}

// ---- the readout ------------------------------------------------------------------
// At the cell under the pointer (also during a drag), or the selected object's; it
// follows each new picture, and goes when the pointer leaves the picture.
const readoutQueue = { busy: false, next: null, cell: null };
export async function readout(cell) {
  readoutQueue.cell = cell;
  readoutQueue.next = cell;
  if (readoutQueue.busy) return;
  readoutQueue.busy = true;
  while (readoutQueue.next) {
    const c = readoutQueue.next;
    readoutQueue.next = null;
    const reply = await call('readout', { x: c.x + 0.5, y: c.y + 0.5, decimals: kDecimals, separator });
    // Not if the pointer left meanwhile.
    if (readoutQueue.cell) $('readout').textContent = reply.caption || '\u00a0';
  }
  readoutQueue.busy = false;
}
export function clearReadout() {
  readoutQueue.cell = null;
  readoutQueue.next = null;
  $('readout').textContent = '\u00a0';
}
onPictureShown(() => {
  if (readoutQueue.cell) readout(readoutQueue.cell);
});
canvas.addEventListener('pointerleave', (e) => {
  if (press.holder === null && e.pointerType === 'mouse') clearReadout();
});

// ---- the menu (right button, or a long press): add at the cell, edit or delete the
// object there ----
const menu = $('menu');
const menuAt = { cell: null, index: -1, byPress: 0 };
async function openMenu(clientX, clientY, cell, index = null) {
  menuAt.cell = cell;
  menuAt.index = index ?? (await call('objectAt', cell)).index;
  $('menu-edit').hidden = menuAt.index < 0;
  $('menu-remove').hidden = menuAt.index < 0;
  menu.style.left = Math.min(clientX, innerWidth - 200) + 'px';
  menu.style.top = Math.min(clientY, innerHeight - 150) + 'px';
  menu.hidden = false;
  $('menu-add').focus();
}
canvas.addEventListener('contextmenu', (e) => {
  e.preventDefault();
  // The browser's own menu event after a long press the page answered.
  if (performance.now() - menuAt.byPress < 1500) return;
  openMenu(e.clientX, e.clientY, cellOf(e));
});
document.addEventListener('pointerdown', (e) => {
  if (!menu.contains(e.target)) menu.hidden = true;
});
menu.addEventListener('keydown', (e) => {
  if (e.key === 'Escape') menu.hidden = true;
});
$('menu-add').onclick = () => {
  menu.hidden = true;
  addAt(menuAt.cell.x, menuAt.cell.y);
};
$('menu-edit').onclick = () => {
  menu.hidden = true;
  editAt(menuAt.index);
};
$('menu-remove').onclick = () => {
  menu.hidden = true;
  removeAt(menuAt.index);
};

// ---- dragging -----------------------------------------------------------------------
// A finger's reach (CSS pixels: a fingertip is 7 to 10 mm), and how long and how still
// a press opens the menu.
const kTouchReach = 24;
const kLongPress = 550;
const kLongPressSlack = 10;
function stopLongPress() {
  clearTimeout(press.longPress);
  press.longPress = null;
  press.start = null;
}
// The finger held still: no drag, the menu at its cell.
function longPress(clientX, clientY, cell) {
  press.longPress = null;
  press.start = null;
  if (press.grab) press.grab.cancelled = true;
  if (state.dragging) cancelDrag();
  press.holder = null;
  menuAt.byPress = performance.now();
  openMenu(clientX, clientY, cell);
}
const press = {
  // The pointer (mouse, pen, finger) that pressed on the picture, until its release;
  // a second finger meanwhile does nothing.
  holder: null,
  // While the module names the object under the press, the moves and the release
  // that come are kept, so that a quick drag is not lost: { last: the newest move,
  // released, cancelled }.
  grab: null,
  hoverBusy: false,
  start: null, // where a finger pressed, until it moves away or a long press opens the menu
  longPress: null,
};
const holds = (e) => e.pointerId === press.holder;
canvas.addEventListener('pointerdown', async (e) => {
  // A second finger: two fingers zoom the page and never drag, so the first one's drag
  // ends as Esc ends it.
  if (press.holder !== null && !holds(e) && e.pointerType === 'touch') {
    stopLongPress();
    if (press.grab) press.grab.cancelled = true;
    else if (state.dragging) cancelDrag();
    press.holder = null;
    return;
  }
  if (e.button !== 0 || (press.holder !== null && !holds(e))) return;
  // The same pointer pressing again: its release went past the page.
  if (state.dragging) finishDrag();
  const cell = cellOf(e);
  press.holder = e.pointerId;
  try {
    canvas.setPointerCapture(e.pointerId);
  } catch {
    // Not an active pointer (the press is already over): its moves still come here.
  }
  const waiting = (press.grab = { last: null, released: false, cancelled: false });
  const touch = e.pointerType === 'touch';
  if (touch) {
    // A tap shows the readout there; a long press, the picture's menu.
    readout(cell);
    press.start = { x: e.clientX, y: e.clientY, cell };
    clearTimeout(press.longPress);
    press.longPress = setTimeout(() => longPress(e.clientX, e.clientY, cell), kLongPress);
  }
  // A finger takes the nearest object within its reach, the mouse the one under it.
  const box = canvas.getBoundingClientRect();
  const { index } = touch
    ? await call('nearest', { ...cell, radius: (kTouchReach * 500) / box.width })
    : await call('objectAt', cell);
  if (press.grab !== waiting) return; // a newer press of the same pointer took over
  press.grab = null;
  if (waiting.released || waiting.cancelled) press.holder = null;
  // Released unmoved before the module answered: a click, not a drag.
  if (index < 0 || waiting.cancelled || (waiting.released && !waiting.last)) return;
  // The module shows the object at each position and makes the drag one step of the
  // history when it ends, or puts the object back.
  call('beginMove', { index });
  state.dragging = { index };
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
  readoutQueue.cell = cell;
  requestPicture({ index: state.dragging.index, x: cell.x, y: cell.y }, e.timeStamp);
}
function dragMove(e) {
  if (!holds(e)) return;
  if (press.start && Math.hypot(e.clientX - press.start.x, e.clientY - press.start.y) > kLongPressSlack) stopLongPress();
  // A mouse with its button up: the release went past the page.
  if (e.pointerType === 'mouse' && !(e.buttons & 1)) released(e);
  else if (state.dragging) dragTo(e);
  else if (press.grab) press.grab.last = e;
}
if (rawUpdates) canvas.addEventListener('pointerrawupdate', dragMove);
canvas.addEventListener('pointermove', async (e) => {
  if (press.holder !== null) {
    if (!rawUpdates) dragMove(e);
    return;
  }
  const cell = cellOf(e);
  readout(cell);
  if (!press.hoverBusy) {
    press.hoverBusy = true;
    const { index } = await call('objectAt', cell);
    canvas.classList.toggle('can-grab', index >= 0);
    press.hoverBusy = false;
  }
});
function released(e) {
  if (!holds(e)) return;
  stopLongPress();
  if (press.grab) {
    press.grab.released = true;
    return;
  }
  press.holder = null;
  if (state.dragging) finishDrag();
}
canvas.addEventListener('pointerup', released);
async function finishDrag() {
  state.dragging = null;
  canvas.classList.remove('grabbing');
  await idle();
  if ((await call('endMove', { keep: true })).changed) await edited();
}
function cancelDrag() {
  state.dragging = null;
  canvas.classList.remove('grabbing');
  // A position still waiting for its picture comes after the move has ended, and
  // the module then leaves the object where it is.
  call('endMove', { keep: false }).then(({ changed }) => changed && requestPicture());
}
// The browser took the pointer away (a touch it turned into a gesture, a lost
// capture): no release will come, so the drag ends as Esc ends it, rather than the
// object going on following a pointer with no button down. After a release the drag
// has already ended when the capture goes.
function pointerTaken(e) {
  if (!holds(e)) return;
  stopLongPress();
  if (press.grab) {
    if (!press.grab.released) press.grab.cancelled = true;
    return;
  }
  press.holder = null;
  if (state.dragging) cancelDrag();
}
canvas.addEventListener('pointercancel', pointerTaken);
canvas.addEventListener('lostpointercapture', pointerTaken);
document.addEventListener('keydown', (e) => {
  if (e.key !== 'Escape') return;
  if (press.grab) press.grab.cancelled = true;
  if (state.dragging) cancelDrag();
});
