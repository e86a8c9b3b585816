// The picture's size on the screen: as large as the view leaves room for, in whole
// multiples of the device's pixels where at least one fits (each of the picture's
// pixels then a sharp square), else the room there is (a phone's width), smoothed.
// The full-screen button shows the picture alone, as large as the screen allows.
import { $ } from './shared.js';

const stage = document.querySelector('.stage');
const canvas = $('picture');
const kPicture = 500;

function size(room) {
  const ratio = window.devicePixelRatio || 1;
  const whole = Math.floor((room * ratio) / kPicture);
  return whole >= 1 ? { css: (whole * kPicture) / ratio, crisp: true } : { css: Math.max(100, room), crisp: false };
}

function layOut() {
  const wide = window.matchMedia('(min-width: 900px)').matches;
  const margin = 16;
  // Beside the settings (at least 300 pixels) on a wide screen, else the whole width;
  // in height what is left under the header and the readout.
  const view = document.documentElement.clientWidth;
  const width = wide ? view - 2 * margin - 300 - 24 : view - 2 * margin;
  const top = stage.getBoundingClientRect().top + scrollY;
  const height = wide ? innerHeight - Math.min(top, 160) - margin : Infinity;
  const fitted = size(Math.min(width, height));
  document.documentElement.style.setProperty('--stage', `${fitted.css}px`);
  if (document.fullscreenElement === stage) {
    const full = size(Math.min(screen.width, screen.height, innerWidth, innerHeight));
    document.documentElement.style.setProperty('--full', `${full.css}px`);
    canvas.classList.toggle('crisp', full.crisp);
  } else canvas.classList.toggle('crisp', fitted.crisp);
}
addEventListener('resize', layOut);
document.addEventListener('fullscreenchange', layOut);
matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener?.('change', layOut);
layOut();

const full = $('full-screen');
full.hidden = !document.fullscreenEnabled;
full.onclick = async () => {
  try {
    if (document.fullscreenElement) await document.exitFullscreen();
    else await stage.requestFullscreen();
  } catch {
    // Refused by the browser: the picture stays as it is.
  }
};
