// Keystroke soak: random operator actions with real keys and mouse clicks, from a fixed seed.
// After every action the result boxes show blanks, or the texts they had before an error, or
// exactly what the native tgdelta-calc computes from the fields' current texts and the choices.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { CALC, closeBrowser, nativeBatch, seeded, Window } from './fixture.mjs';

after(closeBrowser);

const ACTIONS = Number(process.env.TGDELTA_SOAK_ACTIONS || 2000);
const MATH_ERRORS = [
  'Floating point overflow.',
  'Floating point division by zero.',
  'Invalid floating point operation.',
];

test(`${ACTIONS} random operator actions against tgdelta-calc`, { timeout: 900000 }, () =>
  Window.run(async (w) => {
    w.expectBox = () => {};
    w.boxOpened = (box) => w.boxes.push(box); // boxes are part of the soak: checked below
    const rng = seeded(20261215);
    const pick = rng.pick;
    // Rows added to the record at random, from a generator of their own (the actions stay the
    // same as without them).
    const recordPick = seeded(20261216).pick;
    let rowsAdded = 0;

    // Every control's box, with the 180-degree group shown once to measure it.
    await w.click('CheckBox2', 8, 8);
    const rects = await w.page.evaluate(() => {
      const out = {};
      for (const e of document.querySelectorAll('[data-control]')) {
        const r = e.getBoundingClientRect();
        out[e.dataset.control] = { x: r.left, y: r.top, width: r.width, height: r.height };
      }
      return out;
    });
    await w.click('CheckBox2', 8, 8);
    await w.click('Edit2');
    const clickAt = (name, dx, dy) => w.page.mouse.click(rects[name].x + dx, rects[name].y + dy);

    // One operator action; returns false for a run of several keys.
    const act = async (state) => {
      const choice = pick(100);
      if (choice < 38) {
        await w.press(String(pick(3) === 0 ? 0 : pick(10)));
      } else if (choice < 40) {
        // A long run of digits (a tiny "0.000...3", a huge reading): the range limits.
        let run = pick(2) ? '0.' : '';
        const length = 20 + pick(26);
        for (let k = 0; k < length; ++k) run += pick(4) === 0 ? String(1 + pick(9)) : '0';
        await w.type(run + String(1 + pick(9)));
        return false;
      } else if (choice < 44) {
        await w.press('.');
      } else if (choice < 47) {
        await w.press(',');
      } else if (choice < 52) {
        await w.press('-');
      } else if (choice < 58) {
        await w.press('Backspace');
      } else if (choice < 60) {
        await w.press('Delete');
      } else if (choice < 66) {
        const key = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'][pick(6)];
        await w.press(pick(4) === 0 ? `Shift+${key}` : key);
      } else if (choice < 76) {
        await w.press('Enter');
      } else if (choice < 79) {
        await w.press('Tab');
      } else if (choice < 81) {
        await w.press('Shift+Tab');
      } else if (choice < 83) {
        await w.press(pick(2) ? 'e' : 'q');
      } else if (choice < 86) {
        await clickAt('CheckBox2', 8, 8);
      } else if (choice < 90) {
        await clickAt(pick(2) ? 'RadioButton3' : 'RadioButton4', 8, 8);
      } else if (choice < 94) {
        await clickAt(pick(2) ? 'RadioButton1' : 'RadioButton2', 8, 8);
      } else if (choice < 95) {
        await clickAt('GroupBox3', 80, 60);
      } else {
        const shown = state.twoPhase ? ['Edit2', 'Edit4', 'Edit1', 'Edit3'] : ['Edit2', 'Edit4'];
        await clickAt(shown[pick(shown.length)], 5 + pick(100), 10);
      }
      return true;
    };

    const checks = []; // readings and what the boxes showed for them
    let errorsSeen = 0;
    let stale = false; // the boxes keep texts from before an error
    let state = await w.state();
    let previous = `${state.tanDelta}|${state.cx}`;
    for (let i = 0; i < ACTIONS; ++i) {
      const boxesBefore = w.boxes.length;
      const single = await act(state);
      state = await w.state();
      const now = `${state.tanDelta}|${state.cx}`;
      if (state.boxOpen || w.boxes.length !== boxesBefore) {
        ++errorsSeen;
        await w.waitForBoxes(boxesBefore + 1);
        const message = w.boxes[w.boxes.length - 1].text;
        assert.ok(MATH_ERRORS.includes(message), `action ${i}: ${message.slice(0, 100)}`);
        assert.equal(w.boxes.length, boxesBefore + 1, `action ${i}: one box at a time`);
        if (single) assert.equal(now, previous, `action ${i}: an error changed the boxes`);
        await w.closeBoxWithEnter();
        state = await w.state();
        previous = now;
        stale = true;
        continue;
      }
      if (now !== previous) stale = false;
      previous = now;
      if (stale || state.tanDelta.trim() === '' || state.cx.trim() === '') continue;
      checks.push({ action: i, state });
      if (recordPick(5) === 0) {
        await w.press('Control+r');
        ++rowsAdded;
        await w.page.waitForFunction(
          (n) => new RegExp(`^Row ${n} recorded`).test(StatusLine.textContent), rowsAdded);
        const after = await w.state();
        assert.equal(`${after.tanDelta}|${after.cx}`, now, `action ${i}: adding a row changed the boxes`);
        assert.equal(w.boxes.length, boxesBefore, `action ${i}: adding a row opened a box`);
      }
    }

    // All the shown figures against tgdelta-calc, one batch run per choice of Co and R4.
    const groups = new Map();
    for (const c of checks) {
      const key = `${c.state.co50_7 ? '50.7' : '49.71'} ${c.state.r4_3183 ? '3183' : '318.3'}`;
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(c);
    }
    for (const [key, group] of groups) {
      const [co, r4] = key.split(' ');
      const lines = group.map(({ state: s }) =>
        (s.twoPhase ? [s.c4Zero, s.r3Zero, s.c4Inverted, s.r3Inverted] : [s.c4Zero, s.r3Zero]).join('\t'),
      );
      const out = nativeBatch(lines.join('\n') + '\n', { co, r4, raw: false }).toString('utf8').split('\n');
      group.forEach((c, k) => {
        assert.equal(
          `${c.state.tanDelta}\t${c.state.cx}`,
          out[k],
          `action ${c.action}: ${JSON.stringify(lines[k])} with Co ${co}, R4 ${r4}`,
        );
      });
    }
    // The record exported through the browser, every row recomputed by the native tgdelta-calc.
    await w.press('Control+Shift+R');
    const [download] = await Promise.all([w.page.waitForEvent('download'), w.page.click('#ExportButton')]);
    const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-soak-')), 'record.csv');
    await download.saveAs(file);
    const audit = execFileSync(CALC, ['--check-record', file], { encoding: 'utf8' }).trim();
    assert.equal(audit, `${rowsAdded} rows checked, all agree`);
    console.log(
      `soak: ${rowsAdded} rows recorded and audited, ${ACTIONS} actions, ${checks.length} result checks, ${errorsSeen} error boxes, ` +
        `${groups.size} choices of Co and R4`,
    );
    assert.ok(checks.length > ACTIONS / 10, 'the soak really looked at results');
  }),
);
