// The measurement window in the page, driven by real key and mouse input.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, Window, APPLICATION_TITLE, WINDOW_CAPTION } from './fixture.mjs';
import { ENGINE_CASES } from './cases.mjs';

after(closeBrowser);

const T = { timeout: 60000 };

// C4 0.5 and R3 100: 50.00 % and 1613.8 pF with Co 50.7 and R4 3183.
async function enterHalfAndHundred(w) {
  await w.type('0.5\n100');
  assert.equal(await w.results(), '50.00|1613.8');
}

test('start state', T, () =>
  Window.run(async (w) => {
    assert.equal(await w.page.title(), APPLICATION_TITLE);
    assert.equal(await w.page.textContent('#Form1Caption'), WINDOW_CAPTION);
    assert.equal(await w.focused(), 'Edit2');
    for (const [name, checked] of [
      ['RadioButton3', true],
      ['RadioButton4', false],
      ['RadioButton1', true],
      ['RadioButton2', false],
      ['CheckBox2', false],
    ])
      assert.equal(await w.checked(name), checked, name);
    assert.equal(await w.page.isVisible('#GroupBox2'), false);
    for (const name of ['Label1', 'Label3'])
      assert.equal(await w.page.getAttribute(`#${name}`, 'aria-disabled'), 'true');
    for (const name of ['Edit1', 'Edit2', 'Edit3', 'Edit4']) assert.equal(await w.value(name), '');
    assert.equal(await w.results(), '|');
    assert.equal(await w.page.textContent('#StaticText1'), '');
  }),
);

test('a letter of another keyboard layout is refused', T, () =>
  Window.run(async (w) => {
    await w.type('12');
    await w.keyboard.type('й');
    assert.equal(await w.value('Edit2'), '12');
  }),
);

test('chords with Ctrl or Alt type nothing; the clipboard chords work', T, () =>
  Window.run(async (w) => {
    await w.type('12');
    for (const chord of ['Control+5', 'Alt+5', 'Control+Period', 'Alt+Minus', 'Control+Backspace'])
      await w.press(chord);
    assert.equal(await w.value('Edit2'), '12');
    await w.press('Control+A');
    await w.press('Control+C');
    await w.press('End');
    await w.press('Control+V');
    assert.equal(await w.value('Edit2'), '1212');
  }),
);

test('undo and redo in a field, each change in turn; the results follow the key release', T, () =>
  Window.run(async (w) => {
    await w.type('0.5\n1000');
    assert.equal(await w.results(), '50.00|161.4');
    await w.press('Control+Z');
    assert.equal(await w.value('Edit4'), '100');
    assert.equal(await w.results(), '50.00|1613.8');
    await w.press('Control+Z');
    assert.equal(await w.value('Edit4'), '10');
    await w.press('Control+Y');
    assert.equal(await w.value('Edit4'), '100');
    await w.press('Control+Shift+Z');
    assert.equal(await w.value('Edit4'), '1000');
    await w.press('Control+Y'); // nothing more to redo
    assert.equal(await w.value('Edit4'), '1000');
    assert.equal(await w.results(), '50.00|161.4');
    // A new change ends the redo; Delete, the field's own, is undone too.
    await w.press('Control+Z');
    await w.type('5');
    await w.press('Control+Y');
    assert.equal(await w.value('Edit4'), '1005');
    await w.press('Home');
    await w.press('Delete');
    assert.equal(await w.value('Edit4'), '005');
    await w.press('Control+Z');
    assert.equal(await w.value('Edit4'), '1005');
    assert.deepEqual(await w.selection('Edit4'), [0, 0]);
    // Each field has its own history.
    await w.click('Edit2', 20, 8);
    await w.press('Control+Z');
    assert.equal(await w.value('Edit2'), '0.');
    assert.equal(await w.value('Edit4'), '1005');
  }),
);

test('leaving a field completes a bare point: by Enter, by Tab, by a click', T, () =>
  Window.run(async (w) => {
    await w.press('Enter');
    await w.type('1000\n.5\n');
    assert.equal(await w.value('Edit2'), '0.5');
    assert.equal(await w.focused(), 'Edit4');
    assert.deepEqual(await w.selection('Edit4'), [0, 4]);
    assert.equal(await w.results(), '50.00|161.4');
    await w.press('Shift+Tab');
    await w.type('-.');
    await w.press('Tab');
    assert.equal(await w.value('Edit2'), '-0.');
    await w.click('Edit2');
    await w.press('Control+A');
    await w.press('Delete');
    await w.type('.');
    await w.click('CheckBox2', 8, 8); // the switch takes the focus
    assert.equal(await w.value('Edit2'), '0.');
    // A click on a label, a result box, a frame, the caption bar or the page around the window
    // leaves the focus where it is.
    await w.click('Edit2');
    await w.press('Control+A');
    await w.press('Delete');
    await w.type('.');
    for (const name of ['Label5', 'StaticText2', 'GroupBox1', 'Form1Caption']) await w.click(name, 3, 3);
    await w.page.mouse.click(2, 2);
    await w.page.mouse.click(600, 400);
    assert.equal(await w.focused(), 'Edit2');
    assert.equal(await w.value('Edit2'), '.');
  }),
);

test('choices recompute; the Co frame computes, the R4 frame does not', T, () =>
  Window.run(async (w) => {
    await enterHalfAndHundred(w);
    await w.click('RadioButton4', 8, 8); // Co 49.71
    assert.equal(await w.results(), '50.00|1582.3');
    await w.markResults();
    await w.click('RadioButton4', 60, 8); // already checked: no event
    assert.equal(await w.results(), 'marker|1582.3');
    await w.click('GroupBox4', 80, 60); // the R4 frame has no handler
    assert.equal(await w.results(), 'marker|1582.3');
    await w.click('GroupBox3', 80, 60); // the free area of the Co frame computes
    assert.equal(await w.results(), '50.00|1582.3');
    await w.markResults();
    await w.click('GroupBox3', 30, 4); // and so does its caption
    assert.equal(await w.results(), '50.00|1582.3');
    await w.click('RadioButton2', 70, 8); // R4 318.3: the caption end of the button's box
    assert.equal(await w.results(), '5.00|158.2');
    await w.click('RadioButton3', 50, 12); // Co 50.7
    assert.equal(await w.results(), '5.00|161.4');
    // Arrow keys move the check within a group and count as the operator's choice.
    await w.click('RadioButton2', 8, 8);
    assert.equal(await w.focused(), 'RadioButton2');
    await w.press('ArrowUp');
    assert.equal(await w.checked('RadioButton1'), true);
    assert.equal(await w.results(), '50.00|1613.8');
  }),
);

test('the switch with the 180-degree phase still empty: a choice computes nothing', T, () =>
  Window.run(async (w) => {
    await enterHalfAndHundred(w);
    await w.click('CheckBox2', 8, 8);
    assert.equal(await w.results(), ' | ');
    await w.click('RadioButton4', 8, 8);
    await w.page.waitForTimeout(30);
    assert.equal(await w.boxOpen(), false);
    assert.equal(await w.results(), ' | ');
  }),
);

test('a choice before the inputs are complete is used by the next computation', T, () =>
  Window.run(async (w) => {
    await w.type('5');
    await w.click('RadioButton2', 8, 8);
    assert.equal(await w.checked('RadioButton2'), true);
    assert.equal(await w.results(), ' | ');
    await w.click('Edit4');
    await w.type('1');
    assert.equal(await w.results(), '50.00|16137.8');
  }),
);

test('tab order: the switch, the fields, the checked choices; hidden fields skipped', T, () =>
  Window.run(async (w) => {
    const tabs = async (n, key = 'Tab') => {
      const names = [];
      for (let i = 0; i < n; ++i) {
        await w.press(key);
        names.push(await w.focused());
      }
      return names;
    };
    await w.click('CheckBox2', 100, 8);
    await w.click('CheckBox2', 100, 8);
    assert.equal(await w.focused(), 'CheckBox2');
    assert.deepEqual(await tabs(5), ['Edit2', 'Edit4', 'RadioButton3', 'RadioButton1', 'CheckBox2']);
    assert.deepEqual(await tabs(2, 'Shift+Tab'), ['RadioButton1', 'RadioButton3']);
    await w.click('RadioButton4', 8, 8);
    await w.click('CheckBox2', 8, 8);
    await w.click('Edit4');
    assert.deepEqual(await tabs(4), ['Edit1', 'Edit3', 'RadioButton4', 'RadioButton1']);
  }),
);

test('keyboard focus selects the whole text, a click does not', T, () =>
  Window.run(async (w) => {
    await w.type('\n1234');
    await w.click('Edit2');
    await w.press('Tab');
    assert.equal(await w.focused(), 'Edit4');
    assert.deepEqual(await w.selection('Edit4'), [0, 4]);
    await w.click('Edit2');
    await w.click('Edit4', 30, 12);
    assert.equal(await w.focused(), 'Edit4');
    const [start, end] = await w.selection('Edit4');
    assert.equal(start, end);
  }),
);

test('a key release counts only in the field that received the press', T, () =>
  Window.run(async (w) => {
    await enterHalfAndHundred(w);
    await w.click('Edit2');
    await w.keyboard.down('0');
    await w.click('Edit4');
    await w.markResults();
    await w.keyboard.up('0'); // arrives in Edit4, which did not receive the press
    assert.equal(await w.results(), 'marker|1613.8');
    await w.press('End'); // a key of its own recomputes
    assert.equal(await w.results(), '50.00|1613.8');
  }),
);

// The cases Firefox and WebKit run too.
for (const [name, body] of ENGINE_CASES) test(name, T, () => Window.run(body));
