// The protocol of the measurement in Chromium, in each language: the shared case, with the
// document taken from the browser's own download.
import { after, test } from 'node:test';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { closeBrowser, staticServer, Window } from './fixture.mjs';
import { PROTOCOL_TEXTS, protocolCase } from './protocol_cases.mjs';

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
