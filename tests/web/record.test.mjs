// The measurement record in the page, in Chromium with real input: rows added with Ctrl+R and
// from the result boxes' menu, the record panel opened with Ctrl+Shift+R, a row edited, rows
// deleted and brought back, every row found again after a reload and by a second tab, and the
// CSV downloaded through the browser audited by the native tgdelta-calc.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CALC, closeBrowser, staticServer, Window } from './fixture.mjs';
import { LANGUAGES, languageCase, recordRows } from './cases.mjs';

after(closeBrowser);

const T = { timeout: 120000 };

// The rows of the record panel, each as the texts of its cells in the export's column order.
function tableRows(w) {
  return w.evaluate(recordRows);
}

async function waitForStatus(w, pattern) {
  for (let waited = 0; ; waited += 20) {
    const text = await w.evaluate(() => document.getElementById('StatusLine').textContent);
    if (pattern.test(text)) return text;
    if (waited > 5000) assert.fail(`the status line says "${text}", not ${pattern}`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

function audit(file) {
  if (CALC === '') return 'no native tgdelta-calc';
  return execFileSync(CALC, ['--check-record', file], { encoding: 'utf8' });
}

test('rows added by key and by menu, edited, deleted and undone, reloaded and exported', T, async () => {
  const server = await staticServer();
  try {
    await Window.run(async (w) => {
      await w.page.waitForSelector('html[data-record=ready]');
      // Nothing is stored until the first row.
      assert.deepEqual(await w.evaluate(() => indexedDB.databases().then((d) => d.map((x) => x.name))), []);
      // Blank results: nothing is added, the status says why.
      await w.press('Control+r');
      await waitForStatus(w, /Nothing recorded: the results are blank/);

      await w.type('0.012\n1000\n');
      await w.press('Control+r');
      await waitForStatus(w, /^Row 1 recorded: tg δ 1.20 %, Cx 161.4 pF/);

      await w.press('Control+Shift+R');
      assert.equal(await w.visible('RecordWindow'), true);
      assert.equal(await w.focused(), 'RecordTable');
      await w.page.click('#ObjectEdit');
      await w.page.keyboard.type('Трансформатор Т1');
      await w.page.click('#ConnectionEdit');
      await w.page.keyboard.type('CHL');

      await w.page.click('#Edit2'); // scrolled into view: the panel below made the page taller
      await w.type('0.02\n500\n');
      const shown = await w.results();
      await w.page.click('#StaticText1', { button: 'right' });
      await w.page.click('#RecordAddAction');
      await waitForStatus(w, /^Row 2 recorded/);
      let rows = await tableRows(w);
      assert.equal(rows.length, 2);
      assert.deepEqual([rows[1][2], rows[1][3], rows[1][15], rows[1][16]],
        ['Трансформатор Т1', 'CHL', ...shown.split('|')]);
      assert.deepEqual([rows[0][11], rows[0][12], rows[0][15], rows[0][16]], ['0.012', '1000', '1.20', '161.4']);

      // Row 1 edited from the keyboard: its reference, factor and limit; the derived figures.
      await w.page.click('#RecordTable tbody tr[data-index="0"] td:nth-child(3)');
      await w.press('F2');
      assert.equal(await w.visible('RowEditor'), true);
      await w.page.keyboard.type('Ввод 110 кВ');
      for (const [name, text] of [['CrefEdit', '160'], ['KEdit', '1.1'], ['KTableEdit', 'Таблица А'], ['LimitEdit', '1']]) {
        await w.page.focus(`#RowEditor [name=${name}]`);
        await w.page.keyboard.type(text);
      }
      await w.press('Enter');
      await waitForStatus(w, /^The change of row 1 is saved\.$/);
      rows = await tableRows(w);
      assert.deepEqual([rows[0][2], rows[0][17], rows[0][18], rows[0][21], rows[0][23]],
        ['Ввод 110 кВ', '160', '0.88', '1.32', 'over the limit']);

      // A figure that is not a number changes nothing.
      await w.press('F2');
      await w.page.focus('#RowEditor [name=KEdit]');
      await w.page.keyboard.type('x');
      await w.press('Enter');
      await waitForStatus(w, /^Not changed: the correction factor k “1.1x” is not a number\.$/);

      // Row 2 deleted with Delete, brought back with Ctrl+Z.
      await w.page.click('#RecordTable tbody tr[data-index="1"] td:nth-child(3)');
      await w.press('Delete');
      await waitForStatus(w, /^Deleted: 1 row \(Ctrl\+Z brings back\)\.$/);
      assert.equal((await tableRows(w)).length, 1);
      await w.press('Control+z');
      await waitForStatus(w, /^Back in the record: 1 row\.$/);
      const before = await tableRows(w);
      assert.equal(before.length, 2);

      // A second tab of the same place adds a row; the first one picks it up with its next row.
      const other = await w.context.newPage();
      await other.goto(server.url);
      await other.waitForSelector('html[data-record=ready]');
      await other.keyboard.type('0.03');
      await other.keyboard.press('Enter');
      await other.keyboard.type('2000');
      await other.keyboard.press('Enter');
      await other.keyboard.press('Control+r');
      await other.waitForFunction(() => /^Row 3 recorded/.test(StatusLine.textContent));
      await other.close();
      await w.page.click('#Edit2');
      await w.press('Control+r');
      await waitForStatus(w, /^Row 4 recorded/);

      await w.reload();
      await w.press('Control+Shift+R');
      const after = await tableRows(w);
      assert.equal(after.length, 4);
      assert.deepEqual(after.slice(0, 2).map((r) => r.slice(0, 24)), before.map((r) => r.slice(0, 24)));
      assert.equal(after[2][11], '0.03');

      // The export, downloaded through the browser, passes the audit.
      const [download] = await Promise.all([w.page.waitForEvent('download'), w.page.click('#ExportButton')]);
      const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-record-')), 'record.csv');
      await download.saveAs(file);
      const csv = readFileSync(file, 'utf8');
      assert.match(csv, /Трансформатор Т1/);
      assert.match(csv, /Ввод 110 кВ/);
      assert.equal(csv.trim().split(/\r?\n/).length, 5);
      console.log(`# audit: ${audit(file).trim()}`);
    }, { url: server.url });
  } finally {
    await server.close();
  }
});

// A browser that gives the page no storage, and a store that fails: the row stays in the page,
// marked not saved, the error box and the status line say why, and the export still holds it.
const FAILURES = [
  ['no storage', () => Object.defineProperty(window, 'indexedDB', { value: undefined }),
    /^Row 1 is not saved: This browser keeps nothing for this page: the browser gives this page no storage here\. It stays in this window and can be exported\.$/],
  ['a failed store', () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
  }, /^Row 1 is not saved: The browser did not store it: its transaction was aborted\. It stays in this window and can be exported\.$/],
];

for (const [name, breakStorage, message] of FAILURES) {
  test(`${name}: the row is kept in the page and exported`, T, async () => {
    await Window.run(async (w) => {
      await w.page.addInitScript(breakStorage);
      await w.reload();
      await w.type('0.012\n1000\n');
      w.expectBox();
      await w.press('Control+r');
      await waitForStatus(w, message);
      await w.waitForBoxes(1);
      assert.match(w.boxes[0].text, message);
      await w.closeBoxWithEnter();
      await w.press('Control+Shift+R');
      assert.equal(await w.evaluate(() => document.querySelector('#RecordTable tr[data-index="0"]').title), 'not saved');
      const [download] = await Promise.all([w.page.waitForEvent('download'), w.page.click('#ExportButton')]);
      const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-record-')), 'record.csv');
      await download.saveAs(file);
      assert.match(readFileSync(file, 'utf8'), /0\.012,1000,,,1\.20,161\.4/);
    });
  });
}

// The export's dialect follows the browser's language: a decimal comma (and semicolons) where
// the language writes one.
for (const [locale, dialect] of [['de-DE', 'comma'], ['en-US', 'point']]) {
  test(`a browser in ${locale} exports with a decimal ${dialect}`, T, async () => {
    await Window.run(async (w) => {
      await w.page.waitForSelector('html[data-record=ready]');
      await w.press('Control+Shift+R');
      assert.equal(await w.evaluate(() => document.getElementById('CsvDialect').value), dialect);
    }, { device: { locale } });
  });
}

// The record in the browser's language (as Firefox and WebKit run it too), in a view wide enough
// for the record window's default size.
for (const [locale, expected] of LANGUAGES) {
  test(`the record panel, its menu items and the notice in ${locale}`, T, () =>
    Window.run(languageCase(expected), { device: { locale, viewport: { width: 1024, height: 768 } } }));
}

// A Russian browser: the result boxes' menu opened with the mouse, a row deleted from its
// button, which keeps the focus, as does a row added then; the CSV downloaded in Russian, with a
// decimal comma, audited by the native tgdelta-calc.
test('a Russian page exports its record in Russian, and the audit reads it', T, () =>
  Window.run(async (w) => {
    await w.page.waitForSelector('html[data-record=ready]');
    await w.type('0.012\n1000\n');
    await w.page.click('#StaticText2', { button: 'right' });
    assert.equal(await w.page.isVisible('#RecordAddAction'), true);
    assert.equal(await w.page.textContent('#RecordAddAction'), 'Записать в журналCtrl+R');
    await w.page.click('#RecordAddAction');
    await w.page.waitForSelector('#RecordNotice:not([hidden])');
    assert.equal(await w.focused(), 'Edit2');
    await w.press('Control+r');
    await waitForStatus(w, /^Строка 2 записана/);
    await w.press('Control+Shift+R');
    await w.page.click('#RecordTable tbody tr[data-index="0"] td:nth-child(3)');
    await w.page.click('#DeleteButton');
    await waitForStatus(w, /^Удалено: 1 строка \(Ctrl\+Z возвращает\)\.$/);
    assert.equal(await w.focused(), 'DeleteButton');
    await w.press('Control+r');
    await waitForStatus(w, /^Строка 2 записана: tg δ 1\.20 %, Cx 161\.4 пФ\.$/);
    assert.equal(await w.focused(), 'DeleteButton');
    assert.equal(await w.evaluate(() => CsvDialect.value), 'comma');
    const [download] = await Promise.all([w.page.waitForEvent('download'), w.page.click('#ExportButton')]);
    assert.match(download.suggestedFilename(), /^tgdelta-record-\d{4}-\d\d-\d\d\.csv$/);
    await waitForStatus(w, new RegExp(`^Экспортировано в ${download.suggestedFilename()}: 2 строки\\.$`));
    const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-record-')), download.suggestedFilename());
    await download.saveAs(file);
    const lines = readFileSync(file, 'utf8').replace(/^\ufeff/, '').trim().split(/\r?\n/);
    assert.equal(lines.length, 3);
    assert.match(lines[0], /^№;Дата и время;Объект;Точка измерения;Напряжение кВ;/);
    assert.match(lines[1], /;одна фаза;50,7;3183;0,012;1000;;;1,20;161,4;/);
    if (CALC !== '') assert.match(audit(file), /^2 rows checked, all agree/);
  }, { device: { locale: 'ru-RU' } }),
);
