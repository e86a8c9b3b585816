// The address as a QR code, for a projector: a class scans it to open the same
// picture. The code is drawn by qrcode-generator (npm, pinned by web/package-lock.json).
import { $, T, showMessage } from './shared.js';
import { writeFragment } from './address.js';
import qrcode from './qrcode.js';

// What a QR code (version 40, low error correction) holds in bytes.
const kLargestQr = 2953;
const dialog = $('qr-dialog');

$('show-qr').onclick = async () => {
  await writeFragment(true);
  const address = location.href;
  if (address.length > kLargestQr) {
    showMessage(T.qrTooLong(address.length, kLargestQr));
    return;
  }
  const code = qrcode(0, 'L');
  code.addData(address, 'Byte');
  code.make();
  // Dark on white with the standard quiet zone of four cells; the page scales it.
  $('qr-code').innerHTML = code.createSvgTag({ cellSize: 8, margin: 32, scalable: true });
  $('qr-code').firstElementChild?.setAttribute('role', 'img');
  $('qr-code').firstElementChild?.setAttribute('aria-label', T.qrTitle);
  $('qr-text').textContent = T.qrHint(address.length);
  dialog.showModal();
};
