// The page's own computation on a seeded measurement file of 100,000 lines, through the batch
// function the page exports (window.tgdelta.batch, the page's WebAssembly module in Chromium),
// byte for byte against the native `tgdelta-calc --batch --raw`, for every choice of Co and R4.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, nativeBatch, seeded, Window } from './fixture.mjs';

after(closeBrowser);

const LINES = Number(process.env.TGDELTA_BATCH_LINES || 100000);

// Readings as an operator, a paste or a measurement log may leave them: ordinary numbers with
// and without sign, point and exponent, numbers at and beyond the limits of the stored range,
// zeros, empty and ill-formed texts, text beyond ASCII.
function reading(rng) {
  const { pick } = rng;
  const digits = (n) => Array.from({ length: n }, () => String(pick(10))).join('');
  const kind = pick(100);
  if (kind < 75) {
    const sign = pick(6) === 0 ? '-' : '';
    const int = pick(5) === 0 ? '' : digits(1 + pick(6));
    const fraction = pick(3) === 0 ? '' : '.' + digits(pick(8));
    return sign + (int === '' && fraction === '' ? '0' : int) + fraction;
  }
  if (kind < 82) {
    const e = pick(2) ? 'e' : 'E';
    const sign = ['', '+', '-'][pick(3)];
    const exponent = [pick(10), pick(40), 30 + pick(15), pick(5200)][pick(4)];
    return `${pick(4) === 0 ? '-' : ''}${digits(1 + pick(3))}.${digits(pick(4))}${e}${sign}${exponent}`;
  }
  if (kind < 85) return ['1.7014118346031e38', '1.7014118346e38', '2.9387358770557e-39', '1e-40', '3e38'][pick(5)];
  if (kind < 88) return digits(15 + pick(30));
  if (kind < 92) return ['', '0', '-0', '0.0', '.', '-', '-.', '+', ' 5', '5 '][pick(10)];
  if (kind < 95) return ['1.5-2', '3-5', '1e', 'E5', '0x10', '1,5', '--1', '1..2'][pick(8)];
  if (kind < 97) return ['абв', '5😀', '５', '1\u00012', 'é', '\u00ff', '0\u0000'][pick(7)];
  return String(pick(2000));
}

function measurementFile(lines, seed) {
  const rng = seeded(seed);
  const out = [];
  for (let i = 0; i < lines; ++i) {
    const shape = rng.pick(50);
    const fields = shape < 30 ? 2 : shape < 47 ? 4 : [1, 3, 5][shape - 47];
    const line = Array.from({ length: fields }, () => reading(rng)).join('\t');
    out.push(line + (rng.pick(20) === 0 ? '\r\n' : '\n'));
  }
  out.push(reading(rng) + '\t' + reading(rng)); // a last line without its line end
  // Now and then a byte that is no UTF-8 at all, as a log from elsewhere may hold.
  const bytes = Buffer.from(out.join(''), 'utf8');
  for (let i = 0; i < bytes.length; i += 1 + rng.pick(20000)) if (bytes[i] === 0x35) bytes[i] = 0xb5;
  return bytes;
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
        assert.equal(lines.length, LINES + 2, 'one output line for each input line');
        if (page !== native) {
          const nativeLines = native.split('\n');
          const k = lines.findIndex((l, i) => l !== nativeLines[i]);
          assert.fail(`Co ${co}, R4 ${r4}, line ${k + 1}: page "${lines[k]}", native "${nativeLines[k]}"`);
        }
        assert.ok(pageBytes.equals(nativeBytes), 'the same bytes');
        const errors = lines.filter((l) => l.startsWith('error\t')).length;
        assert.ok(errors > 0 && errors < LINES / 2, `${errors} error lines: the file tries both ways`);
        console.log(`Co ${co}, R4 ${r4}: ${lines.length - 1} lines alike, ${errors} of them errors`);
      }
    }
  }),
);
