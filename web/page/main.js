// The page: a thin front end over the WebAssembly module in worker.js. Everything
// about objects, the field, the picture and the files is the module's (the same
// libraries as the windows and zorvane-render); the page's parts keep the controls
// (settingsform.js), the picture (picture.js), the pointer on it (pointer.js), the
// edits and their history (editing.js), the files (files.js) and the address
// (address.js). This one starts them.
import { state } from './shared.js';
import { call } from './workerclient.js';
import { defaultSettings, makeFragment, useSettings } from './fragment.js';
import { controlsFromSettings, useRanges, watchControls } from './settingsform.js';
import { canvasSize, idle, requestPicture } from './picture.js';
import { readFragment } from './address.js';
import './pointer.js';
import './keys.js';
import './layout.js';
import './share.js';

watchControls(
  () => state.settings,
  (settings) => {
    state.settings = settings;
    requestPicture();
  },
);

// The picture's size is the module's.
const { picture } = await call('sizes');
canvasSize(picture);
// The settings, their ranges and defaults are the module's table of settings.
const { settings: table = [], others = [] } = await call('settings');
useSettings({ settings: table, others });
state.settings = defaultSettings();
state.accepted = defaultSettings();
useRanges(table);
controlsFromSettings(state.settings);
// A broken address at the start: the page without objects, and the address left as
// it came, for the person to mend.
if (!(location.hash.length > 1 && (await readFragment(true)))) {
  if (location.hash.length > 1) state.writtenFragment = await makeFragment(null, state.settings);
  requestPicture();
}
window.zorvaneIdle = idle;

// Kept for offline use and installable (sw.js): the page's files after one visit.
// It keeps the examples the list names too.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register(new URL('./sw.js', import.meta.url)).catch(() => {});
  navigator.serviceWorker.ready.then((registration) => {
    const keep = [...document.querySelectorAll('#examples option')].filter((o) => o.value).map((o) => 'examples/' + o.value);
    registration.active?.postMessage({ keep });
  });
}
