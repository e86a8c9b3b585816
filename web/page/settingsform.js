// The settings' controls: the settings they show, and the settings from them.
import { $, T } from './shared.js';

export function settingsFromControls(settings) {
  const s = { ...settings };
  s.window = `${$('window-x').value},${$('window-y').value}`;
  s.scheme = $('scheme').checked ? '1' : '2';
  s['positive-test-charge'] = $('positive-test-charge').checked ? '1' : '0';
  s.lux = $('lux').value;
  s.mnoz = $('mnoz-max').checked ? 'max' : $('mnoz').value;
  s.silatla = $('silatla').value;
  s.kolornamin = $('kolornamin').value;
  s.threads = $('threads').checked ? '1' : '0';
  s.skok = $('skok').value;
  const dots = $('dots').checked;
  const names = $('names').checked;
  s.markers = dots && names ? 'dots,names' : dots ? 'dots' : names ? 'names' : 'none';
  s['field-lines'] = $('field-lines').checked ? $('field-lines-count').value : '';
  s.equipotentials = $('equipotentials').checked ? $('equipotential-step').value.trim() || 'auto' : '';
  return s;
}

export function controlsFromSettings(s) {
  const [x, y] = String(s.window).split(',');
  $('window-x').value = x;
  $('window-y').value = y ?? '';
  $('scheme').checked = s.scheme !== '2';
  $('positive-test-charge').checked = s['positive-test-charge'] === '1';
  $('lux').value = s.lux;
  $('mnoz-max').checked = s.mnoz === 'max';
  if (s.mnoz !== 'max') $('mnoz').value = s.mnoz;
  $('silatla').value = s.silatla;
  $('kolornamin').value = s.kolornamin;
  $('threads').checked = s.threads === '1';
  $('skok').value = s.skok;
  const markers = String(s.markers).split(',');
  $('dots').checked = markers.includes('dots');
  $('names').checked = markers.includes('names');
  $('field-lines').checked = s['field-lines'] !== '';
  if (s['field-lines'] !== '') $('field-lines-count').value = s['field-lines'];
  $('equipotentials').checked = s.equipotentials !== '';
  $('equipotential-step').value = s.equipotentials === 'auto' ? '' : s.equipotentials;
  showValues();
}

export function showValues() {
  $('lux-value').textContent = $('lux').value;
  $('mnoz-value').textContent = $('mnoz-max').checked ? T.mnozMax : $('mnoz').value;
  $('silatla-value').textContent = $('silatla').value;
}

// The multiplier as the computation set it: its maximum, and its value where the
// settings ask for the largest.
export function showMultiplier(settings, info) {
  $('mnoz').max = String(info.mnozMax);
  if (settings.mnoz !== 'max') $('mnoz').value = settings.mnoz;
  else $('mnoz').value = String(info.mnoz);
  showValues();
}

// The sliders' and spin boxes' ranges, the windows' own (the module's table).
export function useRanges(ranges) {
  for (const [name, [minimum, maximum]] of Object.entries(ranges || {})) {
    const input = $(name);
    if (input) {
      input.min = String(minimum);
      input.max = String(maximum);
    }
  }
}

// Each setting's control names the zorvane-render option that sets it (and the
// address's key for it).
const OPTION_OF = {
  'window-x': 'window', 'window-y': 'window', scheme: 'scheme', lux: 'lux', mnoz: 'mnoz', 'mnoz-max': 'mnoz',
  silatla: 'silatla', kolornamin: 'kolornamin', threads: 'threads', skok: 'skok', dots: 'markers', names: 'markers',
  'field-lines': 'field-lines', 'field-lines-count': 'field-lines', equipotentials: 'equipotentials',
  'equipotential-step': 'equipotentials', 'positive-test-charge': 'positive-test-charge',
};
for (const [id, option] of Object.entries(OPTION_OF))
  $(id).title = ($(id).title ? $(id).title + ' ' : '') + `(zorvane-render --${option})`;

// Calls `changed(settings)` with the controls' settings when the person changes one.
// A typed value is taken as it is typed once it is a whole one (a number within its
// range: "1" on the way to "12" is not); until then it waits for Enter or the field
// being left, and a wrong one is said then.
export function watchControls(current, changed) {
  for (const el of document.querySelectorAll('.settings input')) {
    const typed = el.type === 'number' || el.type === 'text';
    const apply = () => {
      showValues();
      const settings = settingsFromControls(current());
      if (JSON.stringify(settings) === JSON.stringify(current())) return;
      changed(settings);
    };
    el.addEventListener('input', () => {
      if (!typed || (el.type === 'number' && el.value !== '' && el.validity.valid)) apply();
    });
    if (typed) el.addEventListener('change', apply);
  }
}
