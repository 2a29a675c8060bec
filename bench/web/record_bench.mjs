// Figures of the measurement record in the page, in headless Chromium (a benchmark, not a test):
//   - adding a row with Ctrl+R, from the key to the row stored in the browser's storage and shown
//     as recorded (target: at most 20 ms at the 99th percentile);
//   - a record of 10,000 rows: reading it from the storage when the page starts, and opening the
//     record panel with Ctrl+Shift+R until the rows are painted (target: at most 300 ms);
//   - a record of 100,000 rows: selecting a row until its test point's history and both charts
//     are drawn (target: 50 ms).
// usage: node bench/web/record_bench.mjs [build/web/tgdelta.html]
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { addedRow, storePieces } from '../../tests/web/journal.mjs';

// The page benchmarked, known to the fixture before it is loaded (it reads the page's path once).
process.env.TGDELTA_PAGE = resolve(process.argv[2] || process.env.TGDELTA_PAGE || 'build/web/tgdelta.html');
const { browserWithProfile, staticServer } = await import('../../tests/web/fixture.mjs');
const ADDS = Number(process.env.TGDELTA_BENCH_ADDS || 500);
const ROWS = 10000;
const RUNS = Number(process.env.TGDELTA_BENCH_RUNS || 10);
const POINT_ROWS = 100000;
const SELECTS = 20;

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const percentile = (xs, p) => sorted(xs)[Math.min(xs.length - 1, Math.floor((xs.length * p) / 100))];
const ms = (x) => `${x.toFixed(1)} ms`;

// The journal's pieces as the page stores them, one a row: a measurement with its context.
function journalPieces(count) {
  return Array.from({ length: count }, (_, i) => addedRow(i, {
    when: '2026-12-15T19:33:24+03:00', object: `Трансформатор Т${i % 50}`, connection: 'CHL', voltage: '10',
    tg: '1.20', cx: '161.4',
  }));
}

// A record of many test points, tested on many days: the object, its point, the day and the test
// voltage from the row's place; stored as one piece, as the page keeps a record it has read.
function pointRecord(count) {
  let text = '';
  for (let i = 0; i < count; ++i) {
    const day = new Date(Date.UTC(2000, 0, 1) + Math.floor(i / 1000) * 86400000).toISOString().slice(0, 10);
    text += addedRow(i, {
      when: `${day}T10:00:00+03:00`, object: `Т-${i % 100}`, connection: ['CH', 'CL', 'CHL'][Math.floor(i / 100) % 3],
      voltage: String(2 + 2 * (Math.floor(i / 300) % 5)), tg: (0.3 + (i % 97) / 1000).toFixed(3), cx: String(1000 + (i % 89)),
    });
  }
  return [text];
}

// A browser profile on disk, as an operator's is: a context without one keeps the page's
// storage in memory. Each part of the benchmark gets a fresh one.
const profiles = [];
function profile(viewport) {
  const folder = mkdtempSync(join(tmpdir(), 'tgdelta-record-bench-'));
  profiles.push(folder);
  return browserWithProfile(folder, { viewport, locale: 'en-US' });
}

const server = await staticServer();
try {
  // Adding rows: the time from the key's arrival in the page to the status line saying the row
  // is recorded (the storage's transaction completed).
  {
    const context = await profile({ width: 640, height: 480 });
    const p = await context.newPage();
    await p.addInitScript(() => {
      window.__adds = [];
      let start = 0;
      addEventListener('keydown', (e) => {
        if (e.ctrlKey && e.code === 'KeyR' && !e.shiftKey) start = performance.now();
      }, true);
      addEventListener('DOMContentLoaded', () => {
        new MutationObserver(() => {
          if (/^Row \d+ recorded/.test(StatusLine.textContent)) window.__adds.push(performance.now() - start);
        }).observe(StatusLine, { childList: true, characterData: true, subtree: true });
      });
    });
    await p.goto(server.url);
    await p.waitForSelector('html[data-record=ready]');
    await p.keyboard.type('0.012');
    await p.keyboard.press('Enter');
    await p.keyboard.type('1000');
    await p.keyboard.press('Enter');
    for (let i = 1; i <= ADDS; ++i) {
      await p.keyboard.press('Control+r');
      await p.waitForFunction((n) => window.__adds.length >= n, i, { polling: 'raf' });
    }
    const adds = (await p.evaluate(() => window.__adds)).slice(10); // the first ones warm up
    console.log(`adding a row (${adds.length} adds): median ${ms(percentile(adds, 50))}, ` +
      `99th percentile ${ms(percentile(adds, 99))}, max ${ms(Math.max(...adds))} (target 20 ms at the 99th percentile)`);
    await context.close();
  }

  // A record of 10,000 rows, stored as the page stores them, then the page opened on it.
  const context = await profile({ width: 1280, height: 800 });
  const p = await context.newPage();
  await p.goto(server.url);
  await p.waitForSelector('html[data-record=ready]');
  await p.evaluate(storePieces, journalPieces(ROWS));
  const reads = [];
  const takes = [];
  const opens = [];
  for (let i = 0; i < RUNS; ++i) {
    await p.reload();
    await p.waitForSelector('html[data-record=ready]');
    reads.push(await p.evaluate(() => {
      const mark = (name) => performance.getEntriesByName(name)[0].startTime;
      return mark('tgdelta-record-ready') - mark('tgdelta-ready');
    }));
    takes.push(await p.evaluate(() => {
      const mark = (name) => performance.getEntriesByName(name)[0].startTime;
      return mark('tgdelta-record-ready') - mark('tgdelta-record-read');
    }));
    await p.evaluate(() => {
      addEventListener('keydown', function opening(e) {
        if (e.code !== 'KeyR') return;
        removeEventListener('keydown', opening, true);
        const start = performance.now();
        // After the key's handlers, the frame that paints the panel, and the task after it.
        requestAnimationFrame(() => setTimeout(() => (window.__opened = performance.now() - start)));
      }, true);
    });
    await p.keyboard.press('Control+Shift+R');
    await p.waitForFunction(() => window.__opened !== undefined);
    const [opened, shown] = await p.evaluate(() => [window.__opened, Number(RecordTable.getAttribute('aria-rowcount')) - 1]);
    if (shown !== ROWS) throw new Error(`${shown} rows shown, ${ROWS} stored`);
    opens.push(opened);
  }
  // The first start reads 10,000 pieces and joins them into one; the later ones read that one.
  console.log(`a record of ${ROWS} rows, stored one piece a row: the first start ready ${ms(reads[0])} after the window, ` +
    `its panel painted in ${ms(opens[0])}`);
  reads.shift();
  takes.shift();
  opens.shift();
  console.log(`the same record at the ${RUNS - 1} later starts: ready ${ms(percentile(reads, 50))} after the window (median; ` +
    `${ms(Math.max(...reads))} max), of which its journal taken into the record ${ms(percentile(takes, 50))}, the panel opened and painted in ${ms(percentile(opens, 50))} ` +
    `(median; ${ms(Math.max(...opens))} max) (target 300 ms)`);
  await context.close();

  // A record of 100,000 rows: a row selected with the arrow keys, from the key until the row's
  // history and both charts are drawn (the frame after the key's handlers).
  {
    const context = await profile({ width: 1280, height: 1000 });
    const p = await context.newPage();
    await p.goto(server.url);
    await p.waitForSelector('html[data-record=ready]');
    await p.evaluate(storePieces, pointRecord(POINT_ROWS));
    await p.reload();
    await p.waitForSelector('html[data-record=ready]');
    await p.keyboard.press('Control+Shift+R');
    await p.keyboard.press('End');
    const selects = [];
    const readable = [];
    for (let i = 0; i < SELECTS; ++i) {
      await p.evaluate(() => {
        window.__drawn = undefined;
        addEventListener('keydown', function selecting(e) {
          if (e.key !== 'ArrowUp') return;
          removeEventListener('keydown', selecting, true);
          const start = performance.now();
          window.__start = start;
          requestAnimationFrame(() => setTimeout(() => (window.__drawn = performance.now() - start)));
        }, true);
      });
      await p.keyboard.press('ArrowUp');
      await p.waitForFunction(() => window.__drawn !== undefined);
      // The charts' tables of points follow the paint; the row is shown once they are in.
      await p.waitForFunction((n) => Number(PointView.dataset.row) === n, POINT_ROWS - 2 - i);
      const [drawn, read, row, points] = await p.evaluate(() => {
        const m = performance.getEntriesByName('tgdelta-point-read').at(-1);
        return [window.__drawn, m.startTime + m.duration - window.__start, Number(PointView.dataset.row),
          TipUpChart.querySelectorAll('tbody tr').length + TrendChart.querySelectorAll('tbody tr').length];
      });
      if (row !== POINT_ROWS - 2 - i || points === 0) throw new Error(`row ${row} shown with ${points} points`);
      selects.push(drawn);
      readable.push(read);
    }
    console.log(`a record of ${POINT_ROWS} rows: a row selected until its history and both charts are drawn, ` +
      `median ${ms(percentile(selects, 50))}, max ${ms(Math.max(...selects))} (${SELECTS} rows; target 50 ms); ` +
      `the charts' tables of points in ${ms(percentile(readable, 50))} (median; ${ms(Math.max(...readable))} max)`);
    await context.close();
  }
} finally {
  await server.close();
  for (const folder of profiles) rmSync(folder, { recursive: true, force: true });
}
