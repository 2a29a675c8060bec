// The test point of the selected row in the record panel, as every engine runs it: a record of
// three objects × three test points × four dates, a tip-up series at 2, 4, 6, 8 and 10 kV on the
// last day and a point tested once, stored as the page stores it; the history table's figures
// against figures worked out here from the seeded results; both charts' points read back from
// the tables a screen reader reads; the empty states; the names in the browser's language.
import assert from 'node:assert/strict';
import { addedRow, storePieces } from './journal.mjs';

const DATES = ['2023-05-10', '2024-05-14', '2025-05-12', '2026-05-12'];
const OBJECTS = ['Т-1', 'Т-2', 'Т-3'];
const POINTS = ['CH', 'CL', 'CHL'];
const TIP_UP = [2, 4, 6, 8];

// The seeded rows, in the record's order, with their results as whole hundredths of tg δ (%)
// and tenths of C (pF): tg δ and C grow from test to test; on the series' day each lower
// voltage gives a little less of both. The point tested once comes first; the series of
// Т-2 CH last, ending with its 10 kV row.
export function seededRows() {
  const rows = [{ day: 0, object: 'Т-4', point: 'CH', voltage: 10, tg: 52, c: 8000 }];
  DATES.forEach((_, d) => {
    OBJECTS.forEach((object, o) => {
      POINTS.forEach((point, p) => {
        const tg = 30 + 4 * o + p + 3 * d * (o + 1);
        const c = 10000 + 1000 * o + 100 * p + 7 * d * d * (p + 1);
        if (d === 3 && o === 1 && p === 0) {
          for (const v of TIP_UP) rows.push({ day: d, object, point, voltage: v, tg: tg - (10 - v), c: c - (10 - v) / 2 });
        }
        // The same object and point spelled otherwise on one day: it is still the same point.
        const spelled = d === 1 && o === 1 && p === 0 ? { object: ' т-2 ', point: 'ch' } : { object, point };
        rows.push({ day: d, ...spelled, voltage: 10, tg, c });
      });
    });
  });
  // The series of Т-2 CH ends the record: its 10 kV row moved behind the other points' rows.
  const series = rows.filter((r) => r.day === 3 && r.object === 'Т-2' && r.point === 'CH');
  const ordered = rows.filter((r) => !series.includes(r)).concat(series);
  return ordered.map((r, i) => ({
    ...r,
    when: `${DATES[r.day]}T${String(9 + Math.floor(i / 60)).padStart(2, '0')}:${String(i % 60).padStart(2, '0')}:00+03:00`,
    tgText: hundredths(r.tg),
    cText: `${Math.floor(r.c / 10)}.${r.c % 10}`,
  }));
}

export function seededPieces(rows = seededRows()) {
  return rows.map((r, i) => addedRow(i, {
    when: r.when, object: r.object, connection: r.point, voltage: String(r.voltage), tg: r.tgText, cx: r.cText,
  }));
}

// A whole number of hundredths as a figure with two places: -8 → "-0.08".
function hundredths(n) {
  const a = Math.abs(n);
  return `${n < 0 ? '-' : ''}${Math.floor(a / 100)}.${String(a % 100).padStart(2, '0')}`;
}

// (c - earlier) / earlier in per cent, two places, from whole tenths of pF: worked out in whole
// numbers (rounded half away from zero; the seed has no halves).
function percentChange(c, earlier) {
  const n = Math.abs(c - earlier) * 10000;
  assert.notEqual((2 * n) % (2 * earlier), earlier, 'no figure half-way between two hundredths');
  const rounded = Math.floor((2 * n + earlier) / (2 * earlier));
  return hundredths(c < earlier ? -rounded : rounded);
}

const samePoint = (a, b) => a.object.trim().toLowerCase() === b.object.trim().toLowerCase() &&
  a.point.toLowerCase() === b.point.toLowerCase();

// The history table of row `index`, as the engineer works it out: the row and the earlier rows
// of its point, newest first; each against its previous test (the latest row of the point on an
// earlier day at the same voltage, else the latest row of the point on an earlier day); the
// tip-up of its day (tg δ at the highest voltage less at the lowest, when there are two).
export function expectedHistory(rows, index) {
  const of = rows.map((r, i) => ({ ...r, i })).filter((r) => samePoint(r, rows[index]));
  const earlier = of.filter((r) => r.i <= index).reverse();
  return earlier.map((r) => {
    const before = of.filter((e) => e.i < r.i && e.day < r.day).reverse();
    const previous = before.find((e) => e.voltage === r.voltage) || before[0];
    const day = of.filter((e) => e.day === r.day).sort((a, b) => a.voltage - b.voltage);
    const tipUp = day.length > 1 && day[0].voltage !== day[day.length - 1].voltage
      ? hundredths(day[day.length - 1].tg - day[0].tg) : '';
    return [String(r.i + 1), r.when.replace('T', ' '), String(r.voltage), r.tgText, r.cText,
      previous ? percentChange(r.c, previous.c) : '', previous ? hundredths(r.tg - previous.tg) : '', '', tipUp];
  });
}

// What the panel shows of the point (run in the page): the history table, each chart's name,
// empty state, table of points, and its drawn points (the SVG's marks, per series).
export function pointShown() {
  const text = (e) => e.textContent;
  const shown = (e) => !e.hidden && e.getClientRects().length > 0;
  const chart = (id) => {
    const f = document.getElementById(id);
    const svg = f.querySelector('svg');
    const frame = svg.querySelector('rect');
    const box = frame && { top: Number(frame.getAttribute('y')), height: Number(frame.getAttribute('height')) };
    return {
      name: f.getAttribute('aria-label'),
      caption: text(f.querySelector('figcaption')),
      tableName: f.querySelector('table').getAttribute('aria-label'),
      empty: shown(f.querySelector('.empty')) ? text(f.querySelector('.empty')) : '',
      drawn: shown(svg) ? svg.childElementCount : 0,
      headings: [...f.querySelectorAll('table thead th')].map(text),
      table: [...f.querySelectorAll('table tbody tr')].map((tr) => [...tr.cells].map(text)),
      // Each series' marks from left to right: their heights within the plot, 0 at the bottom.
      marks: [...svg.querySelectorAll('g[data-series]')].map((g) =>
        [...g.querySelectorAll('circle, rect')].map((m) => {
          const y = m.tagName === 'circle' ? Number(m.getAttribute('cy')) : Number(m.getAttribute('y')) + 3;
          return (box.top + box.height - y) / box.height;
        })),
    };
  };
  const history = document.getElementById('HistoryTable');
  const empty = document.getElementById('HistoryEmpty');
  return {
    row: Number(document.getElementById('PointView').dataset.row),
    historyName: document.getElementById(history.getAttribute('aria-labelledby')).textContent,
    derived: [...history.querySelectorAll('thead th')].map((th) => th.classList.contains('derived')),
    history: [...history.tBodies[0].rows].map((tr) => [...tr.cells].map(text)),
    historyEmpty: shown(empty) ? text(empty) : '',
    trend: chart('TrendChart'),
    tipUp: chart('TipUpChart'),
  };
}

export const POINT_TEXTS = {
  'en-US': {
    history: 'History of the test point', trend: 'Trend of the test point', tipUp: 'tg δ against the test voltage',
    noRow: 'Select a row to see its test point.', onePoint: 'One test of this point only: nothing to compare yet.',
    oneVoltage: 'This day has one test voltage only: no tip-up.', none: 'No earlier tests of this point.',
    trendHeadings: ['Date', 'tg δ, %', 'C, pF'], tipUpHeadings: ['Test voltage, kV', 'tg δ, %'],
  },
  'ru-RU': {
    history: 'История точки', trend: 'Тренд точки', tipUp: 'tg δ от напряжения',
    noRow: 'Выберите строку, чтобы увидеть её точку.',
    onePoint: 'Только одно испытание этой точки: сравнивать пока не с чем.',
    oneVoltage: 'В этот день одно испытательное напряжение: роста tg δ не видно.',
    none: 'Прежних испытаний этой точки нет.',
    trendHeadings: ['Дата', 'tg δ, %', 'C, пФ'], tipUpHeadings: ['Напряжение, кВ', 'tg δ, %'],
  },
};

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Each mark drawn at the height its value has on its axis: a larger value higher up.
function assertMarksFollow(values, marks, what) {
  assert.equal(marks.length, values.length, `${what}: a mark a point`);
  for (const h of marks) assert.ok(h >= -0.001 && h <= 1.001, `${what}: a mark within the plot (${h})`);
  for (let i = 0; i < values.length; ++i) {
    for (let k = 0; k < values.length; ++k) {
      if (values[i] > values[k]) assert.ok(marks[i] > marks[k], `${what}: point ${i} above point ${k}`);
    }
  }
}

// In `w`, opened in `language` on an empty record: the record seeded and read, the panel opened.
// Then: nothing selected, the last row selected with Space, the row above with ArrowUp, Home,
// a row added with Ctrl+R, the selection deleted, each followed by the point shown; the focus
// stays in the rows throughout.
export function pointCase(language) {
  const t = POINT_TEXTS[language];
  return async (w) => {
    const rows = seededRows();
    await w.evaluate(storePieces, seededPieces(rows));
    await w.reload();
    await w.type('0.012\n1000\n'); // the measurement Ctrl+R adds later
    await w.press('Control+Shift+R');
    const until = async (what, probe) => {
      for (let waited = 0; ; waited += 20) {
        const s = await w.evaluate(pointShown);
        if (probe(s)) return s;
        if (waited > 5000) assert.fail(`${what}: not within 5 s (row ${s.row})`);
        await pause(20);
      }
    };

    let s = await until('nothing selected', (x) => x.row === -1);
    assert.equal(s.historyName, t.history);
    assert.deepEqual(s.history, []);
    assert.equal(s.historyEmpty, t.noRow);
    for (const [c, name] of [[s.trend, t.trend], [s.tipUp, t.tipUp]]) {
      assert.deepEqual([c.name, c.caption, c.tableName, c.empty, c.drawn], [name, name, name, t.noRow, 0]);
    }
    assert.deepEqual(s.derived, [false, false, false, false, false, true, true, true, true]);

    // The last row: Т-2 CH at 10 kV on the series' day.
    const last = rows.length - 1;
    await w.press(' ');
    s = await until('the last row', (x) => x.row === last);
    assert.deepEqual(s.history, expectedHistory(rows, last));
    assert.equal(s.history.length, 8);
    // Worked by hand: 10 kV against 10 kV of 2025 (C 1102.8 → 1106.3: 3.5 / 1102.8 = 0.317 %;
    // tg δ 0.46 → 0.52); 2 kV (C 1105.9, tg δ 0.44) against the same row, the latest of an
    // earlier day (3.1 / 1102.8 = 0.281 %); the tip-up 0.52 - 0.44.
    assert.deepEqual(s.history[0].slice(5), ['0.32', '0.06', '', '0.08']);
    assert.deepEqual(s.history[4].slice(2, 9), ['2', '0.44', '1105.9', '0.28', '-0.02', '', '0.08']);
    assert.equal(s.historyEmpty, '');
    const ofPoint = rows.filter((r) => samePoint(r, rows[last]));
    assert.equal(s.trend.empty, '');
    assert.deepEqual(s.trend.headings, t.trendHeadings);
    assert.deepEqual(s.trend.table, ofPoint.map((r) => [r.when.slice(0, 10), r.tgText, r.cText]));
    assertMarksFollow(ofPoint.map((r) => r.tg), s.trend.marks[0], 'tg δ of the trend');
    assertMarksFollow(ofPoint.map((r) => r.c), s.trend.marks[1], 'C of the trend');
    assert.equal(s.tipUp.empty, '');
    assert.deepEqual(s.tipUp.headings, t.tipUpHeadings);
    const day = ofPoint.filter((r) => r.day === 3);
    assert.deepEqual(s.tipUp.table, day.map((r) => [String(r.voltage), r.tgText]));
    assert.deepEqual(s.tipUp.table.map((r) => r[0]), ['2', '4', '6', '8', '10']);
    assertMarksFollow(day.map((r) => r.tg), s.tipUp.marks[0], 'the tip-up');
    assert.equal(await w.focused(), 'RecordTable');

    // The row above: the 8 kV row of the same day.
    await w.press('ArrowUp');
    s = await until('the row above', (x) => x.row === last - 1);
    assert.deepEqual(s.history, expectedHistory(rows, last - 1));
    assert.equal(s.tipUp.table.length, 5);

    // The first row: the one test of its point; then the second, the first test of a point
    // tested every year, on a day of one voltage.
    await w.press('Home');
    s = await until('the first row', (x) => x.row === 0);
    assert.deepEqual(s.history, expectedHistory(rows, 0));
    assert.equal(s.historyEmpty, t.none);
    assert.deepEqual([s.trend.empty, s.trend.drawn, s.trend.table.length], [t.onePoint, 0, 1]);
    assert.deepEqual([s.tipUp.empty, s.tipUp.drawn], [t.oneVoltage, 0]);
    await w.press('ArrowDown');
    s = await until('the second row', (x) => x.row === 1);
    assert.deepEqual(s.history, expectedHistory(rows, 1));
    assert.equal(s.historyEmpty, t.none);
    assert.equal(s.trend.empty, '');
    assert.equal(s.trend.table.length, 4);
    assert.deepEqual([s.tipUp.empty, s.tipUp.drawn], [t.oneVoltage, 0]);

    // A row added takes the last row's context: the trend of Т-2 CH gains today's test.
    await w.press('End');
    await until('the last row again', (x) => x.row === last);
    await w.press('Control+r');
    s = await until('the row added', (x) => x.trend.table.length === ofPoint.length + 1);
    assert.deepEqual(s.trend.table.at(-1).slice(1), ['1.20', '161.4']);
    assert.deepEqual(s.history, expectedHistory(rows, last), 'the history ends at the selected row');
    assert.equal(await w.focused(), 'RecordTable');

    // The selected row deleted: nothing selected.
    await w.press('Delete');
    s = await until('the row deleted', (x) => x.row === -1);
    assert.deepEqual([s.historyEmpty, s.trend.empty, s.tipUp.empty], [t.noRow, t.noRow, t.noRow]);
    assert.equal(await w.focused(), 'RecordTable');
  };
}
