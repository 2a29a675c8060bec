// The object's passport in the record panel, in Chromium with real input, in Russian and in
// English: typed (a figure that is not a number refused first), saved, read back after a reload,
// and taken by a row of its object (passport_cases.mjs).
import { after, test } from 'node:test';
import { closeBrowser, Window } from './fixture.mjs';
import { PASSPORT_TEXTS, passportCase } from './passport_cases.mjs';

after(closeBrowser);

for (const locale of Object.keys(PASSPORT_TEXTS)) {
  test(`the passport typed, stored and taken by a row in ${locale}`, { timeout: 120000 }, () =>
    Window.run(passportCase(locale), { device: { locale, viewport: { width: 1024, height: 768 } } }));
}
