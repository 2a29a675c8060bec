// The protocol of the measurement in Chromium, in each language: the shared case, with the
// document taken from the browser's own download.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeBrowser, staticServer, Window } from './fixture.mjs';
import { PROTOCOL_TEXTS, protocolCase, readDocx, savedDownload } from './protocol_cases.mjs';

after(closeBrowser);

// The face the shared case asks of a window, for Chromium's.
function withProtocolFace(w) {
  w.protocolDownload = async (trigger) => {
    const [download] = await Promise.all([w.page.waitForEvent('download', { timeout: 10000 }), trigger()]);
    const file = join(mkdtempSync(join(tmpdir(), 'tgdelta-download-')), 'protocol.docx');
    await download.saveAs(file);
    return { name: download.suggestedFilename(), bytes: readFileSync(file) };
  };
  w.typeText = (text) => w.page.keyboard.type(text);
  w.clickAt = async (x, y, { ctrl = false }) => {
    if (ctrl) await w.page.keyboard.down('Control');
    await w.page.mouse.click(x, y);
    if (ctrl) await w.page.keyboard.up('Control');
  };
  w.media = async (media) => {
    await w.page.emulateMedia({ media });
    return true;
  };
  return w;
}

for (const locale of Object.keys(PROTOCOL_TEXTS)) {
  test(`the protocol of the selected rows and its printing in ${locale}`, { timeout: 120000 }, async () => {
    const server = await staticServer();
    try {
      await Window.run((w) => protocolCase(locale)(withProtocolFace(w)),
        { url: server.url, device: { locale, viewport: { width: 1024, height: 768 } } });
    } finally {
      await server.close();
    }
  });
}

// A browser whose storage refuses the settings: the dialog opens empty and the status line says
// why they could not be read; on OK the protocol is still made, and the status line says that
// the settings are not saved.
test('settings the storage refuses: the protocol still made, the failures said', { timeout: 120000 }, () =>
  Window.run(async (w) => {
    await w.page.addInitScript(() => {
      Storage.prototype.getItem = () => {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
      Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await w.reload();
    withProtocolFace(w);
    await w.type('0.012\n1000\n');
    await w.press('Control+r');
    await w.press('Control+Shift+R');
    await w.page.click('#ProtocolButton');
    await w.page.waitForSelector('#ProtocolSettings[open]');
    assert.equal(await w.page.textContent('#StatusLine'),
      "The protocol's settings could not be read: SecurityError: The operation is insecure.");
    assert.equal(await w.value('SettingOrganisationEdit'), '');
    await w.page.keyboard.type('Lab <&>');
    const download = await w.protocolDownload(() => w.press('Enter'));
    assert.equal(await w.page.textContent('#StatusLine'),
      `Protocol written to ${download.name}: 1 row. ` +
      "The protocol's settings are not saved: QuotaExceededError: The quota has been exceeded.");
    assert.ok(readDocx(savedDownload(download)).paragraphs.some((p) => p.includes('Lab <&>')));
  }, { device: { viewport: { width: 1024, height: 768 } } }));

// The print view as Chromium prints it (its PDF of the print media): A4 pages, the results
// table on a landscape page between the portrait ones of the header and the signatures. An
// empty record makes no protocol, and asks for no settings.
test('the printed protocol: A4, its results table on a landscape page', { timeout: 120000 }, () =>
  Window.run(async (w) => {
    await w.page.waitForSelector('html[data-record=ready]');
    await w.press('Control+Shift+R');
    for (const button of ['#ProtocolButton', '#ProtocolPrintButton']) {
      await w.page.click(button);
      assert.equal(await w.page.textContent('#StatusLine'), 'No rows for the protocol.');
      assert.equal(await w.evaluate(() => document.getElementById('ProtocolSettings').open), false);
    }
    await w.page.click('#Edit2');
    await w.type('0.012\n1000\n');
    await w.press('Control+r');
    await w.press('Control+Shift+R');
    await w.evaluate(() => {
      window.print = () => {
        window.__printed = document.getElementById('PrintView').innerHTML;
      };
    });
    await w.page.click('#ProtocolPrintButton');
    await w.page.waitForSelector('#ProtocolSettings[open]');
    await w.press('Enter');
    await w.page.waitForFunction(() => window.__printed !== undefined);
    // The view as it was while printing, printed to a PDF.
    await w.evaluate(() => {
      document.getElementById('PrintView').innerHTML = window.__printed;
      document.documentElement.classList.add('printing');
    });
    const pdf = (await w.page.pdf({ preferCSSPageSize: true })).toString('latin1');
    const pages = [...pdf.matchAll(/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/g)]
      .map(([, width, height]) => (Math.round(width) === 595 && Math.round(height) === 842 ? 'portrait'
        : Math.round(width) === 842 && Math.round(height) === 595 ? 'landscape' : `${width} x ${height}`));
    assert.deepEqual(pages.sort(), ['landscape', 'portrait', 'portrait']);
  }, { device: { viewport: { width: 1024, height: 768 } } }));
