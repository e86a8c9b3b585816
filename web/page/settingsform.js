// The settings' controls: the settings they show, and the settings from them.
import { $, T, state, showMessage } from './shared.js';

export function settingsFromControls(settings) {
  const s = { ...settings };
  s.window = `${$('window-x').value},${$('window-y').value}`;
  s.scheme = $('potential-map').checked ? 'potential' : $('scheme').checked ? '1' : '2';
  s['positive-test-charge'] = $('positive-test-charge').checked ? '1' : '0';
  s.lux = $('lux').value;
  s.mnoz = $('mnoz-max').checked ? 'max' : $('mnoz').value;
  s.silatla = $('silatla').value;
  s.kolornamin = $('kolornamin').value;
  s.threads = $('threads').checked ? '1' : '0';
  s.skok = $('skok').value;
  const dots = $('dots').checked;
  const names = $('names').checked;
  s.markers = $('signed-charges').checked ? 'signed'
    : dots && names ? 'dots,names' : dots ? 'dots' : names ? 'names' : 'none';
  s['field-lines'] = $('field-lines').checked ? $('field-lines-count').value : '';
  s.equipotentials = $('equipotentials').checked ? $('equipotential-step').value.trim() || 'auto' : '';
  return s;
}

export function controlsFromSettings(s) {
  const [x, y] = String(s.window).split(',');
  $('window-x').value = x;
  $('window-y').value = y ?? '';
  $('scheme').checked = s.scheme !== '2';
  $('potential-map').checked = s.scheme === 'potential';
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
  $('signed-charges').checked = s.markers === 'signed';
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
// `largest`: the largest multiplier the settings' parser takes, at most the maximum
// the computation set, so that the slider never offers a value that is refused.
export function showMultiplier(settings, info, largest = info.mnozMax) {
  $('mnoz').max = String(Math.min(info.mnozMax, largest));
  if (settings.mnoz !== 'max') $('mnoz').value = settings.mnoz;
  else $('mnoz').value = String(info.mnoz);
  showValues();
}

// The sliders' and spin boxes' ranges, from the module's table of settings: the
// inputs that hold a setting's number (data-setting) take its range.
export function useRanges(table) {
  for (const setting of table) {
    if (!setting.range) continue;
    const [minimum, maximum, initial] = setting.range;
    for (const input of document.querySelectorAll(`input[data-setting="${setting.key}"]`)) {
      input.min = String(minimum);
      input.max = String(maximum);
      input.dataset.rangeMax = String(maximum);
      // What the number starts at while its setting is off (the field lines' count).
      input.value = String(initial);
    }
  }
}

// The setting each control shows (its key in the address).
const SETTING_OF = {
  'window-x': 'window', 'window-y': 'window', scheme: 'scheme', 'potential-map': 'scheme', lux: 'lux', mnoz: 'mnoz', 'mnoz-max': 'mnoz',
  silatla: 'silatla', kolornamin: 'kolornamin', threads: 'threads', skok: 'skok', dots: 'markers', names: 'markers', 'signed-charges': 'markers',
  'field-lines': 'field-lines', 'field-lines-count': 'field-lines', equipotentials: 'equipotentials',
  'equipotential-step': 'equipotentials', 'positive-test-charge': 'positive-test-charge',
};
// Each setting's label, as the page shows it, and the control holding its number.
const LABEL_OF = {
  window: 'window', scheme: 'scheme', lux: 'lux', mnoz: 'mnoz', silatla: 'silatla', kolornamin: 'kolornamin',
  threads: 'threads', skok: 'skok', markers: 'markers', 'field-lines': 'fieldLineCount',
  equipotentials: 'equipotentialStepLabel', 'positive-test-charge': 'positiveTestCharge',
};
const NUMBER_OF = { window: 'window-x', lux: 'lux', mnoz: 'mnoz', silatla: 'silatla', kolornamin: 'kolornamin', skok: 'skok', 'field-lines': 'field-lines-count' };

export function settingLabel(key) {
  return LABEL_OF[key] ? T[LABEL_OF[key]] : key;
}
// What a setting takes, in words.
export function settingRule(key) {
  const input = NUMBER_OF[key] && $(NUMBER_OF[key]);
  if (key === 'window') return T.windowRule(input.min, input.max);
  if (key === 'mnoz') return T.wholeNumberOrLargest(input.min, input.max);
  if (input) return T.wholeNumber(input.min, input.max);
  if (key === 'equipotentials') return T.stepRule;
  return T.otherRule;
}

// Settings the page cannot take: said by their labels, and the controls back at the
// settings in use (those of the picture shown). `why`: the reason, else each one's rule.
export function refuseSettings(keys, values, why = null) {
  const said = keys.map((key) => T.settingRefused(settingLabel(key), values[key] ?? '', why ?? settingRule(key)));
  for (const key of keys) state.settings[key] = state.accepted[key];
  controlsFromSettings(state.settings);
  for (const key of keys) if (NUMBER_OF[key]) $(NUMBER_OF[key]).setAttribute('aria-invalid', 'true');
  showMessage(said.join(' '));
  state.settingsMessage = $('message-text').textContent;
}
// Settings taken: their refusal is over.
export function settingsTaken() {
  for (const el of document.querySelectorAll('.settings [aria-invalid]')) el.removeAttribute('aria-invalid');
  if (state.settingsMessage !== null && $('message-text').textContent === state.settingsMessage) $('message').hidden = true;
  state.settingsMessage = null;
}

// Calls `changed(settings)` with the controls' settings when the person changes one.
// A typed value is taken as it is typed once it is a whole one (a number within its
// range: "1" on the way to "12" is not); until then it waits for Enter or the field
// being left, and a wrong one (letters, an empty box, a number out of range) is said
// then, the box going back to the value in use.
export function watchControls(current, changed) {
  for (const el of document.querySelectorAll('.settings input')) {
    const typed = el.type === 'number' || el.type === 'text';
    const apply = () => {
      showValues();
      if (el.type === 'number' && (el.value === '' || !el.validity.valid)) {
        const key = SETTING_OF[el.id];
        refuseSettings([key], { [key]: el.value });
        return;
      }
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

// Each setting's meaning in one line under it, read with it by screen readers.
for (const [id, meaning] of Object.entries(T.meanings)) {
  const input = $(id);
  const line = document.createElement('span');
  line.className = 'meaning';
  line.id = id + '-meaning';
  line.textContent = meaning;
  (input.closest('label') ?? input).after(line);
  input.setAttribute('aria-describedby', line.id);
}
