// The test point of the selected row in the record panel, in Chromium with real input: the
// shared cases in Russian and in English; a row chosen with the mouse; the charts and the history
// read from Chromium's own accessibility tree; the charts at a desktop's and at a phone's width
// (screenshots under the build tree).
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeBrowser, Window } from './fixture.mjs';
import { storePieces } from './journal.mjs';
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
