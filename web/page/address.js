// The page's address: the objects and the settings it shows, written after each
// picture and read when the person opens or changes it.
import { $, T, state, showMessage, clearMessage } from './shared.js';
import { call } from './workerclient.js';
import { makeFragment, parseFragment, toArguments } from './fragment.js';
import { controlsFromSettings } from './settingsform.js';
import { onPictureShown, requestPicture } from './picture.js';
import { showExample } from './files.js';

// `always`: even where the address was left as it came (a broken one, kept for
// mending), so that a copied address holds what the page shows.
export function writeFragment(always = false) {
  const fragment = makeFragment(state.bytes, state.settings);
  if (fragment === state.writtenFragment && (!always || fragment === location.hash.slice(1))) return;
  state.writtenFragment = fragment;
  history.replaceState(null, '', fragment ? '#' + fragment : location.pathname + location.search);
}
// A drag writes its objects once, when it ends.
onPictureShown(() => {
  if (!state.dragging) writeFragment();
});

// Applies the address's objects and settings; a broken one changes nothing. Whether
// it was applied; `atStart`: the page has shown nothing yet.
export async function readFragment(atStart = false) {
  const fragment = location.hash.slice(1);
  if (fragment === state.writtenFragment) return true;
  const broken = (why) => {
    // The parser's messages end without a full stop; the page's sentence goes on.
    if (!/[.!?]\s*$/.test(why)) why += '.';
    showMessage(atStart ? T.badFragmentAtStart(why) : T.badFragment(why));
    return false;
  };
  const parsed = parseFragment(fragment);
  if (parsed.error) {
    const [key, arg] = parsed.error;
    return broken(T[key] instanceof Function ? T[key](arg) : T[key]);
  }
  const args = toArguments(parsed.settings);
  // The settings are checked by zorvane-render's parser before anything changes; the
  // module takes the page's own settings again with the next picture.
  if (args === null) return broken(T.badSettingValue('\\n'));
  state.appliedOptions = null;
  const checked = await call('options', { options: args });
  if (checked.error !== undefined) return broken(T.badSettingValue(checked.error));
  if (parsed.bytes) {
    const loaded = await call('load', { bytes: parsed.bytes.slice() });
    if (loaded.error !== undefined) return broken(loaded.error);
    state.bytes = parsed.bytes;
    state.cleanBytes = parsed.bytes;
    showExample('');
    state.fileName = '';
    state.undo = [];
    state.redo = [];
  }
  state.settings = parsed.settings;
  controlsFromSettings(state.settings);
  state.writtenFragment = fragment;
  clearMessage();
  requestPicture();
  return true;
}
window.addEventListener('hashchange', () => readFragment());

$('copy-link').onclick = async () => {
  writeFragment(true);
  try {
    await navigator.clipboard.writeText(location.href);
    showMessage(T.copied, true);
  } catch {
    showMessage(T.copyFailed);
  }
};
