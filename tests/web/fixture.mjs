// Shared set-up of the page tests: Debian's Chromium, headless, with a fresh profile and no
// network of its own; the page opened from disk (or from a static server on loopback); real key
// and mouse input through the browser's input pipeline; and a watch over error boxes: a box that
// a test does not expect fails it at once, as do script errors and native dialogs.
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { execFileSync } from 'node:child_process';

export const PAGE = resolve(process.env.TGDELTA_PAGE || 'build/web/tgdelta.html');
export const CALC = process.env.TGDELTA_CALC || '';
const CHROMIUM = process.env.TGDELTA_CHROMIUM || '/usr/bin/chromium';

export const APPLICATION_TITLE = 'Расчет тангенса диэлектрических потерь';
export const WINDOW_CAPTION = 'Расчет тангенса угла диэлектрических потерь';

export const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-sync',
  '--disable-quic',
];

// One browser for all the tests of a file (Playwright starts it with a fresh profile folder of
// its own, --user-data-dir, removed when it closes); each test gets a context of its own.
let shared = null;

export function browser() {
  if (shared === null)
    shared = chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
  return shared;
}

// A browser of its own on a profile folder that outlives it, as an operator's does: the page's
// storage goes to disk (a context of the shared browser keeps it in memory).
export function browserWithProfile(folder, options = {}) {
  return chromium.launchPersistentContext(folder, {
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, ...options,
  });
}

export async function closeBrowser() {
  if (shared === null) return;
  const b = await shared.catch(() => null);
  shared = null;
  if (b !== null) await b.close();
}

// Serves the page's folder on loopback, as any static server would. Isolated, it also sends the
// headers that give the page a cross-origin isolated context (and with it a clock of 5 us; the
// page's clock is otherwise coarsened to 0.1 ms).
export async function staticServer({ isolated = false } = {}) {
  const headers = { 'content-type': 'text/html; charset=utf-8' };
  if (isolated) {
    headers['cross-origin-opener-policy'] = 'same-origin';
    headers['cross-origin-embedder-policy'] = 'require-corp';
  }
  const server = createServer((request, response) => {
    if (new URL(request.url, 'http://x').pathname !== '/tgdelta.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, headers);
    response.end(readFileSync(PAGE));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/tgdelta.html`;
  return { url, close: () => new Promise((done) => server.close(done)) };
}

// A control's box in the view (run in the page).
export function boxOfControl(name) {
  const b = document.getElementById(name).getBoundingClientRect();
  return { x: b.left, y: b.top, width: b.width, height: b.height };
}

// The centre of a box, or the point at (dx, dy) from its top-left corner.
export function pointIn(r, dx, dy) {
  return dx === undefined ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : { x: r.x + dx, y: r.y + dy };
}

// The page in a browser, ready for input. `expectBox()` announces that the next action opens
// the error box; any other box, script error or native dialog fails the test at once (the
// browser is closed, and `run` reports why).
export class Window {
  // `device`: the screen emulated (Playwright's context options: viewport, deviceScaleFactor,
  // isMobile, hasTouch, locale); a desktop's 640 x 480 in English (en-US) otherwise.
  static async open({ url = pathToFileURL(PAGE).href, device = {} } = {}) {
    const w = new Window();
    w.context = await (await browser()).newContext({
      viewport: { width: 640, height: 480 },
      deviceScaleFactor: 1,
      locale: 'en-US',
      ...device,
    });
    await w.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    w.page = await w.context.newPage();
    w.boxes = [];
    w.expected = 0; // boxes announced and not yet seen
    w.announced = 0; // boxes announced in all
    w.failure = null;
    w.page.on('pageerror', (e) => w.fail(`script error in the page: ${e.message}`));
    w.page.on('console', (m) => {
      if (m.type() === 'error') w.fail(`console error in the page: ${m.text().slice(0, 300)}`);
    });
    w.page.on('dialog', (d) => w.fail(`unexpected ${d.type()} dialog: ${d.message()}`));
    await w.page.exposeBinding('__tgdeltaBoxOpened', (_source, box) => w.boxOpened(box));
    await w.page.addInitScript(() => {
      addEventListener('DOMContentLoaded', () => {
        const box = document.getElementById('ErrorBox');
        new MutationObserver(() => {
          if (box.open)
            window.__tgdeltaBoxOpened({
              caption: document.getElementById('ErrorBoxCaption').textContent,
              text: document.getElementById('ErrorBoxText').textContent,
            });
        }).observe(box, { attributes: true, attributeFilter: ['open'] });
      });
    });
    await w.page.goto(url);
    await w.page.waitForSelector('html[data-state=ready]', { timeout: 10000 });
    await w.page.evaluate(() => document.fonts.ready);
    return w;
  }

  fail(reason) {
    if (this.failure !== null) return;
    this.failure = new Error(reason);
    this.context.close().catch(() => {});
  }

  boxOpened(box) {
    this.boxes.push(box);
    if (this.expected > 0) --this.expected;
    else this.fail(`unexpected error box: "${box.text.slice(0, 200)}"`);
  }

  expectBox() {
    ++this.expected;
    ++this.announced;
  }

  // Waits until `count` boxes have been seen (the page reports each box a moment after it
  // opens).
  async waitForBoxes(count) {
    for (let waited = 0; this.boxes.length < count; waited += 10) {
      if (waited > 10000) assert.fail(`${this.boxes.length} error boxes seen, ${count} expected`);
      await new Promise((done) => setTimeout(done, 10));
    }
  }

  // The page opened again from the same place, with its stored record read.
  async reload() {
    await this.page.reload();
    await this.page.waitForSelector('html[data-record=ready]', { timeout: 10000 });
  }

  close() {
    return this.context.close().catch(() => {});
  }

  // Runs a test body on a fresh window; a failure the watch found is reported before whatever
  // error it caused in the body.
  static async run(body, options) {
    const w = await Window.open(options);
    try {
      await body(w);
      if (w.failure !== null) throw w.failure;
      assert.equal(w.expected, 0, 'an expected error box did not open');
    } catch (e) {
      throw w.failure || e;
    } finally {
      await w.close();
    }
  }

  get keyboard() {
    return this.page.keyboard;
  }

  // Types text key by key; "\n" is Enter, "\b" Backspace.
  async type(text) {
    for (const c of text) {
      if (c === '\n') await this.page.keyboard.press('Enter');
      else if (c === '\b') await this.page.keyboard.press('Backspace');
      else await this.page.keyboard.press(c);
    }
  }

  async press(key) {
    await this.page.keyboard.press(key);
  }

  async pointOf(name, dx, dy) {
    return pointIn(await this.page.evaluate(boxOfControl, name), dx, dy);
  }

  async click(name, dx, dy) {
    const p = await this.pointOf(name, dx, dy);
    await this.page.mouse.click(p.x, p.y);
  }

  async dblclick(name, dx, dy) {
    const p = await this.pointOf(name, dx, dy);
    await this.page.mouse.dblclick(p.x, p.y);
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  visible(name) {
    return this.page.isVisible(`#${name}`);
  }

  attribute(name, attribute) {
    return this.page.getAttribute(`#${name}`, attribute);
  }

  boxesSeen() {
    return this.boxes.length;
  }

  async focused() {
    return this.page.evaluate(() => {
      const a = document.activeElement;
      return a === null ? null : a.closest('[data-control]')?.dataset.control || a.id || a.tagName;
    });
  }

  async value(name) {
    return this.page.evaluate((n) => document.getElementById(n).value, name);
  }

  async selection(name) {
    return this.page.evaluate((n) => {
      const e = document.getElementById(n);
      return [e.selectionStart, e.selectionEnd];
    }, name);
  }

  // The texts of the two result boxes (a figure too wide for its box is shown cut, its text
  // stays whole).
  async results() {
    return this.page.evaluate(
      () => `${StaticText1.dataset.caption}|${StaticText2.dataset.caption}`,
    );
  }

  // Puts a marker into the first result box, to see whether an action recomputes.
  async markResults() {
    await this.page.evaluate(() => {
      StaticText1.dataset.caption = StaticText1.textContent = 'marker';
    });
  }

  async checked(name) {
    return this.page.evaluate((n) => document.querySelector(`#${n} input`).checked, name);
  }

  // Everything the soak compares: the readings, the choices, the switch, the results.
  async state() {
    return this.page.evaluate(() => ({
      c4Zero: Edit2.value,
      r3Zero: Edit4.value,
      c4Inverted: Edit1.value,
      r3Inverted: Edit3.value,
      co50_7: document.querySelector('#RadioButton3 input').checked,
      r4_3183: document.querySelector('#RadioButton1 input').checked,
      twoPhase: document.querySelector('#CheckBox2 input').checked,
      tanDelta: StaticText1.dataset.caption,
      cx: StaticText2.dataset.caption,
      boxOpen: ErrorBox.open,
    }));
  }

  async boxOpen() {
    return this.page.evaluate(() => ErrorBox.open);
  }

  // Closes the open error box with the Enter key, as the operator does, and checks that it
  // stays closed once the key's release has arrived wherever the focus went back to.
  async closeBoxWithEnter() {
    assert.ok(await this.boxOpen(), 'the error box is open');
    assert.equal(await this.focused(), 'ErrorBoxOk', 'the box has the focus on OK');
    const seen = this.boxes.length;
    await this.page.keyboard.press('Enter');
    await this.page.waitForTimeout(50);
    assert.equal(await this.boxOpen(), false, 'the box closed');
    assert.equal(this.boxes.length, seen, 'the box did not open again');
  }

  // The box that opened last, once the page has reported every box announced.
  async lastBox() {
    await this.waitForBoxes(this.announced);
    return this.boxes[this.boxes.length - 1];
  }
}

// The output bytes of tgdelta-calc --batch (--raw) on measurement lines, with the given choices.
export function nativeBatch(text, { co = '50.7', r4 = '3183', raw = true } = {}) {
  assert.ok(CALC !== '', 'TGDELTA_CALC names the native tgdelta-calc');
  const args = ['--co', co, '--r4', r4, '--batch'];
  if (raw) args.unshift('--raw');
  try {
    return execFileSync(CALC, args, { input: text, maxBuffer: 1 << 28 });
  } catch (e) {
    if (e.status === 1) return e.stdout; // some line was an error line
    throw e;
  }
}

// A small seeded generator (mulberry32): the same sequence on every run.
export function seeded(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { next, pick: (n) => Math.floor(next() * n) };
}
