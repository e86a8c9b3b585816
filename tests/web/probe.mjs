import { readFileSync } from 'node:fs';
import { fragment, launch, openPage, serve, settle, messageText } from './harness.mjs';
const server = await serve('/work/wt/page/build/web');
const browser = await launch();
const page = await openPage(browser, server.url + fragment(readFileSync('examples/dipole.txt'), { 'field-lines': '16' }));
page.on('console', (m) => console.log('console:', m.text()));
await page.click('#equipotentials');
await settle(page);
console.log(await page.evaluate(() => location.hash.slice(0, 80)));
await page.click('#equipotential-step', { clickCount: 3 });
await page.keyboard.type('1e-9');
await page.keyboard.press('Tab');
for (let k = 0; k < 6; ++k) {
  await new Promise((r) => setTimeout(r, 300));
  console.log(k, await page.evaluate(() => [location.hash.slice(0, 80), document.getElementById('equipotential-step').value, document.getElementById('equipotentials').checked]), await messageText(page));
}
await browser.close(); server.close();
