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

// The rows of the record panel (run in the page), each as the texts of its cells in the
// export's column order: the panel shows the columns in an order of its own, and each heading
// names the export column it shows.
export function recordRows() {
  const order = [...document.querySelectorAll('#RecordTable thead th')].map((th) => Number(th.dataset.column));
  return [...document.querySelectorAll('#RecordTable tbody tr[data-index]')].map((tr) => {
    const cells = [];
    [...tr.cells].forEach((td, i) => {
      cells[order[i]] = td.textContent;
    });
    return cells;
  });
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
      const rows = await w.evaluate(recordRows);
      assert.equal(rows.length, count);
      assert.deepEqual(rows[count - 1].slice(11, 17), ['0.012', '1000', '', '', '1.20', '161.4']);
    },
  ],
];

// The record panel, the result boxes' menu and the notice in the language the browser prefers:
// what each engine shows in Russian and in English.
export const LANGUAGES = [
  ['ru-RU', {
    lang: 'ru',
    menu: ['Записать в журналCtrl+R', 'Открыть журнал...Ctrl+Shift+R'],
    refused: 'Не записано: результаты пусты',
    notice: /^Записано: строка (\d+)$/,
    recorded: /^Строка (\d+) записана: tg δ 1\.20 %, Cx 161\.4 пФ\.$/,
    title: 'Журнал измерений',
    legend: 'Следующая строка получит',
    labels: ['Объект:', 'Точка:', 'Напряжение, кВ:', 'Температура, °C:', 'Влажность, %:', 'Примечание:'],
    buttons: ['Изменить...', 'Удалить', 'Отменить удаление', 'Экспорт...', 'Экспорт выбранных...', 'Протокол...',
      'Протокол выбранных строк...', 'Печать...', 'Закрыть'],
    headings: ['№', 'Дата и время', 'Объект', 'Точка измерения', 'Напряжение кВ', 'tg δ %', 'Cx пФ',
      'Заключение (расчёт)'],
  }],
  ['en-US', {
    lang: 'en',
    menu: ['Add to recordCtrl+R', 'Open record...Ctrl+Shift+R'],
    refused: 'Not recorded: the results are blank',
    notice: /^Recorded: row (\d+)$/,
    recorded: /^Row (\d+) recorded: tg δ 1\.20 %, Cx 161\.4 pF\.$/,
    title: 'Measurement record',
    legend: 'The next row takes',
    labels: ['Object:', 'Connection:', 'Voltage, kV:', 'Temperature, °C:', 'Humidity, %:', 'Note:'],
    buttons: ['Edit...', 'Delete', 'Undo delete', 'Export...', 'Export selected...', 'Protocol...',
      'Protocol of the selected rows...', 'Print...', 'Close'],
    headings: ['No.', 'Date and time', 'Object', 'Connection', 'Test voltage kV', 'tg δ %', 'Cx pF',
      'Verdict (derived)'],
  }],
];

// The panel's controls in the order Tab visits them with one row recorded and none selected
// (Delete, Undo delete, Export selected and the protocol of the selected rows are disabled then).
const PANEL_TAB_ORDER = ['EditButton', 'ExportButton', 'ProtocolButton', 'ProtocolPrintButton', 'CsvDialect', 'CloseButton', 'ObjectEdit',
  'ConnectionEdit', 'VoltageEdit', 'TemperatureEdit', 'HumidityEdit', 'NoteEdit', 'PassportButton', 'RecordTable'];

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

export async function until(what, probe) {
  for (let waited = 0; ; waited += 20) {
    const value = await probe();
    if (value) return value;
    if (waited > 5000) assert.fail(`${what}: not within 5 s`);
    await pause(20);
  }
}

// The notice as the page shows it (run in the page): its text, whether it is drawn, the live
// region's text, and the controls of the measurement window it covers.
function noticeShown() {
  const notice = document.getElementById('RecordNotice');
  const n = notice.getBoundingClientRect();
  const client = document.getElementById('Form1Client').getBoundingClientRect();
  const covered = [...document.querySelectorAll('#Form1Client .control')]
    .filter((c) => c.getClientRects().length > 0)
    .filter((c) => {
      const b = c.getBoundingClientRect();
      return b.left < n.right && n.left < b.right && b.top < n.bottom && n.top < b.bottom;
    })
    .map((c) => c.id);
  const inside = n.left >= client.left && n.right <= client.right && n.top >= client.top && n.bottom <= client.bottom;
  return {
    text: notice.textContent,
    drawn: notice.getClientRects().length > 0,
    live: document.getElementById('Announcer').textContent,
    covered,
    inside,
  };
}

// The panel as the page shows it (run in the page).
function panelShown() {
  const box = document.querySelector('#RecordWindow .table-box').getBoundingClientRect();
  const visibleRight = box.left + document.querySelector('#RecordWindow .table-box').clientWidth;
  const heads = [...document.querySelectorAll('#RecordTable thead th')];
  return {
    lang: RecordWindow.lang,
    title: RecordCaption.textContent,
    legend: document.querySelector('#NextContext legend').textContent,
    labels: [...document.querySelectorAll('#NextContext label')].map((l) => l.textContent.trim()),
    buttons: [...document.querySelectorAll('#RecordButtons button')].map((b) => b.textContent),
    headings: heads.map((th) => th.textContent),
    // The first eight columns lie wholly within the rows' visible width.
    hidden: heads.slice(0, 8).filter((th) => {
      const r = th.getBoundingClientRect();
      return r.left < box.left || r.right > visibleRight + 0.5;
    }).map((th) => th.textContent),
    status: StatusLine.textContent,
  };
}

// In `w` opened in the browser's language: the menu items, the notice after Ctrl+R refused and
// kept (in the live region, for about two seconds, the focus left in the field), the panel's
// texts, its first eight columns in view, Tab going round its controls, a row added from the
// panel without moving the focus, and the measurement window's own Tab order after it.
export function languageCase(expected) {
  return async (w) => {
    await until('the stored record read', () => w.evaluate(() => document.documentElement.dataset.record === 'ready'));
    assert.deepEqual(await w.evaluate(() => [...ResultMenu.querySelectorAll('button')].map((b) => b.textContent)),
      ['Copy', ...expected.menu]);
    assert.equal(await w.evaluate(() => RecordAddAction.lang), expected.lang);

    await w.press('Control+r');
    let shown = await until('the refusal noticed', async () => {
      const s = await w.evaluate(noticeShown);
      return s.drawn && s.text === expected.refused && s;
    });
    assert.equal(shown.live, expected.refused);
    assert.equal(await w.focused(), 'Edit2');

    await w.type('0.012\n1000\n');
    await w.press('Control+r');
    shown = await until('the row noticed', async () => {
      const s = await w.evaluate(noticeShown);
      return s.drawn && expected.notice.test(s.text) && s;
    });
    const number = expected.notice.exec(shown.text)[1];
    assert.equal(shown.live, shown.text);
    assert.deepEqual(shown.covered, []);
    assert.equal(shown.inside, true, 'the notice lies in the client area');
    assert.equal(await w.focused(), 'Edit2');
    assert.deepEqual(await w.selection('Edit2'), [0, 5]);
    await pause(1300);
    assert.equal((await w.evaluate(noticeShown)).drawn, true, 'the notice is still there after 1.3 s');
    await until('the notice gone', async () => !(await w.evaluate(noticeShown)).drawn);

    await w.press('Control+Shift+R');
    const panel = await w.evaluate(panelShown);
    assert.equal(panel.lang, expected.lang);
    assert.equal(panel.title, expected.title);
    assert.equal(panel.legend, expected.legend);
    assert.deepEqual(panel.labels, expected.labels);
    assert.deepEqual(panel.buttons, expected.buttons);
    assert.deepEqual(panel.headings.slice(0, 8), expected.headings);
    assert.deepEqual(panel.hidden, []);
    assert.equal(expected.recorded.exec(panel.status)?.[1], number);

    assert.equal(await w.focused(), 'RecordTable');
    const visited = [];
    for (let i = 0; i < PANEL_TAB_ORDER.length; ++i) {
      await w.press('Tab');
      visited.push(await w.focused());
    }
    assert.deepEqual(visited, PANEL_TAB_ORDER);
    const back = [];
    for (let i = 0; i < PANEL_TAB_ORDER.length; ++i) {
      await w.press('Shift+Tab');
      back.push(await w.focused());
    }
    assert.deepEqual(back, [...PANEL_TAB_ORDER].reverse().slice(1).concat('RecordTable'));

    // A row added while the focus is in a field of the panel leaves it there.
    await w.press('Shift+Tab');
    await w.press('Shift+Tab');
    assert.equal(await w.focused(), 'NoteEdit');
    await w.press('Control+r');
    await until('the second row recorded', async () => {
      const m = expected.recorded.exec(await w.evaluate(() => StatusLine.textContent));
      return m !== null && Number(m[1]) === Number(number) + 1;
    });
    assert.equal(await w.focused(), 'NoteEdit');
    assert.equal((await w.evaluate(noticeShown)).drawn, false, 'no notice while the panel is shown');

    await w.press('Escape');
    assert.equal(await w.focused(), 'Edit2');
    await w.press('Tab');
    assert.equal(await w.focused(), 'Edit4');
  };
}
