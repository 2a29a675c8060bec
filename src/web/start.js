// Start-up: the module compiled and the stored record read while the page builds the window;
// then the window takes input and the record panel is put together in the browser's language.

// The module is compiled while the page builds the window from the description it carries.
async function start() {
  const module = loadModule();
  const stored = readStoredRecord();
  description = JSON.parse(document.getElementById('Description').textContent);
  build();
  const fitted = fitLabels().catch(() => {}); // drawn as they are if a font will not load
  M = await module;
  await fitted;
  wireEvents();
  const record = wireRecord(stored).catch((error) =>
    setStatus(recordText('StorageNotRead', storageReason(error))));
  keyboardFocus(field(Number(description.window.activeControl.slice(4))));
  window.tgdelta = Object.freeze({ batch });
  document.documentElement.dataset.state = 'ready';
  performance.mark('tgdelta-ready');
  await record;
  document.documentElement.dataset.record = 'ready';
  performance.mark('tgdelta-record-ready');
}

start().catch((error) => {
  document.documentElement.dataset.state = 'failed';
  const p = document.createElement('p');
  p.textContent = 'The calculator cannot start in this browser: ' + error;
  document.body.prepend(p);
});
