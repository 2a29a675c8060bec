// The window's layout as the page draws it, read back from the browser: every control's box,
// parent, caption and font, the window's own size, the substitute font, and the page opening
// from disk and from a static server without touching the network.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, Window, staticServer } from './fixture.mjs';

after(closeBrowser);

const T = { timeout: 60000 };

const RED = 'rgb(255, 0, 0)';
const NAVY = 'rgb(0, 0, 128)';
const BLACK = 'rgb(0, 0, 0)';
const A = { size: 19, weight: 400, style: 'normal', colour: RED };
const B = { size: 16, weight: 700, style: 'italic', colour: NAVY };
const C = { size: 16, weight: 700, style: 'normal', colour: BLACK };
const D = { size: 13, weight: 400, style: 'normal', colour: BLACK };
const E = { size: 16, weight: 400, style: 'normal', colour: BLACK };
const F = { size: 16, weight: 400, style: 'normal', colour: BLACK }; // the system text colour

// name, parent, left, top, width, height, caption, font
const CONTROLS = [
  ['Label5', 'Form1', 8, 248, 49, 24, 'tg D =', A],
  ['Label6', 'Form1', 152, 248, 15, 24, '%', A],
  ['Label7', 'Form1', 200, 248, 44, 24, 'C x =', A],
  ['Label8', 'Form1', 360, 248, 23, 24, 'pF', A],
  ['CheckBox2', 'Form1', 32, 80, 217, 17, 'влияние смены фазы', B],
  ['StaticText1', 'Form1', 64, 248, 81, 25, '', C],
  ['StaticText2', 'Form1', 256, 248, 97, 25, '', C],
  ['GroupBox1', 'Form1', 8, 104, 369, 65, '  0 ', B],
  ['Label4', 'GroupBox1', 192, 24, 33, 20, 'R3', B],
  ['Label2', 'GroupBox1', 2, 24, 47, 20, '   C4', B],
  ['Edit4', 'GroupBox1', 232, 24, 121, 24, '', D],
  ['Edit2', 'GroupBox1', 56, 24, 121, 24, '', D],
  ['GroupBox2', 'Form1', 8, 171, 369, 65, '180', B],
  ['Label1', 'GroupBox2', 192, 24, 33, 20, 'R3', B],
  ['Label3', 'GroupBox2', 2, 24, 47, 20, '   C4', B],
  ['Edit3', 'GroupBox2', 232, 24, 121, 24, '', D],
  ['Edit1', 'GroupBox2', 56, 24, 121, 24, '', D],
  ['GroupBox3', 'Form1', 136, 0, 89, 65, ' Co ', B],
  ['RadioButton3', 'GroupBox3', 8, 19, 57, 17, '50.7', E],
  ['RadioButton4', 'GroupBox3', 8, 40, 73, 17, '49.71', E],
  ['GroupBox4', 'Form1', 24, 0, 89, 65, ' R3 ', B],
  ['RadioButton1', 'GroupBox4', 8, 19, 65, 17, '3183', F],
  ['RadioButton2', 'GroupBox4', 8, 40, 73, 17, '318,3', F],
];

test('every control has its place, size, parent, caption and font', T, () =>
  Window.run(async (w) => {
    const captions = await w.page.evaluate((names) =>
      names.map((name) => {
        const box = document.getElementById(name);
        return box.tagName === 'INPUT' ? box.value : (box.querySelector('span') || box).textContent;
      }),
    CONTROLS.map((c) => c[0]));
    await w.click('CheckBox2', 8, 8); // shows the 180-degree group
    const drawn = await w.page.evaluate((names) => {
      const client = document.getElementById('Form1Client');
      return names.map((name) => {
        const box = document.getElementById(name);
        const parent = box.parentElement === client ? 'Form1' : box.parentElement.id;
        const r = box.getBoundingClientRect();
        const p = box.parentElement.getBoundingClientRect();
        const captionOf = box.querySelector('span') || box;
        const textOf = box.tagName === 'INPUT' ? box : captionOf;
        const style = getComputedStyle(textOf);
        return {
          name,
          parent,
          rect: [r.left - p.left, r.top - p.top, r.width, r.height],
          font: {
            size: parseFloat(style.fontSize),
            weight: Number(style.fontWeight),
            style: style.fontStyle,
            colour: style.color,
          },
        };
      });
    }, CONTROLS.map((c) => c[0]));
    for (const [i, [name, parent, left, top, width, height, caption, font]] of CONTROLS.entries()) {
      const d = drawn[i];
      assert.equal(d.parent, parent, `${name}: parent`);
      assert.deepEqual(d.rect, [left, top, width, height], `${name}: box`);
      assert.equal(captions[i], caption, `${name}: caption at start`);
      assert.deepEqual(d.font, font, `${name}: font`);
    }
  }),
);

test('the window is 399 x 314 outside, its client area 391 x 287', T, () =>
  Window.run(async (w) => {
    const sizes = await w.page.evaluate(() =>
      ['Form1', 'Form1Client'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.width, r.height];
      }),
    );
    assert.deepEqual(sizes, [
      [399, 314],
      [391, 287],
    ]);
  }),
);

test('where "MS Sans Serif" is missing the embedded substitute draws every text', T, () =>
  Window.run(async (w) => {
    const cdp = await w.context.newCDPSession(w.page);
    await cdp.send('DOM.enable');
    await cdp.send('CSS.enable');
    const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
    for (const selector of ['#Label5', '#CheckBox2 span', '#GroupBox3 .legend', '#RadioButton1 span']) {
      const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
      const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
      assert.deepEqual(
        fonts.map((f) => [f.familyName, f.isCustomFont]),
        [['Tgdelta Sans', true]],
        selector,
      );
    }
  }),
);

test('opens from disk and from a static server, and asks the network for nothing', T, async () => {
  const server = await staticServer();
  try {
    for (const url of [undefined, server.url]) {
      await Window.run(
        async (w) => {
          const requests = [];
          w.page.on('request', (r) => requests.push(r.url()));
          await w.page.reload();
          await w.page.waitForSelector('html[data-state=ready]', { timeout: 10000 });
          await w.type('0.012\n1000');
          assert.equal(await w.results(), '1.20|161.4');
          assert.deepEqual(
            requests.filter((u) => !u.startsWith('data:')),
            [w.page.url()],
            'only the page itself is loaded',
          );
        },
        url === undefined ? {} : { url },
      );
    }
  } finally {
    await server.close();
  }
});

test('a figure wider than its box is cut with an ellipsis, its tooltip and text whole', T, () =>
  Window.run(async (w) => {
    await w.type('123456.789\n0.00123');
    const [tanDelta, cx] = (await w.results()).split('|');
    assert.equal(tanDelta, '12345678.90');
    const drawn = await w.page.evaluate(() =>
      ['StaticText1', 'StaticText2'].map((id) => {
        const box = document.getElementById(id);
        const range = document.createRange();
        range.selectNodeContents(box);
        const padding = parseFloat(getComputedStyle(box).paddingLeft);
        return {
          text: box.textContent,
          cut: range.getBoundingClientRect().width > box.clientWidth - 2 * padding,
          overflow: getComputedStyle(box).textOverflow,
          title: box.getAttribute('title'),
        };
      }),
    );
    for (const [d, figure] of [
      [drawn[0], tanDelta],
      [drawn[1], cx],
    ]) {
      assert.equal(d.text, figure);
      assert.equal(d.overflow, 'ellipsis');
      assert.equal(d.title, d.cut ? figure : null, figure);
    }
    assert.ok(drawn[0].cut, 'the long tg δ figure is wider than its box');
    // A figure that fits has no tooltip.
    await w.press('Control+A');
    await w.type('1000');
    assert.equal(await w.results(), '12345678.90|161.4');
    assert.equal(await w.page.getAttribute('#StaticText2', 'title'), null);
  }),
);

test("a result box's Copy takes the whole figure and leaves the focus in the field", T, () =>
  Window.run(async (w) => {
    await w.type('0.012\n1000');
    await w.press('Home');
    await w.press('ArrowRight');
    await w.press('ArrowRight');
    const p = await w.pointOf('StaticText2');
    await w.page.mouse.click(p.x, p.y, { button: 'right' });
    assert.equal(await w.page.isVisible('#ResultMenu'), true);
    await w.page.evaluate(() => navigator.clipboard.writeText('nothing yet'));
    await w.click('ResultMenuCopy');
    assert.equal(await w.page.isVisible('#ResultMenu'), false);
    assert.equal(await w.page.evaluate(() => navigator.clipboard.readText()), '161.4');
    assert.equal(await w.focused(), 'Edit4');
    assert.deepEqual(await w.selection('Edit4'), [2, 2]);
    await w.type('5'); // typing goes on where it was
    assert.equal(await w.value('Edit4'), '10500');
    // A press elsewhere closes the menu; a label has none; with nothing to copy the item is off.
    await w.page.mouse.click(p.x, p.y, { button: 'right' });
    assert.equal(await w.page.isVisible('#ResultMenu'), true);
    await w.page.mouse.click(p.x - 90, p.y, { button: 'right' }); // the 'C x =' label: no menu
    assert.equal(await w.page.isVisible('#ResultMenu'), false);
    await w.click('CheckBox2', 8, 8); // blanks the results
    await w.page.mouse.click(p.x, p.y, { button: 'right' });
    assert.equal(await w.page.isDisabled('#ResultMenuCopy'), true);
  }),
);

test('the error box opens over the middle of the window with its whole title', T, () =>
  Window.run(async (w) => {
    w.expectBox();
    await w.type('2' + '0'.repeat(38));
    await w.lastBox();
    const [box, form, title] = await w.page.evaluate(() => {
      const r = (e) => {
        const b = e.getBoundingClientRect();
        return { x: b.left + b.width / 2, y: b.top + b.height / 2, width: b.width };
      };
      const caption = document.getElementById('ErrorBoxCaption');
      return [r(ErrorBox), r(Form1), caption.scrollWidth <= caption.clientWidth];
    });
    assert.ok(Math.abs(box.x - form.x) <= 1 && Math.abs(box.y - form.y) <= 1, JSON.stringify([box, form]));
    assert.ok(title, 'the title is not cut');
    await w.closeBoxWithEnter();
  }),
);

test('an older browser: no base64 decoder of its own, no compiling on the page thread', T, () =>
  Window.run(async (w) => {
    await w.page.addInitScript(() => {
      delete Uint8Array.fromBase64;
      // As browsers answer for modules over their limit for the page's own thread.
      WebAssembly.Module = function () {
        window.refusedOnPageThread = true;
        throw new RangeError('WebAssembly.Module is disallowed on the main thread');
      };
    });
    await w.page.reload();
    await w.page.waitForSelector('html[data-state=ready]', { timeout: 10000 });
    assert.equal(await w.page.evaluate(() => window.refusedOnPageThread), true);
    await w.type('0.012\n1000');
    assert.equal(await w.results(), '1.20|161.4');
  }),
);
