// Figures of the web page in headless Chromium (a benchmark, not a test):
//   - the page file's size (target: at most 1 MB);
//   - navigation to the first paint with the module ready, from disk (target: at most 300 ms, and
//     at most twice a blank page's first paint measured in the same run);
//   - one keystroke to both result texts, as the page processes it (target: at most 1 ms).
// usage: node bench/web/page_bench.mjs [build/web/tgdelta.html]
import { statSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { browser, closeBrowser, staticServer } from '../../tests/web/fixture.mjs';

const page = resolve(process.argv[2] || process.env.TGDELTA_PAGE || 'build/web/tgdelta.html');
const url = pathToFileURL(page).href;
const RUNS = Number(process.env.TGDELTA_BENCH_RUNS || 20);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const max = (xs) => Math.max(...xs);
const ms = (x) => `${x.toFixed(x < 10 ? 3 : 1)} ms`;

function report(what, figure, target, unit = '') {
  console.log(`${what}: ${figure}${unit} (target ${target}${unit})`);
}

const size = statSync(page).size;
report('page file', (size / 1e6).toFixed(3), '1.000', ' MB');

const b = await browser();

// Start-up: a fresh context each time (nothing cached), the page from disk. The page draws the
// window while its module compiles, taking input once the module is ready; the figure is the
// end of the first frame after that (a frame's callbacks, then its paint, then the task after).
// Each run also loads a blank page with one line of text from disk, as the machine's own
// baseline at that moment (on a machine shared with other work the figures move together).
const blank = join(mkdtempSync(join(tmpdir(), 'tgdelta-bench-')), 'blank.html');
writeFileSync(blank, '<!DOCTYPE html><html><body><p>blank</p></body></html>');
const blanks = [];
const starts = [];
for (let i = 0; i < RUNS; ++i) {
  {
    const context = await b.newContext({ viewport: { width: 640, height: 480 } });
    const p = await context.newPage();
    await p.goto(pathToFileURL(blank).href);
    const t = await p.waitForFunction(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime);
    blanks.push(await t.jsonValue());
    await context.close();
  }
  const context = await b.newContext({ viewport: { width: 640, height: 480 } });
  const p = await context.newPage();
  await p.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.documentElement?.dataset.state !== 'ready') return;
      observer.disconnect();
      requestAnimationFrame(() => setTimeout(() => (window.__painted = performance.now())));
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state'] });
  });
  await p.goto(url);
  await p.waitForSelector('html[data-state=ready]');
  const t = await p.waitForFunction(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const ready = performance.getEntriesByName('tgdelta-ready')[0];
    return paint && ready && window.__painted
      ? { paint: paint.startTime, ready: ready.startTime, painted: window.__painted }
      : null;
  });
  starts.push(await t.jsonValue());
  await context.close();
}
report('navigation to first paint with the module ready, median of ' + RUNS,
  ms(median(starts.map((s) => s.painted))), '300 ms');
console.log(`  module ready median ${ms(median(starts.map((s) => s.ready)))}, ` +
  `first contentful paint (the window drawn, not yet taking input) median ` +
  `${ms(median(starts.map((s) => s.paint)))}, worst ${ms(max(starts.map((s) => s.painted)))}`);
console.log(`  a blank page's first paint at the same times: median ${ms(median(blanks))}; ` +
  `the page's figure less the blank page's, median ${ms(median(starts.map((s, i) => s.painted - blanks[i])))}`);
report("the page's first paint with the module ready against a blank page's, median of the runs",
  `${median(starts.map((s, i) => s.painted / blanks[i])).toFixed(2)} x`, '2.00 x');

// In the page: the time of each key press and release, from the first key-down listener to the
// last key-up listener, into window.__keystrokeTimes.
function timeKeystrokes() {
  const times = (window.__keystrokeTimes = []);
  let start = 0;
  let total = 0;
  addEventListener('keydown', () => (start = performance.now()), true);
  addEventListener('keydown', () => (total = performance.now() - start), false);
  addEventListener('keyup', () => (start = performance.now()), true);
  addEventListener('keyup', () => times.push(total + performance.now() - start), false);
}

// Keystrokes: '0.012' in C4 and '1000' in R3, then a digit and a Backspace in R3, again and
// again. Each key is real input (keyboard.press: the browser's key down and key up); the time
// is what the page spends on it, from the first key-down listener to the last key-up listener
// (both results are written when the key-up handler returns). The page comes from a loopback
// server that makes it cross-origin isolated, for a clock of 5 us instead of 0.1 ms.
const server = await staticServer({ isolated: true });
const context = await b.newContext();
const p = await context.newPage();
await p.addInitScript(timeKeystrokes);
await p.goto(server.url);
await p.waitForSelector('html[data-state=ready]');
if (!(await p.evaluate(() => crossOriginIsolated))) throw new Error('the page is not isolated');
for (const key of '0.012') await p.keyboard.press(key);
await p.keyboard.press('Enter');
for (const key of '1000') await p.keyboard.press(key);
const KEYS = Number(process.env.TGDELTA_BENCH_KEYS || 400);
await p.evaluate(() => (window.__keystrokeTimes.length = 0));
for (let i = 0; i < KEYS / 2; ++i) {
  await p.keyboard.press('5');
  await p.keyboard.press('Backspace');
}
const results = await p.evaluate(() => `${StaticText1.dataset.caption}|${StaticText2.dataset.caption}`);
if (results !== '1.20|161.4') throw new Error(`unexpected results ${results}`);
const times = await p.evaluate(() => window.__keystrokeTimes);
report(`keystroke to both result texts, median of ${times.length} real keys`, ms(median(times)), '1 ms');
console.log(`  mean ${ms(times.reduce((a, x) => a + x, 0) / times.length)}, worst ${ms(max(times))}`);

// The same keystroke without the browser's input pipeline, many times over, for a finer mean.
const fine = await p.evaluate((n) => {
  const edit = document.getElementById('Edit4');
  edit.focus();
  const key = (type, k, code, keyCode) =>
    edit.dispatchEvent(new KeyboardEvent(type, { key: k, code, keyCode, bubbles: true, cancelable: true }));
  const t0 = performance.now();
  for (let i = 0; i < n; ++i) {
    key('keydown', '5', 'Digit5', 53);
    key('keyup', '5', 'Digit5', 53);
    key('keydown', 'Backspace', 'Backspace', 8);
    key('keyup', 'Backspace', 'Backspace', 8);
  }
  return (performance.now() - t0) / (2 * n);
}, 2000);
console.log(`  dispatched in the page: ${ms(fine)} a keystroke (mean of 4000)`);
await context.close();
await server.close();

// A keystroke in a field holding a pasted megabyte that is not a number: the page's handlers,
// and the whole key press until the browser has laid the field out again.
{
  const context = await b.newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const p = await context.newPage();
  await p.addInitScript(timeKeystrokes);
  await p.goto(url);
  await p.waitForSelector('html[data-state=ready]');
  await p.evaluate(() => navigator.clipboard.writeText('1.5-2 '.repeat(174763)));
  await p.keyboard.press('Control+V');
  await p.evaluate(() => (window.__keystrokeTimes.length = 0));
  const walls = [];
  for (let i = 0; i < 10; ++i) {
    const t0 = performance.now();
    await p.keyboard.press(i % 2 ? 'Backspace' : '5');
    await p.evaluate(() => document.getElementById('Edit2').getBoundingClientRect());
    walls.push(performance.now() - t0);
  }
  const handlers = await p.evaluate(() => window.__keystrokeTimes);
  console.log(`keystroke in a field holding a pasted megabyte: handlers median ${ms(median(handlers))}, ` +
    `whole key press with the field laid out again median ${ms(median(walls))}`);
  await context.close();
}
await closeBrowser();
