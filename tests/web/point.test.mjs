// The test point of the selected row in the record panel, in Chromium with real input: the
// shared cases in Russian and in English; a row chosen with the mouse; the charts and the history
// read from Chromium's own accessibility tree; the charts at a desktop's and at a phone's width
// (screenshots under the build tree).
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeBrowser, Window } from './fixture.mjs';
import { addedRow, storePieces } from './journal.mjs';
import { POINT_TEXTS, expectedHistory, pointCase, pointShown, seededPieces, seededRows } from './point_cases.mjs';

after(closeBrowser);

const T = { timeout: 120000 };
const SCREENSHOTS = process.env.TGDELTA_SCREENSHOTS || '.';
const WIDE = { viewport: { width: 1024, height: 768 } };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

for (const locale of Object.keys(POINT_TEXTS)) {
  test(`the point of the selected row in ${locale}: history, charts, empty states`, T, () =>
    Window.run(pointCase(locale), { device: { locale, ...WIDE } }));
}

// The nodes of Chromium's accessibility tree under the one of `role` named `name`: their roles
// and names, in the tree's order.
async function accessible(w, role, name) {
  const cdp = await w.context.newCDPSession(w.page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const top = nodes.find((n) => n.role?.value === role && n.name?.value === name);
  assert.ok(top, `a ${role} named "${name}" in the accessibility tree`);
  const out = [];
  const walk = (n) => {
    if (!n.ignored) out.push([n.role?.value, n.name?.value ?? '']);
    for (const id of n.childIds || []) if (byId.has(id)) walk(byId.get(id));
  };
  walk(top);
  return out;
}

// The texts of the cells (and column headers) of an accessible table, a row at a time.
function cellsOf(tree) {
  const rows = [];
  for (const [role, name] of tree) {
    if (role === 'row') rows.push([]);
    else if ((role === 'cell' || role === 'columnheader' || role === 'gridcell') && rows.length > 0) rows.at(-1).push(name);
  }
  return rows;
}

async function seededPanel(w) {
  await w.evaluate(storePieces, seededPieces());
  await w.reload();
  await w.press('Control+Shift+R');
}

// The figures of the two charts in view, as a PNG under the build tree.
async function chartsShot(w, name) {
  await w.page.locator('#PointView .charts').scrollIntoViewIfNeeded();
  await w.page.waitForTimeout(100);
  const path = join(SCREENSHOTS, `web-point-${name}.png`);
  writeFileSync(path, await w.page.locator('#PointView').screenshot());
  console.log(`# ${path}`);
}

test('a row clicked: its point in the accessibility tree, and the charts drawn to the width', T, () =>
  Window.run(async (w) => {
    await seededPanel(w);
    const rows = seededRows();
    const last = rows.length - 1;
    await w.page.click(`#RecordTable tbody tr[data-index="${last}"] td:nth-child(3)`);
    await w.page.waitForFunction((n) => PointView.dataset.row === String(n), last);
    assert.equal(await w.focused(), 'RecordTable');
    const t = POINT_TEXTS['en-US'];
    const history = cellsOf(await accessible(w, 'table', t.history));
    assert.equal(history.length, 9); // its headings, then the row and its seven earlier tests
    assert.deepEqual(history.slice(1), expectedHistory(rows, last).map((r) => r.map((c) => c)));
    const trend = await accessible(w, 'figure', t.trend);
    assert.ok(trend.some(([role, name]) => role === 'table' && name === t.trend), 'the trend reads as a table');
    const trendCells = cellsOf(trend);
    assert.deepEqual(trendCells[0], t.trendHeadings);
    assert.deepEqual(trendCells.slice(1).map((r) => r[0]),
      ['2023-05-10', '2024-05-14', '2025-05-12', '2026-05-12', '2026-05-12', '2026-05-12', '2026-05-12', '2026-05-12']);
    assert.ok(!trend.some(([role]) => role === 'image' || role === 'graphics-document'), 'the drawing is not read');
    const tipUp = cellsOf(await accessible(w, 'figure', t.tipUp));
    assert.deepEqual(tipUp, [t.tipUpHeadings, ['2', '0.44'], ['4', '0.46'], ['6', '0.48'], ['8', '0.50'], ['10', '0.52']]);

    // The drawing scales with the panel, and the two charts stand side by side.
    const layout = await w.evaluate(() => [...document.querySelectorAll('#PointView figure')].map((f) => {
      const r = f.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, svg: f.querySelector('svg').getBoundingClientRect().width };
    }));
    assert.equal(layout[0].top, layout[1].top, 'side by side');
    assert.ok(layout[0].svg > 300, 'drawn to the figure\'s width');
    await chartsShot(w, 'desktop');
  }, { device: WIDE }));

test('a phone: the history and the two charts one above the other, within the width', T, () =>
  Window.run(async (w) => {
    await seededPanel(w);
    const last = seededRows().length - 1;
    await w.page.tap(`#RecordTable tbody tr[data-index="${last}"] td:nth-child(3)`);
    await w.page.waitForFunction((n) => PointView.dataset.row === String(n), last);
    const shown = await w.evaluate(pointShown);
    assert.equal(shown.tipUp.table.length, 5);
    const boxes = await w.evaluate(() => {
      const box = (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
      };
      return {
        view: Math.min(visualViewport.width, document.querySelector('#PointView .history-box').getBoundingClientRect().right),
        history: box(HistoryTable),
        figures: [...document.querySelectorAll('#PointView figure')].map(box),
      };
    });
    for (const b of [boxes.history, ...boxes.figures]) {
      assert.ok(b.left >= 0 && b.right <= boxes.view, `within the width: ${JSON.stringify(b)} of ${boxes.view}`);
    }
    assert.ok(boxes.figures[1].top >= boxes.figures[0].bottom, 'the tip-up under the trend');
    await chartsShot(w, 'phone');
  }, { device: PHONE }));

// A point tested 300 times, a day apart: its history drawn a window of rows at a time around
// the view, the table telling its full size and each row's place, the oldest test drawn once
// the view reaches the table's end.
test('a long history: the rows around the view drawn, the whole table known and reached', T, () =>
  Window.run(async (w) => {
    const count = 300;
    const day = (i) => new Date(Date.UTC(2020, 0, 1) + i * 86400000).toISOString().slice(0, 10);
    await w.evaluate(storePieces, Array.from({ length: count }, (_, i) => addedRow(i, {
      when: `${day(i)}T10:00:00+03:00`, object: 'Т-9', connection: 'CH', voltage: '10',
      tg: (0.3 + i / 1000).toFixed(2), cx: String(1000 + i),
    })));
    await w.reload();
    await w.press('Control+Shift+R');
    await w.press(' ');
    await w.page.waitForFunction((n) => PointView.dataset.row === String(n), count - 1);
    const drawn = () => w.evaluate(() => {
      const table = document.getElementById('HistoryTable');
      const rows = [...table.tBodies[0].rows];
      const data = rows.filter((tr) => !tr.classList.contains('room'));
      return {
        rowCount: table.getAttribute('aria-rowcount'),
        indices: data.map((tr) => Number(tr.getAttribute('aria-rowindex'))),
        dates: data.map((tr) => [...tr.cells].map((c) => c.textContent).find((t) => /^\d{4}-\d\d-\d\d/.test(t))?.slice(0, 10)),
        rooms: rows.filter((tr) => tr.classList.contains('room')).map((tr) => tr.getAttribute('aria-hidden')),
        height: table.tBodies[0].getBoundingClientRect().height,
        rowHeight: data[0].getBoundingClientRect().height,
      };
    });
    // Its charts' tables of points in once the row is shown, read whole though far below the view.
    assert.deepEqual(await w.evaluate(() => [TrendChart.ariaBusy, TipUpChart.ariaBusy]), [null, null]);
    const trend = cellsOf(await accessible(w, 'figure', POINT_TEXTS['en-US'].trend));
    assert.equal(trend.length, count + 1);
    assert.deepEqual(trend.at(-1).slice(0, 3), [day(count - 1), '0.60', String(1000 + count - 1)]);
    let d = await drawn();
    assert.equal(d.rowCount, String(count + 1));
    assert.ok(d.indices.length > 0 && d.indices.length < count / 2, `${d.indices.length} rows drawn`);
    assert.deepEqual(d.indices, d.indices.map((_, k) => d.indices[0] + k), 'drawn in order, one after another');
    assert.equal(d.dates[0], day(count - 1), 'the selected row first');
    assert.ok(d.rooms.length > 0 && d.rooms.every((h) => h === 'true'), 'the room for the others is not read');
    assert.ok(Math.abs(d.height - count * d.rowHeight) < 2 * d.rowHeight, `room for all: ${d.height} px`);

    // The view scrolled to the table's end: its last rows drawn, the oldest test last.
    await w.evaluate(() => HistoryTable.tBodies[0].lastElementChild.scrollIntoView({ block: 'end' }));
    await w.page.waitForFunction((n) => HistoryTable.querySelector(`tr[aria-rowindex="${n}"]`) !== null, count + 1);
    d = await drawn();
    assert.equal(d.indices.at(-1), count + 1);
    assert.equal(d.dates.at(-1), day(0));
    assert.ok(d.indices[0] > 2, 'the first rows left to the room above');
    assert.equal(d.dates[0], day(count + 1 - d.indices[0]), 'each row at its place');
  }, { device: WIDE }));
