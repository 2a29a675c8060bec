// The page on a phone and a tablet, emulated in Chromium: the window fits the screen's width
// without panning, the fingers hit the choices and the switch, the on-screen keyboard is asked
// for what the fields take, and text sent the ways on-screen keyboards, dictation and input
// methods send it is followed by the results after every change, each change counted once.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeBrowser, Window } from './fixture.mjs';

after(closeBrowser);

const T = { timeout: 60000 };
const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const SCREENSHOTS = process.env.TGDELTA_SCREENSHOTS || tmpdir();

// C4 0.012 and R3 1000 sent a character at a time, and the results after each: blank until
// R3 holds a number, then following every digit; a minus in C4 toggles its sign.
const ROAD = [
  ['Edit2', '0', ' | '],
  ['Edit2', '.', ' | '],
  ['Edit2', '0', ' | '],
  ['Edit2', '1', ' | '],
  ['Edit2', '2', ' | '],
  ['Edit4', '1', '1.20|161378.1'],
  ['Edit4', '0', '1.20|16137.8'],
  ['Edit4', '0', '1.20|1613.8'],
  ['Edit4', '0', '1.20|161.4'],
  ['Edit2', '-', '-0.38|161.4'],
  ['Edit2', '-', '1.20|161.4'],
];

async function tap(w, name, dx, dy) {
  const p = await w.pointOf(name, dx, dy);
  await w.page.touchscreen.tap(p.x, p.y);
}

// Sends the road's characters with `send(cdp, text)`, checking the field and the results after
// each; a field is reached by a tap, as a finger does.
async function followRoad(w, send) {
  const cdp = await w.context.newCDPSession(w.page);
  let current = 'Edit2';
  const texts = { Edit2: '', Edit4: '' };
  for (const [field, text, results] of ROAD) {
    if (field !== current) {
      await tap(w, field, 100, 10); // behind the text: the caret at its end
      current = field;
    }
    await send(cdp, text);
    texts[field] = text === '-' ? (texts[field].startsWith('-') ? texts[field].slice(1) : '-' + texts[field]) : texts[field] + text;
    assert.equal(await w.value(field), texts[field], `${field} after '${text}'`);
    assert.equal(await w.results(), results, `the results after '${text}' in ${field}`);
  }
  return cdp;
}

// The ways text arrives: with no key at all (dictation, handwriting, Input.insertText), and
// between a key press and release of key code 229, the code on-screen keyboards send while
// the text itself comes as an input event (beforeinput).
const insertText = (cdp, text) => cdp.send('Input.insertText', { text });
async function with229(cdp, text) {
  const key = { windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified', code: '' };
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
  await cdp.send('Input.insertText', { text });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}

// 2 and 38 zeros sent as one text over R3: the overflow opens the box once (not once for the
// text and again for a key's release), and Enter closes it.
async function overflowOnce(w, cdp, send) {
  await tap(w, 'Edit4', 100, 10);
  await w.page.evaluate(() => Edit4.select());
  w.expectBox();
  await send(cdp, '2' + '0'.repeat(38));
  assert.equal((await w.lastBox()).text, 'Floating point overflow.');
  await w.closeBoxWithEnter();
  await w.page.waitForTimeout(100);
  assert.equal(w.boxes.length, 1);
}

// The whole window is on the screen and fits it: no horizontal panning, no vertical scrollbar
// where the screen is tall enough, its proportions kept.
async function checkFits(w, { scaled }) {
  const m = await w.page.evaluate(() => {
    const r = Form1.getBoundingClientRect();
    const e = document.documentElement;
    return {
      left: r.left,
      right: r.right,
      top: r.top,
      bottom: r.bottom,
      width: r.width,
      height: r.height,
      viewWidth: innerWidth,
      viewHeight: innerHeight,
      scrollWidth: e.scrollWidth,
      scrollHeight: e.scrollHeight,
      clientWidth: e.clientWidth,
      clientHeight: e.clientHeight,
      zoom: visualViewport.scale,
    };
  });
  const text = JSON.stringify(m);
  assert.ok(m.left >= 0 && m.right <= m.viewWidth, `the window within the view's width: ${text}`);
  assert.ok(m.scrollWidth <= m.clientWidth, `nothing wider than the view: ${text}`);
  assert.ok(m.scrollHeight <= m.clientHeight, `no vertical scrollbar: ${text}`);
  assert.equal(m.zoom, 1, 'the browser did not zoom the page out');
  assert.ok(Math.abs(m.width / m.height - 399 / 314) < 0.01, `proportions kept: ${text}`);
  if (scaled) assert.ok(m.width < 399 && m.right > m.viewWidth - 12, `drawn to the width: ${text}`);
  else assert.deepEqual([m.width, m.height], [399, 314], 'at its own size where it fits');
}

// A screenshot of the screen, kept beside the tests, in which the whole window shows: the rows
// and columns through its middle start and end in the page's colour and cross the window's
// frame.
async function screenshotShowsWindow(w, name) {
  const png = await w.page.screenshot();
  const path = join(SCREENSHOTS, `web-${name}.png`);
  writeFileSync(path, png);
  const scan = await w.page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const scale = image.width / innerWidth;
    const r = Form1.getBoundingClientRect();
    const midX = Math.round((r.left + r.width / 2) * scale);
    const midY = Math.round((r.top + r.height / 2) * scale);
    const line = (x, y, w, h) => {
      const d = g.getImageData(x, y, w, h).data;
      const colours = [];
      for (let i = 0; i < d.length; i += 4) colours.push((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return colours;
    };
    const [red, green, blue] = getComputedStyle(Form1).backgroundColor.match(/\d+/g).map(Number);
    return {
      windowColour: (red << 16) | (green << 8) | blue,
      lines: { row: line(0, midY, image.width, 1), column: line(midX, 0, 1, image.height) },
    };
  }, `data:image/png;base64,${png.toString('base64')}`);
  const PAGE_COLOUR = 0x3a6ea5;
  for (const [which, line] of Object.entries(scan.lines)) {
    assert.equal(line[0], PAGE_COLOUR, `${path}: the ${which} starts in the page's colour`);
    assert.equal(line[line.length - 1], PAGE_COLOUR, `${path}: the ${which} ends in the page's colour`);
    assert.ok(line.includes(scan.windowColour), `${path}: the ${which} crosses the window`);
  }
}

test('a phone: the window drawn to the width, fingers hit the choices, the keyboard fits', T, () =>
  Window.run(
    async (w) => {
      await checkFits(w, { scaled: true });
      for (const name of ['Edit1', 'Edit2', 'Edit3', 'Edit4']) {
        assert.equal(await w.page.getAttribute(`#${name}`, 'inputmode'), 'decimal', name);
        assert.equal(await w.page.getAttribute(`#${name}`, 'enterkeyhint'), 'next', name);
      }
      // A finger on a caption, and one a little beside the button's box, checks it.
      for (const [name, dx, dy] of [
        ['RadioButton4', 40, 8],
        ['RadioButton3', -3, 7],
        ['RadioButton2', 30, -1],
        ['RadioButton1', -4, 8],
      ]) {
        await tap(w, name, dx, dy);
        assert.equal(await w.checked(name), true, `${name} at (${dx}, ${dy})`);
      }
      for (const [dy, checked] of [
        [-4, true],
        [19, false],
      ]) {
        await tap(w, 'CheckBox2', 100, dy);
        assert.equal(await w.checked('CheckBox2'), checked, `the switch at ${dy}`);
      }
      await tap(w, 'RadioButton3', 40, 8);
      await tap(w, 'RadioButton1', 40, 8);
      await screenshotShowsWindow(w, 'phone');
    },
    { device: PHONE },
  ),
);

test('a phone: text without keys is followed by the results after every change', T, () =>
  Window.run(
    async (w) => {
      await tap(w, 'Edit2', 60, 10);
      const cdp = await followRoad(w, insertText);
      // A composition shows while under way and counts when committed.
      await cdp.send('Input.imeSetComposition', { text: '5', selectionStart: 1, selectionEnd: 1 });
      assert.equal(await w.value('Edit2'), '0.0125');
      assert.equal(await w.results(), '1.20|161.4');
      await cdp.send('Input.insertText', { text: '5' });
      assert.equal(await w.value('Edit2'), '0.0125');
      assert.equal(await w.results(), '1.25|161.4');
      await overflowOnce(w, cdp, insertText);
      await screenshotShowsWindow(w, 'phone-results');
    },
    { device: PHONE },
  ),
);

test('a tablet: the window at its size; text between key presses of code 229 counts once', T, () =>
  Window.run(
    async (w) => {
      await checkFits(w, { scaled: false });
      await tap(w, 'Edit2', 60, 10);
      const cdp = await followRoad(w, with229);
      await overflowOnce(w, cdp, with229);
      await screenshotShowsWindow(w, 'tablet');
    },
    { device: TABLET },
  ),
);
