// The page's address: the objects and the settings it shows, written after each
// picture and read when the person opens or changes it.
import { $, T, state, showMessage, clearMessage } from './shared.js';
import { call } from './workerclient.js';
import { defaultSettings, makeFragment, parseFragment, toArguments } from './fragment.js';
import { controlsFromSettings, settingLabel, settingRule } from './settingsform.js';
import { onPictureShown, requestPicture } from './picture.js';
import { maySave, showExample } from './files.js';

// `always`: even where the address was left as it came (a broken one, kept for
// mending), so that a copied address holds what the page shows.
// Only the newest of the writes under way is written.
let writes = 0;
export async function writeFragment(always = false) {
  const write = ++writes;
  state.writing++;
  const fragment = await makeFragment(state.bytes, state.settings).finally(() => state.writing--);
  if (write !== writes) return;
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
  const parsed = await parseFragment(fragment);
  if (parsed.error) {
    const [key, arg] = parsed.error;
    return broken(T[key] instanceof Function ? T[key](arg) : T[key]);
  }
  // The settings are checked by zorvane-render's parser before anything changes; one
  // it refuses is left out and said, the others and the objects taken. The module
  // takes the page's own settings again with the next picture.
  state.appliedOptions = null;
  const { settings, dropped } = await checkedSettings(parsed.settings, parsed.dropped);
  // Other objects in place of edited ones: asked first, as for a file; kept, the
  // address goes back to what the page shows.
  if (parsed.bytes && !(await maySave())) {
    history.replaceState(null, '', state.writtenFragment ? '#' + state.writtenFragment : location.pathname + location.search);
    return false;
  }
  if (parsed.bytes) {
    const loaded = await call('load', { bytes: parsed.bytes.slice() });
    if (loaded.error !== undefined) return broken(loaded.error);
    state.bytes = parsed.bytes;
    showExample('');
    state.fileName = '';
  }
  state.settings = settings;
  controlsFromSettings(state.settings);
  state.writtenFragment = fragment;
  if (dropped.length) {
    const label = (name) => (state.settings[name] !== undefined ? settingLabel(name) : name);
    showMessage(T.settingsDropped(dropped.map((d) => T.droppedSetting(label(d.name), d.value, T[d.why] ?? settingRule(d.name)))));
  } else clearMessage();
  requestPicture();
  return true;
}

// The settings the module's parser takes, each setting it refuses back at its default
// and added to `dropped` ({ name, value, why }).
async function checkedSettings(settings, dropped) {
  const takes = async (s) => {
    const args = toArguments(s);
    return args !== null && (await call('options', { options: args })).error === undefined;
  };
  if (await takes(settings)) return { settings, dropped };
  const taken = defaultSettings();
  const out = [...dropped];
  for (const [name, value] of Object.entries(settings)) {
    if (value === taken[name]) continue;
    const trial = { ...taken, [name]: value };
    if (await takes(trial)) taken[name] = value;
    else out.push({ name, value, why: taken[name] === undefined ? 'unknownSetting' : null });
  }
  return { settings: taken, dropped: out };
}
window.addEventListener('hashchange', () => readFragment());

$('copy-link').onclick = async () => {
  await writeFragment(true);
  try {
    await navigator.clipboard.writeText(location.href);
    showMessage(T.copied, true);
  } catch {
    showMessage(T.copyFailed);
  }
};
