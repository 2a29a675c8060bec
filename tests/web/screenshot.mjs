// Takes docs/screenshot-web.png: the page with a measurement typed in, as the README shows it.
// usage: node tests/web/screenshot.mjs [build/web/tgdelta.html] [docs/screenshot-web.png]
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { closeBrowser, Window } from './fixture.mjs';

const page = resolve(process.argv[2] || 'build/web/tgdelta.html');
const out = resolve(process.argv[3] || 'docs/screenshot-web.png');
const w = await Window.open({ url: pathToFileURL(page).href });
await w.type('0.0123\n1000');
const box = await w.page.evaluate(() => {
  const r = document.getElementById('Form1').getBoundingClientRect();
  return { x: r.left - 8, y: r.top - 8, width: r.width + 16, height: r.height + 16 };
});
await w.page.screenshot({ path: out, clip: box });
console.log(await w.results());
await w.close();
await closeBrowser();
console.log(out);
