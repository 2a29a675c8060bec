// The page against bad input: pasted megabytes, control characters, text beyond ASCII,
// compositions, and the paste rule; what it offers screen readers.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, Window } from './fixture.mjs';

after(closeBrowser);

const T = { timeout: 120000 };

async function setClipboard(w, text) {
  await w.page.evaluate((t) => navigator.clipboard.writeText(t), text);
}

// Pastes over the field's whole text with the paste chord, then moves the focus to `control`
// with the mouse before the chord's keys are released: the paste came while a key was down in
// the field, which leaves it to that key's release, and the release never comes to the field;
// so its mark stays as it was.
async function pasteWithoutRelease(w, field, text, control) {
  await setClipboard(w, text);
  await w.click(field);
  await w.press('Control+A');
  await w.keyboard.down('Control');
  await w.keyboard.down('v');
  await w.click(control, 8, 8);
  await w.keyboard.up('v');
  await w.keyboard.up('Control');
}

test('the paste rule: a number is taken trimmed and with its comma as a point', T, () =>
  Window.run(async (w) => {
    const cases = [
      ['  0,012\r\n', '0.012'],
      ['\t-1.5e3 ', '-1.5e3'],
      ['12', '12'],
      ['1,000.5', '1,000.5'], // not a number: pasted as it stands
      ['abc 1', 'abc 1'],
      [' . ', '.'], // the conversion takes a bare point as a number (zero)
      ['5 %', '5 %'],
    ];
    for (const [pasted, shown] of cases) {
      await setClipboard(w, pasted);
      await w.click('Edit2');
      await w.press('Control+A');
      await w.press('Delete');
      await w.press('Control+V');
      assert.equal(await w.value('Edit2'), shown, JSON.stringify(pasted));
    }
    // Into the middle of a reading, at the caret.
    await w.press('Control+A');
    await w.type('19');
    await w.press('ArrowLeft');
    await setClipboard(w, ' 2,5 ');
    await w.press('Control+V');
    assert.equal(await w.value('Edit2'), '12.59');
  }),
);

test('text dragged onto a field is pasted where it drops, by the same rule, and copied', T, () =>
  Window.run(async (w) => {
    await w.type('19');
    await setClipboard(w, 'ab 2,5 cd'); // not a number: pasted as it stands
    await w.click('Edit4');
    await w.press('Control+V');
    assert.equal(await w.value('Edit4'), 'ab 2,5 cd');
    await w.press('Home');
    await w.press('ArrowRight');
    await w.press('ArrowRight');
    for (let i = 0; i < 5; ++i) await w.press('Shift+ArrowRight'); // " 2,5 "
    const from = await w.pointOf('Edit4', 30, 12); // within the selection
    const to = await w.pointOf('Edit2', 110, 12); // behind the reading
    await w.page.mouse.move(from.x, from.y);
    await w.page.mouse.down();
    await w.page.mouse.move(to.x, to.y, { steps: 5 });
    await w.page.mouse.up();
    assert.equal(await w.value('Edit2'), '192.5');
    assert.equal(await w.value('Edit4'), 'ab 2,5 cd');
  }),
);

test('a pasted megabyte of digits overflows once, and the box closes with Enter', T, () =>
  Window.run(async (w) => {
    await setClipboard(w, '1'.repeat(1 << 20));
    w.expectBox();
    await w.press('Control+V');
    assert.equal((await w.lastBox()).text, 'Floating point overflow.');
    await w.closeBoxWithEnter();
    assert.equal((await w.value('Edit2')).length, 1 << 20);
    assert.equal(await w.focused(), 'Edit2');
    // Every further key release in the field reports it again, and typing stays prompt.
    w.expectBox();
    await w.press('End');
    await w.closeBoxWithEnter();
    assert.equal(w.boxes.length, 2);
  }),
);

test('a pasted megabyte of junk is not a number; the box shows its beginning and end', T, () =>
  Window.run(async (w) => {
    await w.type('0.5\n100');
    assert.equal(await w.results(), '50.00|1613.8');
    let junk = '';
    while (junk.length < 1 << 20) junk += '1.5-2 ';
    // Pasted by keyboard: the chord's release unmarks the field and blanks the results.
    await setClipboard(w, junk);
    await w.click('Edit2');
    await w.press('Control+A');
    await w.press('Control+V');
    assert.equal((await w.value('Edit2')).length, junk.length);
    assert.equal(await w.results(), ' | ');
    // Over a marked field without a release, the computation of a choice reports it.
    await w.press('Control+A');
    await w.type('0.5');
    assert.equal(await w.results(), '50.00|1613.8');
    w.expectBox();
    await pasteWithoutRelease(w, 'Edit2', junk, 'RadioButton4');
    const text = (await w.lastBox()).text;
    assert.ok(text.startsWith('"1.5-2 1.5-2'), text.slice(0, 40));
    assert.ok(text.endsWith('" is not a number.'), text.slice(-40));
    assert.ok(text.includes('\u2026'));
    assert.ok(text.length < 2100, `${text.length} characters shown`);
    assert.equal(await w.results(), '50.00|1613.8'); // the boxes keep their texts
    await w.closeBoxWithEnter();
    assert.equal(await w.focused(), 'RadioButton4');
  }),
);

test('characters beyond ASCII and control characters never reach a field', T, () =>
  Window.run(async (w) => {
    await w.keyboard.insertText('абв5é,５😀\t\u0001');
    assert.equal(await w.value('Edit2'), '5.');
    const cdp = await w.context.newCDPSession(w.page);
    for (const code of [1, 9, 22, 27, 127]) {
      const text = String.fromCharCode(code);
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text, unmodifiedText: text, key: text });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: text });
    }
    assert.equal(await w.value('Edit2'), '5.');
  }),
);

test('foreign text pasted into a marked field: the computation says it is not a number', T, () =>
  Window.run(async (w) => {
    await w.type('5\n100');
    assert.equal(await w.results(), '500.00|1613.8');
    for (const text of ['абв', '5😀', '５', '1\u00012']) {
      w.expectBox();
      await pasteWithoutRelease(w, 'Edit2', text, 'GroupBox3');
      assert.equal((await w.lastBox()).text, `"${text}" is not a number.`);
      await w.closeBoxWithEnter();
      // A key released in the field unmarks it.
      await w.click('Edit2');
      await w.press('End');
      assert.equal(await w.results(), ' | ');
      await w.press('Control+A');
      await w.type('5');
      assert.equal(await w.results(), '500.00|1613.8');
    }
  }),
);

test('a composition shows while under way; its committed characters pass the filter', T, () =>
  Window.run(async (w) => {
    await w.type('1');
    const cdp = await w.context.newCDPSession(w.page);
    await cdp.send('Input.imeSetComposition', { text: 'é', selectionStart: 1, selectionEnd: 1 });
    assert.equal(await w.value('Edit2'), '1é');
    await cdp.send('Input.insertText', { text: '5,é' });
    assert.equal(await w.value('Edit2'), '15.');
  }),
);

test('a pasted zero R3 keeps the old mark; the Co click divides by zero', T, () =>
  Window.run(async (w) => {
    await w.type('0.5\n100');
    w.expectBox();
    await pasteWithoutRelease(w, 'Edit4', '0', 'RadioButton4');
    assert.equal(await w.value('Edit4'), '0');
    assert.equal((await w.lastBox()).text, 'Floating point division by zero.');
    assert.equal(await w.results(), '50.00|1613.8');
    await w.closeBoxWithEnter();
    // After OK the next computation is that of a fresh window.
    await w.click('Edit4');
    await w.press('Control+A');
    await w.type('1000');
    assert.equal(await w.results(), '50.00|158.2');
  }),
);

test('screen readers: the fields by name, the results said once when they change', T, () =>
  Window.run(async (w) => {
    for (const name of ['C4, 0°', 'R3, 0°'])
      assert.equal(await w.page.getByRole('textbox', { name, exact: true }).count(), 1, name);
    for (const name of ['50.7', '49.71', '3183', '318,3'])
      assert.equal(await w.page.getByRole('radio', { name, exact: true }).count(), 1, name);
    assert.equal(await w.page.getByRole('checkbox', { name: 'влияние смены фазы' }).count(), 1);
    for (const name of ['0', 'Co', 'R3'])
      assert.equal(await w.page.getByRole('group', { name, exact: true }).count(), 1, name);
    await w.click('CheckBox2', 8, 8);
    for (const name of ['C4, 180°', 'R3, 180°'])
      assert.equal(await w.page.getByRole('textbox', { name, exact: true }).count(), 1, name);
    await w.click('CheckBox2', 8, 8);
    await w.click('Edit2');
    const announcer = w.page.locator('#Announcer');
    assert.equal(await announcer.getAttribute('aria-live'), 'polite');
    await w.type('0.012\n1000');
    assert.equal(await announcer.textContent(), 'tg δ 1.20 %, Cx 161.4 pF');
    await w.click('RadioButton4', 8, 8);
    assert.equal(await announcer.textContent(), 'tg δ 1.20 %, Cx 158.2 pF');
  }),
);
