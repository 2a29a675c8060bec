// The page's own computation on a seeded measurement file of 100,000 lines, through the batch
// function the page exports (window.tgdelta.batch, the page's WebAssembly module in Chromium),
// byte for byte against the native `tgdelta-calc --batch --raw`, for every choice of Co and R4.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeBrowser, nativeBatch, Window } from './fixture.mjs';

after(closeBrowser);

const LINES = Number(process.env.TGDELTA_BATCH_LINES || 100000);
const PYTHON = process.env.TGDELTA_PYTHON || 'python3';

// The measurement file the cross builds are held against (tests/cross/make_measurements.py):
// every edge reading of the exact model, random single- and two-phase measurements, texts that
// are not numbers, lines of the wrong field count, CR LF endings, bytes outside ASCII.
function measurementFile(lines, seed) {
  const folder = mkdtempSync(join(tmpdir(), 'tgdelta-measurements-'));
  try {
    const file = join(folder, 'measurements.tsv');
    const script = fileURLToPath(new URL('../cross/make_measurements.py', import.meta.url));
    execFileSync(PYTHON, [script, String(seed), String(lines), file]);
    return readFileSync(file);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test(`a seeded measurement file of ${LINES} lines: the page and tgdelta-calc agree byte for byte`, { timeout: 600000 }, () =>
  Window.run(async (w) => {
    const file = measurementFile(LINES, 20261215);
    for (const co of ['50.7', '49.71']) {
      for (const r4 of ['3183', '318.3']) {
        const nativeBytes = nativeBatch(file, { co, r4, raw: true });
        const native = nativeBytes.toString('latin1');
        // The file's bytes go in as they are, and the output bytes come back as they are.
        const pageBytes = Buffer.from(
          await w.page.evaluate(([base64, options]) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const out = window.tgdelta.batch(bytes, options);
            let text = '';
            for (let i = 0; i < out.length; i += 0x8000)
              text += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
            return btoa(text);
          }, [file.toString('base64'), { co, r4, raw: true }]),
          'base64',
        );
        const page = pageBytes.toString('latin1');
        const lines = page.split('\n');
        assert.equal(lines.length, LINES + 1, 'one output line for each input line');
        if (page !== native) {
          const nativeLines = native.split('\n');
          const k = lines.findIndex((l, i) => l !== nativeLines[i]);
          assert.fail(`Co ${co}, R4 ${r4}, line ${k + 1}: page "${lines[k]}", native "${nativeLines[k]}"`);
        }
        assert.ok(pageBytes.equals(nativeBytes), 'the same bytes');
        const errors = lines.filter((l) => l.startsWith('error\t')).length;
        assert.ok(errors > 0 && errors < LINES / 2, `${errors} error lines: the file tries both ways`);
        console.log(`Co ${co}, R4 ${r4}: ${LINES} lines alike, ${errors} of them errors`);
      }
    }
  }),
);
