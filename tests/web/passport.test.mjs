// The object's passport in the record panel, in Chromium with real input, in Russian and in
// English: typed (a figure that is not a number refused first), saved, read back after a reload,
// and taken by a row of its object (passport_cases.mjs).
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBrowser, staticServer, Window } from './fixture.mjs';
import { PASSPORT_TEXTS, passportCase } from './passport_cases.mjs';

after(closeBrowser);

for (const locale of Object.keys(PASSPORT_TEXTS)) {
  test(`the passport typed, stored and taken by a row in ${locale}`, { timeout: 120000 }, () =>
    Window.run(passportCase(locale), { device: { locale, viewport: { width: 1024, height: 768 } } }));
}

// The browser refuses to store the passport: the status line and the error box say it is not
// saved, and it stays in this page (the editor shows it again).
test('a passport the browser does not store is said not saved and kept in the page', { timeout: 120000 }, () =>
  Window.run(async (w) => {
    await w.page.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        if (this.name === 'passports') this.transaction.abort();
        return request;
      };
    });
    await w.reload();
    await w.press('Control+Shift+R');
    await w.click('ObjectEdit');
    await w.type('T-9');
    await w.click('PassportButton');
    await w.page.waitForSelector('#PassportEditor[open]');
    await w.click('AddPointButton');
    await w.type('CH');
    await w.press('Tab');
    await w.type('500');
    const message = /^The passport of T-9 is not saved: The browser did not store it: its transaction was aborted\. It stays in this window only\.$/;
    w.expectBox();
    await w.press('Enter');
    await w.waitForBoxes(1);
    assert.match(w.boxes[0].text, message);
    await w.closeBoxWithEnter();
    assert.match(await w.evaluate(() => document.getElementById('StatusLine').textContent), message);
    assert.equal(await w.evaluate(() => document.getElementById('PassportEditor').open), false);
    await w.click('PassportButton');
    await w.page.waitForSelector('#PassportEditor[open]');
    assert.deepEqual(await w.evaluate(() =>
      [...document.querySelectorAll('#PassportPointsTable tbody input')].map((i) => i.value).slice(0, 2)), ['CH', '500']);
  }, { device: { viewport: { width: 1024, height: 768 } } }));

// A passport saved in a second tab of the same place is picked up by the first one: its next row
// of the object takes the passport's Cref.
test('a passport saved in another tab is taken by the next row of this one', { timeout: 120000 }, async () => {
  const server = await staticServer();
  try {
    await Window.run(async (w) => {
      await w.type('0.012\n1000\n');
      await w.press('Control+Shift+R');
      await w.click('ObjectEdit');
      await w.type('T-5');
      await w.click('ConnectionEdit');
      await w.type('CH');
      const other = await w.context.newPage();
      await other.goto(server.url);
      await other.waitForSelector('html[data-record=ready]');
      await other.keyboard.press('Control+Shift+R');
      await other.click('#ObjectEdit');
      await other.keyboard.type('T-5');
      await other.click('#PassportButton');
      await other.click('#AddPointButton');
      await other.keyboard.type('CH');
      await other.keyboard.press('Tab');
      await other.keyboard.type('750');
      await other.keyboard.press('Enter');
      await other.waitForFunction(() => StatusLine.textContent === 'The passport of T-5 is saved.');
      await other.close();
      await w.click('RecordTable', 10, 5);
      await w.press('Control+r');
      await w.page.waitForFunction(() => /^Row 1 recorded/.test(StatusLine.textContent));
      await w.press('Home');
      await w.page.waitForFunction(() => PointView.dataset.row === '0');
      const history = await w.evaluate(() => [...HistoryTable.tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent)));
      assert.equal(history[0][7], '-78.48', '161.4 pF against the other tab\'s 750 pF');
    }, { url: server.url, device: { viewport: { width: 1024, height: 768 } } });
  } finally {
    await server.close();
  }
});
