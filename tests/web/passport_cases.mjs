// The object's passport in the record panel, as every engine runs it, with real input: typed in
// its editor (a year that is not a number refused in the editor first), saved, found again
// after a reload (the storage), the object field completing from its name; a row of the object
// added with Cref left blank takes the passport's Cref and limit, its history shows ΔC against
// the passport, and the next row's test point steps to the plan's next one.
import assert from 'node:assert/strict';

export const PASSPORT_TEXTS = {
  'en-US': {
    yearRefused: 'Not saved: the Year of manufacture “19x8” is not a number.',
    saved: 'The passport of T-7 is saved.',
    title: 'Passport of T-7',
    sources: ['(not given)', 'nameplate', 'factory protocol', 'commissioning test'],
  },
  'ru-RU': {
    yearRefused: 'Не сохранено: Год выпуска «19x8» — не число.',
    saved: 'Паспорт «T-7» сохранён.',
    title: 'Паспорт: T-7',
    sources: ['(не указан)', 'паспортная табличка', 'заводской протокол', 'приёмо-сдаточные испытания'],
  },
};

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

async function until(w, what, probe, arg) {
  for (let waited = 0; ; waited += 20) {
    const seen = await w.evaluate(probe, arg);
    if (seen) return seen;
    if (waited > 5000) assert.fail(`${what}: not within 5 s`);
    await pause(20);
  }
}

// What the passport editor shows (run in the page): open or not, its title, its fields, its
// test points (the source as its choice's text), the refusal it says.
function editorShown() {
  const dialog = document.getElementById('PassportEditor');
  const fields = {};
  for (const input of dialog.querySelectorAll('#PassportFields input')) fields[input.id] = input.value;
  const points = [...document.querySelectorAll('#PassportPointsTable tbody tr')].map((tr) =>
    [...tr.querySelectorAll('input, select')].map((c) => (c.tagName === 'SELECT' ? c.selectedOptions[0].text : c.value)));
  const labels = [...dialog.querySelectorAll('#PassportFields label')].map((l) => l.textContent.trim());
  return {
    open: dialog.open,
    title: document.getElementById('PassportEditorCaption').textContent,
    fields,
    labels,
    headings: [...document.querySelectorAll('#PassportPointsTable thead th')].map((th) => th.textContent),
    points,
    sources: [...(dialog.querySelector('select')?.options || [])].map((o) => o.text),
    problem: document.getElementById('PassportProblem').textContent,
  };
}

const status = () => document.getElementById('StatusLine').textContent;

// The rows of the history table under the rows, each as its cells' texts.
const historyRows = () =>
  [...document.getElementById('HistoryTable').tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent));

// The record panel's row `i` as the texts of its cells by their columns' headings.
function rowCells(i) {
  const heads = [...document.querySelectorAll('#RecordTable thead th')].map((th) => th.textContent);
  const tr = document.querySelector(`#RecordTable tbody tr[data-index="${i}"]`);
  return tr === null ? null : Object.fromEntries(heads.map((h, c) => [h, tr.cells[c].textContent]));
}

async function typeInto(w, id, text) {
  await w.click(id);
  await w.press('Control+A');
  await w.type(text);
}

// In `w`, opened in `language` on an empty record.
export function passportCase(language) {
  const t = PASSPORT_TEXTS[language];
  return async (w) => {
    await w.type('0.012\n1000\n'); // the measurement added later
    await w.press('Control+Shift+R');
    await typeInto(w, 'ObjectEdit', 'T-7');
    await w.click('PassportButton');
    let s = await until(w, 'the editor open', () => document.getElementById('PassportEditor').open && true);
    s = await w.evaluate(editorShown);
    assert.equal(s.title, t.title);
    assert.equal(s.fields.PassportObjectEdit, 'T-7', 'the object is the next row\'s');
    assert.deepEqual(s.points, [], 'no test points of T-7 in the record yet');
    assert.equal(await w.focused(), 'PassportObjectEdit');

    // Two points typed with the keyboard: CH with its Cref, source and limit, then CL.
    await typeInto(w, 'PassportYearEdit', '19x8');
    await w.click('AddPointButton');
    await w.type('CH');
    await w.press('Tab');
    await w.type('1000.0');
    await w.press('Tab');
    await w.press('ArrowDown'); // the source: the nameplate
    await w.press('Tab');
    await w.press('Tab');
    await w.press('Tab');
    await w.type('0.5');
    await w.click('AddPointButton');
    await w.type('CL');
    await w.press('Tab');
    await w.type('2000');
    // CL moved above CH and back down with the buttons (the focus in CL's row first).
    await w.click('PointUpButton');
    s = await w.evaluate(editorShown);
    assert.deepEqual(s.points.map((p) => p[0]), ['CL', 'CH']);
    await w.click('PointDownButton');
    s = await w.evaluate(editorShown);
    assert.deepEqual(s.points.map((p) => p[0]), ['CH', 'CL']);
    assert.deepEqual(s.sources, t.sources);
    assert.deepEqual(s.points[0], ['CH', '1000.0', t.sources[1], '', '', '0.5']);

    // Enter: the year that is not a number refused in the editor, which stays open.
    await w.click('PassportYearEdit');
    await w.press('Enter');
    s = await until(w, 'the refusal', () => document.getElementById('PassportProblem').textContent !== '' && true);
    s = await w.evaluate(editorShown);
    assert.equal(s.problem, t.yearRefused);
    assert.equal(s.open, true);
    assert.notEqual(await w.evaluate(status), t.saved);

    // The year corrected: saved, the editor closed, the focus back on the passport button.
    await typeInto(w, 'PassportYearEdit', '1998');
    await w.press('Enter');
    await until(w, 'saved', (saved) => document.getElementById('StatusLine').textContent === saved, t.saved);
    assert.equal(await w.evaluate(() => document.getElementById('PassportEditor').open), false);
    assert.equal(await w.focused(), 'PassportButton');

    // Reloaded: the passport is read back from the browser's storage.
    await w.reload();
    await w.type('0.012\n1000\n');
    await w.press('Control+Shift+R');
    // The object field completes from the passport's name; the test point from its points.
    await typeInto(w, 'ObjectEdit', 'T-7');
    const names = (id) => [...document.getElementById(`${id}Names`).options].map((o) => o.value);
    assert.deepEqual(await w.evaluate(names, 'ObjectEdit'), ['T-7']);
    await typeInto(w, 'ConnectionEdit', 'CH');
    assert.deepEqual(await w.evaluate(names, 'ConnectionEdit'), ['CH', 'CL']);
    await w.click('PassportButton');
    await until(w, 'the editor open again', () => document.getElementById('PassportEditor').open && true);
    s = await w.evaluate(editorShown);
    assert.equal(s.fields.PassportYearEdit, '1998');
    assert.deepEqual(s.points, [['CH', '1000.0', t.sources[1], '', '', '0.5'], ['CL', '2000', t.sources[0], '', '', '']]);
    // Escape closes it unsaved; the focus goes back where it was.
    await w.press('Escape');
    await until(w, 'the editor closed', () => !document.getElementById('PassportEditor').open);
    assert.equal(await w.focused(), 'PassportButton');

    // A row of T-7 CH with Cref left blank: it takes the passport's Cref and limit; the history
    // shows its ΔC against them (161.4 pF against 1000.0 pF: -83.86 %); the next row's test
    // point is the plan's next, CL.
    await w.click('RecordTable', 10, 5);
    await w.press('Control+r');
    await until(w, 'the row added', () => document.querySelectorAll('#RecordTable tbody tr[data-index]').length === 1);
    // The table keeps the keyboard it was given just after the editor closed.
    await until(w, 'the table has the keyboard', () => document.activeElement?.id === 'RecordTable');
    await w.press('Home');
    await until(w, 'the row selected', () => document.getElementById('PointView').dataset.row === '0');
    const history = await w.evaluate(historyRows);
    assert.equal(history.length, 1);
    assert.deepEqual(history[0].slice(3, 5), ['1.20', '161.4']);
    assert.equal(history[0][7], '-83.86');
    const row = await w.evaluate(rowCells, 0);
    assert.ok(Object.values(row).includes('1000.0'), `the row takes the passport's Cref: ${JSON.stringify(row)}`);
    assert.ok(Object.values(row).includes('0.5'), 'the row takes the passport\'s limit');
    assert.equal(await w.value('ConnectionEdit'), 'CL');
  };
}
