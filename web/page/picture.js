// The picture: one computation at a time in the worker, painted on the canvas with
// the object list and the multiplier the computation set.
import { $, T, separator, state, stats, showMessage, clearMessage } from './shared.js';
import { call, callsWaiting, giveBack } from './workerclient.js';
import { toArguments } from './fragment.js';
import { refuseSettings, settingsTaken, showMultiplier } from './settingsform.js';

export const canvas = $('picture');
export const context = canvas.getContext('2d', { alpha: false });
export function canvasSize(size) {
  canvas.width = size;
  canvas.height = size;
}

// While a computation runs, newer requests (a drag's positions, a slider's values)
// wait, and only the newest of them is computed next.
const queue = {
  computing: false,
  wanted: false,
  move: null,
  since: null, // when the oldest input the next frame answers came in
  newest: null, // and the newest, whose position the frame shows
  pictureError: null, // the message of a picture drawn without what it could not draw
};

// The settings of `sent` that differ from those of the picture shown.
const changedSettings = (sent) => Object.keys(sent).filter((k) => sent[k] !== state.accepted[k]);
// Settings asked for while the module refused those sent stay asked for.
function refuseSent(sent, keys, why = null) {
  const refused = keys.filter((k) => state.settings[k] === sent[k]);
  if (refused.length) refuseSettings(refused, sent, why);
}
// The module's reason for an equipotential step it could not draw, in the page's words.
function stepReason(error) {
  const smallest = /steps of (\S+) and more/.exec(error);
  return smallest ? T.stepTooFine(smallest[1].replace('.', separator)) : null;
}
const shownListeners = [];

// `listener()` after each picture shown.
export function onPictureShown(listener) {
  shownListeners.push(listener);
}

export function requestPicture(move = null, since = null) {
  queue.wanted = true;
  if (move) queue.move = move;
  if (since !== null && queue.since === null) queue.since = since;
  if (since !== null) queue.newest = since;
  if (!queue.computing) pump();
}

async function pump() {
  queue.computing = true;
  const busy = setTimeout(() => ($('busy').hidden = false), 200);
  while (queue.wanted) {
    queue.wanted = false;
    const { move, since, newest } = queue;
    queue.move = null;
    queue.since = null;
    queue.newest = null;
    const sent = { ...state.settings };
    const args = toArguments(sent);
    if (args === null) {
      showMessage(T.badFragment(T.badSettingValue('\\n')));
      break;
    }
    const options = args !== state.appliedOptions ? args : undefined;
    const reply = await call('render', { options, move });
    const changed = changedSettings(sent);
    if (reply.error !== undefined && !reply.rgba) {
      // Settings the parser refused: the module keeps those of the picture shown,
      // and the move waits for the next picture.
      if (!(reply.options && changed.length)) {
        showMessage(reply.options ? T.badSettingValue(reply.error) : T.moduleFailed + reply.error);
        continue;
      }
      refuseSent(sent, changed);
      if (move && !queue.move) queue.move = move;
      queue.wanted = true;
      continue;
    }
    // An equipotential step the module could not draw here (it drew neither overlay):
    // a newly set one is refused and the picture drawn again with the one in use.
    if (reply.info.error && changed.includes('equipotentials')) {
      refuseSent(sent, ['equipotentials'], stepReason(reply.info.error));
      giveBack(reply.rgba);
      state.appliedOptions = null;
      queue.wanted = true;
      continue;
    }
    // New settings taken (not those of the picture shown, drawn again): a refusal is over.
    if (changed.length) settingsTaken();
    state.appliedOptions = args;
    state.accepted = sent;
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
    for (const listener of shownListeners) listener();
  }
  clearTimeout(busy);
  $('busy').hidden = true;
  queue.computing = false;
}

// Resolves once nothing is computed, waited for or asked of the worker (for the
// tests, and before a download).
export function idle() {
  return new Promise((resolve) => {
    const check = () => (queue.computing || queue.wanted || callsWaiting() || state.writing ? setTimeout(check, 10) : resolve());
    check();
  });
}

// The largest multiplier the parser takes for the computation's maximum: that
// maximum where it is taken, else the range's top. Asked once a maximum; the module
// then takes the settings of the picture shown again, before anything else is asked
// of it (a download).
const multiplier = { computed: null, taken: null };
async function largestMultiplier(info) {
  const max = info.mnozMax;
  multiplier.computed = max;
  const args = toArguments({ ...state.accepted, mnoz: String(max) });
  const asked = args !== null ? call('options', { options: args }) : Promise.resolve({ error: '' });
  const shown = toArguments(state.accepted);
  const back = call('options', { options: shown });
  const taken = (await asked).error === undefined;
  state.appliedOptions = (await back).error === undefined ? shown : null;
  multiplier.taken = taken ? max : Number($('mnoz').dataset.rangeMax || max);
  if (multiplier.computed === max) showMultiplier(state.settings, info, multiplier.taken);
}

// The colour legends beside the picture, redrawn when the scheme, the direction's
// mid value or the brightness limit change, each described in words.
let legendsOf = null;
async function showLegends(settings) {
  const key = `${settings.scheme} ${settings.silatla} ${settings.lux}`;
  if (key === legendsOf) return;
  legendsOf = key;
  const { rgba } = await call('legends');
  if (!rgba) return;
  const size = 80 * 80 * 4;
  const first = settings.scheme !== '2';
  for (const [k, id, text] of [
    [0, 'legend-direction', T.legendDirectionText(first, settings.silatla)],
    [1, 'legend-intensity', `${T.legendDirectionText(first, settings.silatla)} ${T.legendIntensityText(first, settings.lux)}`],
  ]) {
    $(id).getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba, k * size, size), 80, 80), 0, 0);
    $(id).setAttribute('aria-label', text);
  }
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

function paint({ rgba, info }) {
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba), canvas.width, canvas.height), 0, 0);
  // The canvas has its own copy now; the worker copies the next picture into these.
  giveBack(rgba);
  // Names in the browser's own text: lime, the box's top-left corner at the marker's
  // name position, as the windows draw them.
  if (info.names.length) {
    context.save();
    context.fillStyle = '#00ff00';
    context.font = '12px "DejaVu Sans", "Liberation Sans", sans-serif';
    context.textBaseline = 'top';
    for (const n of info.names) {
      if (!n.outlined) context.fillText(n.text, n.x, n.y);
    }
    // Beside the signed markers: black with a light halo, as zorvane-render draws them.
    context.font = '10px "DejaVu Sans", "Liberation Sans", sans-serif';
    context.lineWidth = 3;
    context.lineJoin = 'round';
    context.strokeStyle = '#fefefe';
    context.fillStyle = '#000000';
    for (const n of info.names) {
      if (!n.outlined) continue;
      context.strokeText(n.text, n.x, n.y);
      context.fillText(n.text, n.x, n.y);
    }
    context.restore();
  }
  if (stats.firstPicture === null && state.bytes) stats.firstPicture = performance.now();
  state.count = info.count;
  // A step in use that the objects moved since make too fine: said until a picture
  // draws again.
  if (info.error) {
    showMessage(T.settingRefused(T.equipotentialStepLabel, state.settings.equipotentials, stepReason(info.error) ?? T.stepRule));
    queue.pictureError = $('message-text').textContent;
  } else if (queue.pictureError !== null) {
    if ($('message-text').textContent === queue.pictureError) clearMessage();
    queue.pictureError = null;
  }
  showMultiplier(state.settings, info, multiplier.computed === info.mnozMax ? multiplier.taken : Number($('mnoz').dataset.rangeMax || info.mnozMax));
  if (multiplier.computed !== info.mnozMax) largestMultiplier(info);
  showLegends(state.accepted);
  showMemo(info.memo);
  const showingError = !$('message').hidden && !$('message').classList.contains('info');
  if (!info.count && !showingError) showMessage(T.noObjects, true);
  else if (info.count && $('message-text').textContent === T.noObjects) clearMessage();
  state.modified = info.modified;
  state.proposal = info.proposal;
  state.proposalRefused = info.proposalRefused;
  $('undo').disabled = !info.canUndo;
  $('redo').disabled = !info.canRedo;
}
