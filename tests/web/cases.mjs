// The cases every engine runs (Chromium, Firefox, WebKit), written against the window drivers'
// common face: type, press, click and dblclick at a control, and the page's state read back.
import assert from 'node:assert/strict';
import { APPLICATION_TITLE } from './fixture.mjs';

// "Enter" ends the C4 reading and moves on to R3; at the end the focus is back in C4, all of
// its text selected.
async function enterReadingsAndComeBack(w) {
  await w.type('0.012\n1000\n');
  assert.equal(await w.results(), '1.20|161.4');
  assert.equal(await w.focused(), 'Edit2');
  assert.deepEqual(await w.selection('Edit2'), [0, 5]);
}

export const ENGINE_CASES = [
  [
    "road of one keystroke: '0.012' and '100', then one more '0'",
    async (w) => {
      await w.type('0.012\n100');
      assert.equal(await w.results(), '1.20|1613.8');
      await w.type('0');
      assert.equal(await w.value('Edit4'), '1000');
      assert.equal(await w.results(), '1.20|161.4');
    },
  ],
  [
    'Enter navigation with the two-phase mode off: Edit2 and Edit4 in turn, text selected',
    async (w) => {
      await w.type('5\n7\n');
      assert.equal(await w.focused(), 'Edit2');
      assert.deepEqual(await w.selection('Edit2'), [0, 1]);
      await w.press('Enter');
      assert.equal(await w.focused(), 'Edit4');
      assert.deepEqual(await w.selection('Edit4'), [0, 1]);
      await w.type('9'); // the next digit replaces the old reading
      assert.equal(await w.value('Edit4'), '9');
    },
  ],
  [
    'the key filter: a typed comma, refused letters, the sign toggle, selections',
    async (w) => {
      await w.type('12,5,.'); // a comma is a point; a second point is refused
      assert.equal(await w.value('Edit2'), '12.5');
      await w.type('aE +'); // letters, blank, plus: refused
      assert.equal(await w.value('Edit2'), '12.5');
      await w.press('ArrowLeft');
      await w.press('ArrowLeft');
      await w.type('-'); // the sign goes in front, the caret stays before the point
      assert.equal(await w.value('Edit2'), '-12.5');
      assert.deepEqual(await w.selection('Edit2'), [3, 3]);
      await w.type('-');
      assert.equal(await w.value('Edit2'), '12.5');
      assert.deepEqual(await w.selection('Edit2'), [2, 2]);
      // A digit over a selection replaces it; Backspace over a selection deletes just that.
      await w.press('End');
      await w.press('Shift+ArrowLeft');
      await w.press('Shift+ArrowLeft');
      await w.type('7');
      assert.equal(await w.value('Edit2'), '127');
      await w.press('Shift+ArrowLeft');
      await w.press('Backspace');
      assert.equal(await w.value('Edit2'), '12');
      // Delete deletes forward as in any field; Escape and Enter type nothing.
      await w.press('Home');
      await w.press('Delete');
      assert.equal(await w.value('Edit2'), '2');
      await w.press('Escape');
      assert.equal(await w.value('Edit2'), '2');
      // The minus key in a C4 field whose whole text is selected leaves '-'; pressed again, the
      // field is empty.
      await w.press('Control+A');
      await w.type('-');
      assert.equal(await w.value('Edit2'), '-');
      await w.type('-');
      assert.equal(await w.value('Edit2'), '');
      // The minus key is refused in an R3 field, and deletes its selection.
      await w.press('Enter');
      assert.equal(await w.focused(), 'Edit4');
      await w.type('75-');
      assert.equal(await w.value('Edit4'), '75');
      await w.press('Shift+ArrowLeft');
      await w.type('-');
      assert.equal(await w.value('Edit4'), '7');
    },
  ],
  [
    "a caption click checks its button, right after Enter and over a field's selection",
    async (w) => {
      await enterReadingsAndComeBack(w);
      await w.click('RadioButton4', 40, 8); // the caption "49.71", not its circle
      assert.equal(await w.checked('RadioButton4'), true);
      assert.equal(await w.results(), '1.20|158.2');
      await w.click('Edit4', 30, 12);
      await w.dblclick('Edit4', 30, 12); // a word of R3 selected
      const [start, end] = await w.selection('Edit4');
      assert.ok(end > start, 'R3 holds a selection');
      await w.click('RadioButton3', 40, 8); // "50.7"
      assert.equal(await w.checked('RadioButton3'), true);
      assert.equal(await w.results(), '1.20|161.4');
      await w.click('Edit2');
      await w.press('Control+A');
      await enterReadingsAndComeBack(w);
      for (const checked of [true, false]) {
        await w.click('CheckBox2', 100, 8); // the caption of the switch, twice in a row
        assert.equal(await w.checked('CheckBox2'), checked);
      }
    },
  ],
  [
    'Enter navigation with the two-phase mode on: Edit2, Edit4, Edit1, Edit3, Edit2',
    async (w) => {
      await w.click('CheckBox2', 8, 8);
      assert.equal(await w.checked('CheckBox2'), true);
      assert.equal(await w.visible('GroupBox2'), true);
      for (const name of ['Label1', 'Label3'])
        assert.equal(await w.attribute(name, 'aria-disabled'), null);
      assert.equal(await w.results(), ' | ');
      await w.click('Edit2');
      await w.type('0.01\n161.3781\n0.03\n');
      assert.equal(await w.focused(), 'Edit3');
      assert.equal(await w.results(), ' | ');
      await w.type('53.7927');
      assert.equal(await w.results(), '2.50|2000.0');
      await w.press('Enter');
      assert.equal(await w.focused(), 'Edit2');
      assert.deepEqual(await w.selection('Edit2'), [0, 4]);
      // Switched off: the 180-degree group hides with its readings and the results blank;
      // readiness follows the single-phase mode, so a Co click shows its results.
      await w.click('CheckBox2', 8, 8);
      assert.equal(await w.visible('GroupBox2'), false);
      assert.equal(await w.results(), ' | ');
      assert.equal(await w.value('Edit1'), '0.03');
      assert.equal(await w.value('Edit3'), '53.7927');
      await w.click('RadioButton4', 8, 8);
      assert.equal(await w.results(), '1.00|980.5');
    },
  ],
  [
    'an overflow opens the error box once; Enter closes it and it does not reopen',
    async (w) => {
      await w.type('2' + '0'.repeat(37));
      w.expectBox();
      await w.type('0'); // 2e38 is beyond the stored range
      assert.equal((await w.lastBox()).caption, APPLICATION_TITLE);
      assert.equal((await w.lastBox()).text, 'Floating point overflow.');
      assert.equal(await w.evaluate(() => ErrorBox.querySelectorAll('button').length), 1);
      assert.equal(await w.evaluate(() => ErrorBoxOk.textContent), 'OK');
      const stop = await w.evaluate(() => ErrorBox.querySelector('svg.stop').getAttribute('aria-label'));
      assert.equal(stop, 'Error');
      // While the box is open the window takes no input.
      await w.click('RadioButton4', 8, 8);
      assert.equal(await w.checked('RadioButton4'), false);
      await w.closeBoxWithEnter();
      assert.equal(await w.focused(), 'Edit2');
      assert.equal(await w.results(), ' | ');
      // The window goes on: back within range the field's release is quiet, and a good reading
      // computes.
      await w.press('Backspace');
      await w.press('Control+A');
      await w.type('0.5\n100');
      assert.equal(await w.results(), '50.00|1613.8');
      assert.equal(await w.boxesSeen(), 1);
    },
  ],
  [
    "a paste of '1,5' by the paste chord is taken as 1.5",
    async (w) => {
      await w.type('\n1000');
      // The text is copied with the keyboard from a text area of its own (the fields refuse
      // the comma) through the system's clipboard.
      await w.evaluate(() => {
        const area = document.createElement('textarea');
        area.id = 'Source';
        document.body.append(area);
        area.focus();
      });
      await w.type('1,5');
      await w.press('Control+A');
      await w.press('Control+C');
      await w.click('Edit2');
      await w.press('Control+V');
      assert.equal(await w.value('Edit2'), '1.5');
      assert.equal(await w.results(), '150.00|161.4');
    },
  ],
  [
    'the window in the view: no scrollbar, no caption touching a box beside it',
    async (w) => {
      const found = await w.evaluate(() => {
        const tight = [];
        const e = document.documentElement;
        if (e.scrollHeight > e.clientHeight || e.scrollWidth > e.clientWidth)
          tight.push(`the page: ${e.scrollWidth} x ${e.scrollHeight}, its view ${e.clientWidth} x ${e.clientHeight}`);
        // Each caption's drawn text keeps 4 px of air to the boxes on its row.
        const boxes = [...document.querySelectorAll('.static-text, input.edit')].map((b) =>
          b.getBoundingClientRect(),
        );
        for (const label of document.querySelectorAll('.label')) {
          const range = document.createRange();
          range.selectNodeContents(label);
          const t = range.getBoundingClientRect();
          for (const b of boxes) {
            const gap = Math.max(b.left - t.right, t.left - b.right);
            if (t.top < b.bottom && b.top < t.bottom && gap < 4)
              tight.push(`${label.id} "${label.textContent}": ${gap.toFixed(1)} px`);
          }
        }
        return tight;
      });
      assert.deepEqual(found, []);
    },
  ],
  [
    'a measurement added to the record with Ctrl+R is there again after a reload',
    async (w) => {
      await w.type('0.012\n1000\n');
      await w.press('Control+r');
      let status = '';
      for (let waited = 0; !/^Row \d+ recorded/.test(status); waited += 50) {
        if (waited > 5000) assert.fail(`the status line says "${status}"`);
        await new Promise((done) => setTimeout(done, 50));
        status = await w.evaluate(() => document.getElementById('StatusLine').textContent);
      }
      const count = Number(status.split(' ')[1]);
      await w.reload();
      await w.press('Control+Shift+R');
      const rows = await w.evaluate(() =>
        [...document.querySelectorAll('#RecordTable tbody tr[data-index]')].map((tr) => [...tr.cells].map((td) => td.textContent)),
      );
      assert.equal(rows.length, count);
      assert.deepEqual(rows[count - 1].slice(11, 17), ['0.012', '1000', '', '', '1.20', '161.4']);
    },
  ],
];
