// The protocol of the measurement from the record panel, as every engine runs it: three rows
// recorded, two of them selected with the mouse (a click, then Ctrl+click), "Protocol of the
// selected rows" reached with Tab and pressed with Enter, its settings typed (Cyrillic, and
// "<&>" in the organisation), OK with Enter; the document given as a download is audited by the
// native tgdelta-calc, read by python3-docx (the table's tg δ and Cx as the panel shows them,
// the rows numbered as the panel numbers them, the organisation as typed) and its zip tested by
// Python's zipfile. After a reload the settings fill the dialog again, and Escape closes it with
// nothing made; Print puts the protocol into the print view, calls the browser's print and
// leaves the page as it was.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CALC } from './fixture.mjs';
import { recordRows, until } from './cases.mjs';

const PYTHON = '/usr/bin/python3'; // Debian's, with python3-docx

export const PROTOCOL_TEXTS = {
  'ru-RU': {
    selected: 'Протокол выбранных строк...',
    buttons: ['Протокол...', 'Протокол выбранных строк...', 'Печать...'],
    title: 'Протокол',
    organisationLabel: 'Организация:',
    written: (file) => `Протокол записан в ${file}: 2 строки.`,
    organisation: 'ООО «Энергосервис» <&> лаборатория №2',
    checkedBy: 'Петров П. П.',
  },
  'en-US': {
    selected: 'Protocol of the selected rows...',
    buttons: ['Protocol...', 'Protocol of the selected rows...', 'Print...'],
    title: 'Protocol',
    organisationLabel: 'Organisation:',
    written: (file) => `Protocol written to ${file}: 2 rows.`,
    organisation: 'Испытательная лаборатория <&> "Test" Ltd',
    checkedBy: 'J. Smith',
  },
};


// The paragraphs and the tables' rows of a .docx, and its zip's test, as Python reads them.
const READ_DOCX = `
import docx, json, sys, zipfile
d = docx.Document(sys.argv[1])
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
print(json.dumps({
    "paragraphs": [p.text for p in d.paragraphs],
    "tables": [[[c.text for c in r.cells] for r in t.rows] for t in d.tables],
    "testzip": bad,
}))
`;

// A download's bytes in a file of its name, in a folder of its own.
export function savedDownload({ name, bytes }) {
  const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-protocol-')), name);
  writeFileSync(file, bytes);
  return file;
}

export function readDocx(file) {
  return JSON.parse(execFileSync(PYTHON, ['-c', READ_DOCX, file], { encoding: 'utf8' }));
}

// The panel's state as the case reads it (run in the page).
function protocolShown() {
  const dialog = document.getElementById('ProtocolSettings');
  return {
    open: dialog.open,
    caption: document.getElementById('ProtocolSettingsCaption').textContent,
    labels: [...dialog.querySelectorAll('label')].map((l) => l.textContent.trim()),
    values: Object.fromEntries([...dialog.querySelectorAll('input')].map((i) => [i.id, i.value])),
    buttons: [...document.querySelectorAll('#RecordButtons button')].map((b) => b.textContent)
      .filter((t) => /^(Протокол|Protocol|Печать|Print)/.test(t)),
    status: document.getElementById('StatusLine').textContent,
    selectedDisabled: document.getElementById('ProtocolSelectedButton').disabled,
  };
}

// The row of the panel at `index`: the middle of its third cell.
function rowPoint(index) {
  const b = document.querySelector(`#RecordTable tbody tr[data-index="${index}"] td:nth-child(3)`).getBoundingClientRect();
  return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
}

// `w.protocolDownload(trigger)` gives the download `trigger` starts: { name, bytes }. Each
// window brings its own: the browser's download event where its driver has one.
// `w.typeText(text)` types any text (Cyrillic too) as the driver types it, `w.clickAt(x, y, { ctrl })`, `w.media(type)` (false where the engine cannot emulate print).
export function protocolCase(language) {
  const t = PROTOCOL_TEXTS[language];
  return async (w) => {
    await until('the stored record read', () => w.evaluate(() => document.documentElement.dataset.record === 'ready'));
    for (const reading of ['0.012\n1000\n', '0.02\n500\n', '0.031\n2000\n']) {
      await w.type(reading);
      await w.press('Control+r');
    }
    await w.press('Control+Shift+R');
    await until('three rows', async () => (await w.evaluate(recordRows)).length === 3);
    const rows = await w.evaluate(recordRows);
    let shown = await w.evaluate(protocolShown);
    assert.deepEqual(shown.buttons, t.buttons);
    assert.equal(shown.selectedDisabled, true, 'nothing selected: no protocol of the selected rows');

    // Rows 2 and 3 selected with the mouse.
    const second = await w.evaluate(rowPoint, 1);
    await w.clickAt(second.x, second.y, {});
    const third = await w.evaluate(rowPoint, 2);
    await w.clickAt(third.x, third.y, { ctrl: true });
    await until('two rows selected', () => w.evaluate(() =>
      document.querySelectorAll('#RecordTable tr[aria-selected="true"]').length === 2));

    // The button reached with Tab from the table, pressed with Enter.
    for (let i = 0; i < 20 && (await w.focused()) !== 'ProtocolSelectedButton'; ++i) await w.press('Tab');
    assert.equal(await w.focused(), 'ProtocolSelectedButton');
    await w.press('Enter');
    shown = await until('the settings dialog', async () => {
      const s = await w.evaluate(protocolShown);
      return s.open && s;
    });
    assert.equal(shown.caption, t.title);
    assert.ok(shown.labels.includes(t.organisationLabel), shown.labels.join('|'));
    assert.equal(await w.focused(), 'SettingNumberEdit');
    await w.type('17/2027');
    await w.press('Tab');
    assert.equal(await w.focused(), 'SettingOrganisationEdit');
    await w.typeText(t.organisation);
    for (let i = 0; i < 7; ++i) await w.press('Tab');
    assert.equal(await w.focused(), 'SettingCheckedByEdit');
    await w.typeText(t.checkedBy);
    const download = await w.protocolDownload(() => w.press('Enter'));
    shown = await w.evaluate(protocolShown);
    assert.equal(shown.open, false);
    assert.match(download.name, /^protocol-\d{4}-\d\d-\d\d\.docx$/);
    await until('the status of the protocol', async () => (await w.evaluate(protocolShown)).status === t.written(download.name));
    assert.equal(await w.focused(), 'ProtocolSelectedButton', 'the focus is back on the button');

    const file = savedDownload(download);
    if (CALC !== '') {
      // Exit 0 or execFileSync throws.
      const audit = execFileSync(CALC, ['--check-record', file], { encoding: 'utf8' });
      assert.match(audit, /2 rows checked, all agree/);
    }
    const read = readDocx(file);
    assert.equal(read.testzip, null, 'the zip tests clean');
    assert.ok(read.paragraphs.some((p) => p.includes(t.organisation)), 'the organisation as typed');
    assert.ok(read.paragraphs.some((p) => p.includes('17/2027')), 'the protocol\'s number');
    assert.ok(read.paragraphs.some((p) => p.includes(t.checkedBy)), 'the checker');
    const lines = read.tables.flat();
    for (const [number, row] of [[2, rows[1]], [3, rows[2]]]) {
      const line = lines.find((cells) => cells[0] === String(number));
      assert.ok(line !== undefined, `row ${number} in the protocol's table`);
      assert.ok(line.includes(row[15]), `row ${number}: tg δ ${row[15]} in ${line.join('|')}`);
      assert.ok(line.includes(row[16]), `row ${number}: Cx ${row[16]} in ${line.join('|')}`);
    }
    assert.equal(lines.find((cells) => cells[0] === '1'), undefined, 'row 1 was not selected');

    // After a reload the settings fill the dialog; Escape closes it and makes nothing.
    await w.reload();
    await w.press('Control+Shift+R');
    const statusBefore = (await w.evaluate(protocolShown)).status;
    await w.evaluate(() => document.getElementById('RecordButtons').scrollIntoView({ block: 'center' }));
    await w.click('ProtocolButton');
    shown = await until('the settings dialog again', async () => {
      const s = await w.evaluate(protocolShown);
      return s.open && s;
    });
    assert.equal(shown.values.SettingNumberEdit, '17/2027');
    assert.equal(shown.values.SettingOrganisationEdit, t.organisation);
    assert.equal(shown.values.SettingCheckedByEdit, t.checkedBy);
    await w.press('Escape');
    await until('the dialog closed', async () => !(await w.evaluate(protocolShown)).open);
    assert.equal(await w.focused(), 'ProtocolButton');
    assert.equal((await w.evaluate(protocolShown)).status, statusBefore, 'nothing made');

    // Printed: all three rows (none is selected now), through the browser's print.
    await w.evaluate(() => {
      window.__printed = [];
      window.print = () => {
        const view = document.getElementById('PrintView');
        window.__printed.push({
          text: view.textContent,
          view: getComputedStyle(view).display,
          window: getComputedStyle(document.getElementById('Form1')).display,
          panel: getComputedStyle(document.getElementById('RecordWindow')).display,
          tableRows: view.querySelectorAll('.protocol-results tbody tr').length,
        });
      };
    });
    const media = await w.media('print');
    console.log(`# print media emulated: ${media}`);
    await w.click('ProtocolPrintButton');
    await until('the settings dialog for printing', async () => (await w.evaluate(protocolShown)).open);
    await w.press('Enter');
    const printed = await until('printed', async () => {
      const p = await w.evaluate(() => window.__printed);
      return p.length > 0 && p;
    });
    assert.equal(printed.length, 1);
    const [page] = printed;
    assert.ok(page.text.includes(t.organisation), 'the organisation in the print view');
    for (const row of rows) {
      assert.ok(page.text.includes(row[15]) && page.text.includes(row[16]), `row ${row[0]}'s figures printed`);
    }
    assert.ok(page.tableRows >= 3, 'the results table holds the rows');
    if (media) {
      assert.equal(page.view, 'block', 'the print view is printed');
      assert.equal(page.window, 'none', 'the window is not printed');
      assert.equal(page.panel, 'none', 'the panel is not printed');
      await w.media('screen');
    }
    const after = await w.evaluate(() => ({
      view: document.getElementById('PrintView').childNodes.length,
      shown: getComputedStyle(document.getElementById('PrintView')).display,
      printing: document.documentElement.classList.contains('printing'),
      panel: document.getElementById('RecordWindow').open,
    }));
    assert.deepEqual(after, { view: 0, shown: 'none', printing: false, panel: true });
    assert.equal(await w.focused(), 'ProtocolPrintButton');
  };
}
