// What every part of the page shares: its language and texts, its elements, the
// state of what it shows, the figures the tests read, and the message line.
import { TEXTS, pickLanguage } from './texts.js';

export const language = pickLanguage(navigator.languages);
export const T = TEXTS[language];
// The readout's decimal separator, as the windows take the locale's.
export const separator = new Intl.NumberFormat(language).formatToParts(1.5).find((p) => p.type === 'decimal')?.value || ',';
export const kDecimals = 5; // the main window's "fl_s" at its default

export const $ = (id) => document.getElementById(id);

export const state = {
  bytes: null, // the objects file as last loaded or edited
  fileName: '',
  settings: null, // zorvane-render's defaults once the module gives them
  accepted: null, // the settings of the picture shown (the module took them)
  settingsMessage: null, // the message shown for settings the page did not take
  appliedOptions: null, // the arguments the module last took
  count: 0,
  modified: false, // edits that no file holds, as the module's history says
  proposal: null, // the module's offer for a new object: { number, c }
  proposalRefused: '', // or why no object can be added
  writtenFragment: null,
  writing: 0, // the address's writes under way
  dragging: null, // the drag under way: { index }
};
// Read by the tests and the benchmark: the drag frames' times (pointer event to the
// frame that shows them), the worker's part of each (computation, image, threads,
// markers), how long each drag move waited for its handler, when the first picture
// was painted, how many pictures the two workers computed together.
export const stats = { frames: [], framesFromNewest: [], workerFrames: [], inputDelays: [], firstPicture: null, sharedPictures: 0 };
window.zorvaneStats = stats;

export function showMessage(text, info = false) {
  $('message-text').textContent = text;
  $('message').classList.toggle('info', info);
  $('message').hidden = false;
}
export function clearMessage() {
  $('message').hidden = true;
}
$('message-close').onclick = clearMessage;

// The page's words into its elements.
document.documentElement.lang = language;
for (const el of document.querySelectorAll('[data-text]')) el.textContent = T[el.dataset.text];
for (const el of document.querySelectorAll('[data-title]')) el.title = T[el.dataset.title];
for (const el of document.querySelectorAll('[data-placeholder]')) el.placeholder = T[el.dataset.placeholder];
for (const el of document.querySelectorAll('[data-label]')) el.setAttribute('aria-label', T[el.dataset.label]);
