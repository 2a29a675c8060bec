// The page in the other engines, driven with real key and mouse input: Debian's Firefox ESR
// over WebDriver BiDi (puppeteer-core) and Debian's WebKitGTK through WebKitWebDriver (W3C
// WebDriver, selenium-webdriver). Both windows offer the face of the Chromium window of
// fixture.mjs that the shared cases use, and the same watch: an error box a test does not
// expect, or a script error in the page, fails the action that caused it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer } from 'node:net';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { ENGINE_CASES, LANGUAGES, languageCase } from './cases.mjs';
import { PAGE, boxOfControl, pointIn } from './fixture.mjs';
import { PASSPORT_TEXTS, passportCase } from './passport_cases.mjs';
import { POINT_TEXTS, pointCase } from './point_cases.mjs';
import { PROTOCOL_TEXTS, protocolCase } from './protocol_cases.mjs';

const FIREFOX = process.env.TGDELTA_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.TGDELTA_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
// WebKitGTK's own small browser, which its driver starts in automation mode.
const MINIBROWSER =
  process.env.TGDELTA_MINIBROWSER ||
  ['x86_64-linux-gnu', 'aarch64-linux-gnu']
    .map((triplet) => `/usr/lib/${triplet}/webkit2gtk-4.1/MiniBrowser`)
    .find((path) => existsSync(path));

const URL_OF_PAGE = pathToFileURL(PAGE).href;

// Installed into the page once it is ready: every opening of the error box and every script
// error is written down where the driver reads it after each action.
function watchPage() {
  const seen = { boxes: [], errors: [] };
  window.__tgdeltaSeen = seen;
  const box = document.getElementById('ErrorBox');
  new MutationObserver(() => {
    if (box.open)
      seen.boxes.push({
        caption: document.getElementById('ErrorBoxCaption').textContent,
        text: document.getElementById('ErrorBoxText').textContent,
      });
  }).observe(box, { attributes: true, attributeFilter: ['open'] });
  addEventListener('error', (e) => seen.errors.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => seen.errors.push(String(e.reason)));
}

// Key names as in fixture.mjs ("Enter", "Control+A"); a letter with a modifier is sent as the
// lower-case key, as a keyboard without Shift sends it.
function chord(text) {
  const keys = text.split('+');
  return keys.map((k, i) => (i > 0 && k.length === 1 ? k.toLowerCase() : k));
}

class RemoteWindow {
  // Subclasses: load(url), evaluate(fn, arg), keys([[down?, key], ...]), pointer(x, y, count).
  constructor() {
    this.announced = 0;
  }

  async open() {
    await this.load(URL_OF_PAGE);
    for (let waited = 0; (await this.evaluate(() => document.documentElement.dataset.state)) !== 'ready'; waited += 50) {
      if (waited > 10000) assert.fail('the page did not get ready');
      await new Promise((done) => setTimeout(done, 50));
    }
    // The page loads the fonts of its captions before it is ready; the others are waited for
    // a moment (Firefox can leave `fonts.ready` pending for good).
    await this.evaluate(() =>
      Promise.race([document.fonts.ready, new Promise((done) => setTimeout(done, 2000))]).then(() => true),
    );
    await this.evaluate(watchPage);
    this.announced = 0;
  }

  // The page opened again from the same place, with its stored record read.
  async reload() {
    await this.open();
    for (let waited = 0; (await this.evaluate(() => document.documentElement.dataset.record)) !== 'ready'; waited += 50) {
      if (waited > 10000) assert.fail('the stored record was not read');
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  async seen() {
    return this.evaluate(() => window.__tgdeltaSeen);
  }

  // After every action: an error box nobody announced, or a script error, fails at once.
  async check() {
    const seen = await this.seen();
    if (seen.errors.length > 0) assert.fail(`script error in the page: ${seen.errors[0]}`);
    if (seen.boxes.length > this.announced)
      assert.fail(`unexpected error box: "${seen.boxes[seen.boxes.length - 1].text.slice(0, 200)}"`);
  }

  expectBox() {
    ++this.announced;
  }

  async lastBox() {
    for (let waited = 0; ; waited += 20) {
      const { boxes } = await this.seen();
      if (boxes.length >= this.announced) return boxes[boxes.length - 1];
      if (waited > 10000) assert.fail(`${boxes.length} error boxes seen, ${this.announced} expected`);
      await new Promise((done) => setTimeout(done, 20));
    }
  }

  async type(text) {
    for (const c of text) {
      const key = c === '\n' ? 'Enter' : c === '\b' ? 'Backspace' : c;
      await this.keys([
        [true, key],
        [false, key],
      ]);
    }
    await this.check();
  }

  async press(text) {
    const keys = chord(text);
    await this.keys([...keys.map((k) => [true, k]), ...keys.reverse().map((k) => [false, k])]);
    await this.check();
  }

  async pointOf(name, dx, dy) {
    return pointIn(await this.evaluate(boxOfControl, name), dx, dy);
  }

  async click(name, dx, dy) {
    const p = await this.pointOf(name, dx, dy);
    await this.pointer(p.x, p.y, 1);
    await this.check();
  }

  async dblclick(name, dx, dy) {
    const p = await this.pointOf(name, dx, dy);
    await this.pointer(p.x, p.y, 2);
    await this.check();
  }

  focused() {
    return this.evaluate(() => {
      const a = document.activeElement;
      return a === null ? null : a.closest('[data-control]')?.dataset.control || a.id || a.tagName;
    });
  }

  value(name) {
    return this.evaluate((n) => document.getElementById(n).value, name);
  }

  selection(name) {
    return this.evaluate((n) => {
      const e = document.getElementById(n);
      return [e.selectionStart, e.selectionEnd];
    }, name);
  }

  results() {
    return this.evaluate(() => `${StaticText1.dataset.caption}|${StaticText2.dataset.caption}`);
  }

  checked(name) {
    return this.evaluate((n) => document.querySelector(`#${n} input`).checked, name);
  }

  visible(name) {
    return this.evaluate((n) => {
      const e = document.getElementById(n);
      return e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    }, name);
  }

  async boxesSeen() {
    return (await this.seen()).boxes.length;
  }

  attribute(name, attribute) {
    return this.evaluate(([n, a]) => document.getElementById(n).getAttribute(a), [name, attribute]);
  }

  boxOpen() {
    return this.evaluate(() => ErrorBox.open);
  }

  // Closes the open error box with Enter and checks that it stays closed once the key's release
  // has arrived wherever the focus went back to.
  async closeBoxWithEnter() {
    assert.ok(await this.boxOpen(), 'the error box is open');
    assert.equal(await this.focused(), 'ErrorBoxOk', 'the box has the focus on OK');
    await this.press('Enter');
    await new Promise((done) => setTimeout(done, 50));
    assert.equal(await this.boxOpen(), false, 'the box closed');
    assert.equal(await this.boxesSeen(), this.announced, 'the box did not open again');
  }

  // The document the page gives as a download once `trigger` has run, read through the page:
  // the Blob its link names (WebKitWebDriver hands over no downloads). The link's own click is
  // left out, so that no download reaches the browser's folder or dialog.
  async protocolDownload(trigger) {
    await this.evaluate(() => {
      const blobs = new Map();
      const createObjectURL = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        const url = createObjectURL.call(URL, blob);
        blobs.set(url, blob);
        return url;
      };
      window.__tgdeltaDownloads = [];
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () {
        if (!this.download || !blobs.has(this.href)) return click.call(this);
        const name = this.download;
        const blob = blobs.get(this.href);
        window.__tgdeltaDownloads.push({ name, type: blob.type, bytes: null });
        const taken = window.__tgdeltaDownloads[window.__tgdeltaDownloads.length - 1];
        blob.arrayBuffer().then((buffer) => {
          const bytes = new Uint8Array(buffer);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          taken.bytes = btoa(text);
        });
      };
    });
    await trigger();
    for (let waited = 0; ; waited += 50) {
      const [taken] = await this.evaluate(() => window.__tgdeltaDownloads);
      if (taken !== undefined && taken.bytes !== null) {
        assert.equal(taken.type, 'application/vnd.openxmlformats-officedocument.wordprocessingml.document');
        return { name: taken.name, bytes: Buffer.from(taken.bytes, 'base64') };
      }
      if (waited > 10000) assert.fail('no download given');
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  // Runs a test body on the page opened afresh; the window's watch is checked at the end too.
  async run(body) {
    await this.open();
    await body(this);
    await this.check();
    assert.equal(await this.boxesSeen(), this.announced, 'an expected error box did not open');
  }
}

// ---- Firefox ESR --------------------------------------------------------------------------------

// `language`: the languages the browser prefers ("ru-RU"), as the page reads them from
// `navigator.languages`; `view`: the size of its view.
const DEFAULT_LAUNCH = { language: 'en-US', view: { width: 640, height: 480 } };

export class FirefoxWindow extends RemoteWindow {
  // `downloads`: the page opened in a browser context of its own whose downloads the browser
  // saves into a private folder (WebDriver BiDi's download behaviour).
  static async launch({ language, view, downloads = false } = DEFAULT_LAUNCH) {
    const { default: puppeteer } = await import('puppeteer-core');
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      extraPrefsFirefox: {
        'network.proxy.type': 0,
        'browser.safebrowsing.malware.enabled': false,
        'intl.accept_languages': language,
      },
    });
    const w = new FirefoxWindow();
    w.browser = browser;
    w.downloads = null;
    if (downloads) {
      w.downloads = mkdtempSync(join(tmpdir(), 'tgdelta-firefox-downloads-'));
      const context = await browser.createBrowserContext({
        downloadBehavior: { policy: 'allow', downloadPath: w.downloads },
      });
      w.page = await context.newPage();
    } else {
      w.page = await browser.newPage();
    }
    await w.page.setViewport(view);
    return w;
  }

  version() {
    return this.browser.version();
  }

  load(url) {
    return this.page.goto(url);
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  async keys(sequence) {
    for (const [down, key] of sequence) {
      if (down) await this.page.keyboard.down(key);
      else await this.page.keyboard.up(key);
    }
  }

  pointer(x, y, count) {
    return this.page.mouse.click(x, y, { count });
  }

  typeText(text) {
    return this.page.keyboard.type(text);
  }

  // The document the browser itself downloaded once `trigger` has run: the file it saved.
  async protocolDownload(trigger) {
    if (this.downloads === null) return super.protocolDownload(trigger);
    const before = new Set(readdirSync(this.downloads));
    await trigger();
    await this.check();
    for (let waited = 0; ; waited += 50) {
      const names = readdirSync(this.downloads).filter((n) => !before.has(n));
      // Firefox writes into a .part file beside it and renames that when done.
      const name = names.find((n) => n.endsWith('.docx'));
      if (name !== undefined && !names.some((n) => n.endsWith('.part'))) {
        return { name, bytes: readFileSync(join(this.downloads, name)) };
      }
      if (waited > 10000) assert.fail(`no download saved (${names.join(', ')})`);
      await new Promise((done) => setTimeout(done, 50));
    }
  }

  async clickAt(x, y, { ctrl = false }) {
    if (ctrl) await this.page.keyboard.down('Control');
    await this.page.mouse.click(x, y);
    if (ctrl) await this.page.keyboard.up('Control');
    await this.check();
  }

  // Print media where the driver emulates it.
  async media(type) {
    try {
      await this.page.emulateMediaType(type);
      return true;
    } catch {
      return false;
    }
  }

  close() {
    return this.browser.close();
  }
}

// ---- WebKitGTK ----------------------------------------------------------------------------------

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.on('error', failed);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

export class WebKitWindow extends RemoteWindow {
  // WebKitWebDriver on a loopback port of its own, starting WebKitGTK's MiniBrowser in
  // automation mode on the X display of the test (xvfb-run in CI).
  static async launch({ language, view } = DEFAULT_LAUNCH) {
    const { Builder, Key, Origin } = await import('selenium-webdriver');
    const port = await freePort();
    // WebKitGTK takes the languages the user prefers from the environment, as GLib reads them.
    const locale = language.replace('-', '_');
    const env = { ...process.env, LANGUAGE: locale, LC_ALL: '', LC_MESSAGES: '', LANG: `${locale}.UTF-8` };
    // As root (CI) the web process's bubblewrap sandbox cannot start.
    if (process.getuid() === 0) env.WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS = '1';
    const server = spawn(WEBKIT_DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
    const url = `http://127.0.0.1:${port}`;
    for (let waited = 0; ; waited += 50) {
      const up = await fetch(`${url}/status`).then((r) => r.ok, () => false);
      if (up) break;
      if (waited > 10000 || server.exitCode !== null) {
        server.kill();
        assert.fail('WebKitWebDriver did not start');
      }
      await new Promise((done) => setTimeout(done, 50));
    }
    const w = new WebKitWindow();
    w.server = server;
    w.Key = Key;
    w.Origin = Origin;
    try {
      w.driver = await new Builder()
        .usingServer(url)
        .withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
        })
        .build();
      await w.driver.manage().window().setRect(view);
    } catch (e) {
      server.kill();
      throw e;
    }
    return w;
  }

  async version() {
    return `WebKitGTK ${(await this.driver.getCapabilities()).get('browserVersion')}`;
  }

  load(url) {
    return this.driver.get(url);
  }

  evaluate(fn, arg) {
    const script = `return Promise.resolve((${fn}).apply(null, arguments));`;
    return this.driver.executeScript(script, arg === undefined ? null : arg);
  }

  keyOf(name) {
    const K = this.Key;
    const named = {
      Enter: K.ENTER,
      Backspace: K.BACK_SPACE,
      Tab: K.TAB,
      Escape: K.ESCAPE,
      Delete: K.DELETE,
      Home: K.HOME,
      End: K.END,
      ArrowLeft: K.ARROW_LEFT,
      ArrowRight: K.ARROW_RIGHT,
      ArrowUp: K.ARROW_UP,
      ArrowDown: K.ARROW_DOWN,
      Shift: K.SHIFT,
      Control: K.CONTROL,
      Alt: K.ALT,
    };
    if (name in named) return named[name];
    assert.equal([...name].length, 1, `a key the WebKit window knows: ${name}`);
    return name;
  }

  async keys(sequence) {
    let actions = this.driver.actions({ async: true });
    for (const [down, key] of sequence)
      actions = down ? actions.keyDown(this.keyOf(key)) : actions.keyUp(this.keyOf(key));
    await actions.perform();
  }

  async pointer(x, y, count) {
    let actions = this.driver
      .actions({ async: true })
      .move({ x: Math.round(x), y: Math.round(y), origin: this.Origin.VIEWPORT });
    for (let i = 0; i < count; ++i) actions = actions.press().release();
    await actions.perform();
  }

  typeText(text) {
    return this.type(text);
  }

  async clickAt(x, y, { ctrl = false }) {
    if (ctrl) await this.keys([[true, 'Control']]);
    await this.pointer(x, y, 1);
    if (ctrl) await this.keys([[false, 'Control']]);
    await this.check();
  }

  // WebKitWebDriver emulates no print media: the print view is checked by its text.
  media() {
    return false;
  }

  async close() {
    try {
      await this.driver.quit();
    } finally {
      this.server.kill();
    }
  }
}

// The shared cases as the tests of one file, in one browser of the engine `Kind` launched for
// them all, the page opened afresh for each; then the record in each language.
export function engineTests(Kind) {
  let w = null;
  before(async () => {
    w = await Kind.launch();
    console.log(`# ${await w.version()}`);
  });
  after(() => w?.close());
  for (const [name, body] of ENGINE_CASES) test(name, { timeout: 60000 }, () => w.run(body));
  // The record in each language, in a browser of its own launched in that language, its view
  // wide enough for the record window's default size.
  for (const [language, expected] of LANGUAGES) {
    test(`the record panel, its menu items and the notice in ${language}`, { timeout: 60000 }, async () => {
      const other = await Kind.launch({ language, view: { width: 1024, height: 768 } });
      try {
        await other.run(languageCase(expected));
      } finally {
        await other.close();
      }
    });
  }
  // The protocol of the selected rows, its settings kept over a reload, and its printing.
  for (const language of Object.keys(PROTOCOL_TEXTS)) {
    test(`the protocol of the selected rows and its printing in ${language}`, { timeout: 90000 }, async () => {
      const other = await Kind.launch({ language, view: { width: 1024, height: 768 }, downloads: true });
      try {
        await other.run(protocolCase(language));
      } finally {
        await other.close();
      }
    });
  }
  // The selected row's test point, its history and charts, in each language; the object's
  // passport typed, stored and taken by a row.
  const cases = [
    ...Object.keys(POINT_TEXTS).map((language) =>
      [`the point of the selected row in ${language}: history, charts, empty states`, language, pointCase(language)]),
    ...Object.keys(PASSPORT_TEXTS).map((language) =>
      [`the passport typed, stored and taken by a row in ${language}`, language, passportCase(language)]),
  ];
  for (const [name, language, body] of cases) {
    test(name, { timeout: 60000 }, async () => {
      const other = await Kind.launch({ language, view: { width: 1024, height: 768 } });
      try {
        await other.run(body);
      } finally {
        await other.close();
      }
    });
  }
}
