// The measurement record beside the measurement window: its journal in the browser's storage,
// and the record panel.

// The record's journal is kept in the browser's storage of the page's origin (IndexedDB): each
// action's journal bytes are stored, in one transaction with reading what other tabs stored
// since, before the page shows the action as done. The database is created with the first row.
const kDatabase = 'tgdelta-record';
const kJournal = 'journal';
const kHeader = 'tgdelta record ';
const kJoinAbove = 64; // pieces of the journal read at the start before they are joined
const kColumns = [
  ['No.', 'The row\'s number in the record', true],
  ['Date and time', 'When the row was added: local time and its offset from UTC', false],
  ['Object', 'The object under test', false],
  ['Connection', 'The connection or test point', false],
  ['Test voltage kV', 'The test voltage, kV', true],
  ['Temperature °C', 'The temperature, °C', true],
  ['Humidity %', 'The relative humidity, %', true],
  ['Note', 'The operator\'s note', false],
  ['Mode', 'One phase, or two-phase (0° and 180°)', false],
  ['Co pF', 'The standard capacitor chosen', true],
  ['R4 Ω', 'The fixed arm chosen', true],
  ['C4 0° µF', 'The reading C4 at 0°, as typed', true],
  ['R3 0° Ω', 'The reading R3 at 0°, as typed', true],
  ['C4 180° µF', 'The reading C4 at 180°, as typed', true],
  ['R3 180° Ω', 'The reading R3 at 180°, as typed', true],
  ['tg δ %', 'tg δ as the window showed it', true],
  ['Cx pF', 'Cx as the window showed it', true],
  ['Cref pF', 'The reference capacitance: nameplate, factory or earlier test', true],
  ['ΔC % (derived)', 'Derived: (Cx - Cref) / Cref', true],
  ['k', 'The correction factor of tg δ to 20 °C', true],
  ['k table', 'The table the factor k was taken from', false],
  ['tg δ at 20 °C % (derived)', 'Derived: tg δ × k', true],
  ['tg δ limit %', 'The tg δ limit, %', true],
  ['Verdict (derived)', 'Derived: tg δ (at 20 °C when k is given) against the limit', false],
];
const kIdColumn = kColumns.length;
const kContextIds = ['ObjectEdit', 'ConnectionEdit', 'VoltageEdit', 'TemperatureEdit',
  'HumidityEdit', 'NoteEdit'];
const kEditorFields = ['object', 'connection', 'voltage', 'temperature', 'humidity', 'note',
  'cref', 'k', 'kTable', 'limit'];

const recordState = {
  database: null, // the open database, once it exists
  lastKey: 0, // the last stored piece of the journal taken into the record
  pending: '', // journal bytes not yet stored (a failed store is retried with the next action)
  unsaved: new Set(), // ids of the rows whose last change is not stored
  // The rows as the module holds them, fetched a stretch at a time as they are shown.
  rows: {
    length: 0,
    cache: new Map(),
    at(i) {
      if (!this.cache.has(i)) {
        const from = Math.max(0, i - 40);
        recordCall('tg_record_rows', `${from} 120`).rows.forEach((row, k) => this.cache.set(from + k, row));
      }
      return this.cache.get(i);
    },
    slice(from, to) {
      const out = [];
      for (let i = from; i < Math.min(to, this.length); ++i) out.push(this.at(i));
      return out;
    },
  },
  selected: new Set(),
  current: -1, // the row with the keyboard focus
  opened: false,
  dialectChosen: false, // the CSV dialect set from the browser's language
  queue: Promise.resolve(),
  channel: null,
};

function recordCall(name, text) {
  const answer = text === undefined
    ? returnedText((out) => M['_' + name](out))
    : withText(text, (pointer, length) => returnedText((out) => M['_' + name](pointer, length, out)));
  return JSON.parse(answer);
}

function setStatus(text) {
  document.getElementById('StatusLine').textContent = text;
}

// A change that could not be stored: said in the status line and in the error box, as the
// desktop record window says it.
function writeFailed(text) {
  setStatus(text);
  showErrorBox(document.title, text);
}

// The stored pieces joined as one journal: every piece begins with the header when it was the
// first for its tab, and only the journal's own first header is kept.
function joinPieces(pieces, empty) {
  let text = '';
  for (const piece of pieces) {
    let bytes = piece;
    if ((!empty || text !== '') && bytes.startsWith(kHeader)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
    text += bytes;
  }
  return text;
}

function takeJournal(text) {
  if (text !== '') recordState.othersTaken = true;
  const found = recordCall('tg_record_take', text);
  if (found.refused !== '') setStatus(`The stored record is not read: ${found.refused} Rows added now stay in this page.`);
  else if (found.damage.length > 0)
    setStatus(`The stored record is damaged at ${found.damage.slice(0, 3).join(', ')}; every intact row is kept.`);
}

function storageMessage(error) {
  const reason = error && (error.message || error.name) ? `${error.name}: ${error.message}`
    : error ? String(error) : 'its transaction was aborted';
  return `the browser did not store it (${reason}).`;
}

// The database, opened; created only when `create`: without it a missing database stays
// missing (nothing is stored until the first row), and null comes back.
function openDatabase(create) {
  return new Promise((resolve, reject) => {
    if (typeof indexedDB === 'undefined' || indexedDB === null) {
      reject(new Error('this browser gives the page no storage here'));
      return;
    }
    let request;
    try {
      request = indexedDB.open(kDatabase, 1);
    } catch (error) {
      reject(error);
      return;
    }
    let aborted = false;
    request.onupgradeneeded = () => {
      if (!create) {
        aborted = true;
        request.transaction.abort();
        return;
      }
      request.result.createObjectStore(kJournal, { autoIncrement: true });
    };
    request.onsuccess = () => {
      const database = request.result;
      database.onversionchange = () => database.close();
      resolve(database);
    };
    request.onerror = (event) => {
      if (aborted) {
        event.preventDefault();
        resolve(null);
      } else {
        reject(request.error);
      }
    };
    request.onblocked = () => reject(new Error('the storage is held by another tab'));
  });
}

// The journal's pieces stored after `lastKey`, taken into the record, in `transaction`.
function readNewPieces(store, then) {
  // The keys first: mostly there is nothing new, and nothing more to ask.
  const range = IDBKeyRange.lowerBound(recordState.lastKey, true);
  const keys = store.getAllKeys(range);
  keys.onsuccess = () => {
    const empty = recordState.lastKey === 0;
    if (keys.result.length === 0) {
      then([], empty, empty);
      return;
    }
    const values = store.getAll(range);
    values.onsuccess = () => {
      recordState.lastKey = keys.result[keys.result.length - 1];
      then(values.result, false, empty);
    };
  };
}

// Reads the stored record once, when the page starts, while the module compiles: the
// journal's text, and what could not be read. Creates nothing.
async function readStoredRecord() {
  let database = null;
  try {
    database = await openDatabase(false);
  } catch (error) {
    recordState.storageError = error;
  }
  if (database === null) return { text: '', error: '' };
  recordState.database = database;
  return new Promise((resolve) => {
    // Each action stores a piece of its own; many small pieces are slow to read, so they are
    // joined into one at the start, in the transaction that read them.
    const transaction = database.transaction(kJournal, 'readwrite');
    let read = false;
    readNewPieces(transaction.objectStore(kJournal), (pieces, none, empty) => {
      const text = joinPieces(pieces, empty);
      read = true;
      if (pieces.length > kJoinAbove) {
        const store = transaction.objectStore(kJournal);
        store.delete(IDBKeyRange.upperBound(recordState.lastKey, true));
        store.put(text, recordState.lastKey);
      }
      resolve({ text, error: '' });
    });
    transaction.onabort = () => {
      if (read) return; // only the joining failed: the pieces stay as they were
      resolve({ text: '', error: `The stored record could not be read: ${storageMessage(transaction.error)}` });
    };
  });
}

async function loadRecord(stored) {
  const { text, error } = await stored;
  performance.mark('tgdelta-record-read');
  takeJournal(text);
  if (error !== '') setStatus(error);
  refreshRows();
}

// Runs one action of the operator after the ones before it: `act()` calls the module and gives
// its outcome ({error, bytes} or {refused}); `done(outcome, storedError)` tells the operator.
function recordAction(act, done) {
  recordState.queue = recordState.queue.then(() => runAction(act, done)).catch((error) => {
    setStatus(String(error));
  });
  return recordState.queue;
}

async function runAction(act, done) {
  recordState.othersTaken = false;
  if (recordState.database === null && recordState.storageError === undefined) {
    try {
      recordState.database = await openDatabase(true);
      // Kept when the browser runs short of room, where the browser grants that.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      if (recordState.pending === '') await pickUpRows(); // a tab that created it meanwhile
    } catch (error) {
      recordState.storageError = error;
    }
  }
  const database = recordState.database;
  if (database === null) {
    const outcome = act();
    if (outcome.bytes) recordState.pending += outcome.bytes;
    done(outcome, outcome.bytes ? storageMessage(recordState.storageError) : '');
    return;
  }
  await new Promise((resolve) => {
    let outcome = null;
    let transaction;
    try {
      transaction = database.transaction(kJournal, 'readwrite');
    } catch (error) {
      outcome = act();
      if (outcome.bytes) recordState.pending += outcome.bytes;
      done(outcome, storageMessage(error));
      resolve();
      return;
    }
    const store = transaction.objectStore(kJournal);
    readNewPieces(store, (pieces, none, empty) => {
      if (pieces.length > 0) takeJournal(joinPieces(pieces, empty));
      outcome = act();
      if (outcome.bytes) recordState.pending += outcome.bytes;
      if (recordState.pending === '') return;
      let bytes = recordState.pending;
      if (!none && bytes.startsWith(kHeader)) bytes = bytes.slice(bytes.indexOf('\n') + 1);
      const put = store.put(bytes);
      put.onsuccess = () => {
        recordState.lastKey = put.result;
      };
    });
    transaction.oncomplete = () => {
      if (outcome === null) outcome = { error: '', bytes: '' };
      const stored = recordState.pending !== '';
      recordState.pending = '';
      if (stored) recordState.unsaved.clear();
      done(outcome, '');
      if (stored && recordState.channel !== null) recordState.channel.postMessage('stored');
      resolve();
    };
    transaction.onabort = () => {
      if (outcome === null) outcome = act();
      done(outcome, storageMessage(transaction.error));
      resolve();
    };
  });
}

// Rows other tabs stored, picked up.
function pickUpRows() {
  const database = recordState.database;
  if (database === null) return Promise.resolve();
  return new Promise((resolve) => {
    const transaction = database.transaction(kJournal, 'readonly');
    readNewPieces(transaction.objectStore(kJournal), (pieces, none, empty) => {
      if (pieces.length > 0) takeJournal(joinPieces(pieces, empty));
      resolve();
    });
    transaction.onerror = transaction.onabort = () => resolve();
  });
}

function onOtherTab() {
  recordState.queue = recordState.queue.then(async () => {
    if (recordState.database === null) {
      try {
        recordState.database = await openDatabase(false);
      } catch {
        return;
      }
    }
    await pickUpRows();
    refreshRows();
  });
}

function shownMeasurement() {
  const checked = (name) => (inputs.get(name).checked ? '1' : '0');
  const text = (n) => field(n).value;
  return [checked('CheckBox2'), checked('RadioButton3'), checked('RadioButton1'),
    text(2), text(4), text(1), text(3),
    figureOf(boxes.get('StaticText1')), figureOf(boxes.get('StaticText2'))].join('\x1f');
}

function beep() {
  try {
    const audio = new AudioContext();
    const tone = audio.createOscillator();
    tone.frequency.value = 800;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.1);
    tone.onended = () => audio.close();
  } catch {
    // no sound where the browser allows none
  }
}

function addToRecord() {
  closeResultMenu();
  const measurement = shownMeasurement();
  const add = () => recordCall('tg_record_add', measurement);
  return recordAction(add, (outcome, storeError) => {
    if (outcome.refused !== undefined) {
      beep();
      setStatus(outcome.refused);
      return;
    }
    refreshRows();
    const rows = recordState.rows;
    const row = rows.at(rows.length - 1);
    const error = outcome.error || storeError;
    if (error !== '') {
      if (row !== undefined) recordState.unsaved.add(row[kIdColumn]);
      if (recordState.opened) renderRows();
      writeFailed(`Row ${rows.length} is not saved: ${error} It stays in this page and can be exported.`);
    } else {
      setStatus(`Row ${rows.length} recorded: tg δ ${row[15]} %, Cx ${row[16]} pF.`);
    }
    if (recordState.opened) scrollToNewest();
  });
}

// The rows read from the module again: their number, the next context, whether a delete can
// be undone; the rows themselves are fetched as the table shows them.
function refreshRows() {
  recordState.rows.cache.clear();
  const state = recordCall('tg_record_rows', '0 0');
  recordState.rows.length = state.count;
  recordState.canUndo = state.canUndo;
  kContextIds.forEach((id, i) => {
    const input = document.getElementById(id);
    if (document.activeElement !== input) input.value = state.next[i];
  });
  if (recordState.opened) renderRows();
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

function rowHtml(row, i) {
  const id = row[kIdColumn];
  const unsaved = recordState.unsaved.has(id);
  const cells = kColumns.map(([, , number], c) =>
    `<td${number ? ' class="number"' : ''}>${escapeHtml(row[c])}</td>`).join('');
  return `<tr role="row" data-index="${i}" aria-rowindex="${i + 2}" aria-selected="${recordState.selected.has(id)}"` +
    `${unsaved ? ' class="unsaved" title="not saved"' : ''}${i === recordState.current ? ' id="CurrentRow"' : ''}>${cells}</tr>`;
}

// The table shows the rows in and around the view only, each row of one height, with room
// kept above and below for the others: a record of many thousands of rows opens at once.
const kRowHeight = 18;
const kRowsAround = 20;

function tableBox() {
  return document.querySelector('#RecordWindow .table-box');
}

function renderRows() {
  const table = document.getElementById('RecordTable');
  const rows = recordState.rows;
  const box = tableBox();
  const fit = Math.ceil((box.clientHeight || 600) / kRowHeight);
  const first = Math.max(0, Math.min(rows.length - fit, Math.floor(box.scrollTop / kRowHeight)) - kRowsAround);
  const last = Math.min(rows.length, first + fit + 2 * kRowsAround);
  const room = (count) => `<tr class="room" aria-hidden="true" style="height: ${count * kRowHeight}px"></tr>`;
  table.tBodies[0].innerHTML = room(first) +
    rows.slice(first, last).map((row, i) => rowHtml(row, first + i)).join('') + room(rows.length - last);
  table.setAttribute('aria-rowcount', String(rows.length + 1));
  const current = document.getElementById('CurrentRow');
  if (current !== null) current.classList.add('current');
  if (current !== null) table.setAttribute('aria-activedescendant', 'CurrentRow');
  else table.removeAttribute('aria-activedescendant');
  document.getElementById('UndoDeleteButton').disabled = !recordState.canUndo;
  const none = recordState.selected.size === 0;
  document.getElementById('DeleteButton').disabled = none;
  document.getElementById('ExportSelectedButton').disabled = none;
  document.getElementById('EditButton').disabled = recordState.current < 0;
}

let renderPending = false;
function onTableScroll() {
  if (renderPending) return;
  renderPending = true;
  requestAnimationFrame(() => {
    renderPending = false;
    renderRows();
  });
}

// Scrolls the table so that row `index` is in view.
function scrollToRow(index) {
  const box = tableBox();
  const header = document.querySelector('#RecordTable thead').offsetHeight;
  const top = index * kRowHeight;
  if (top < box.scrollTop) box.scrollTop = top;
  else if (top + kRowHeight + header > box.scrollTop + box.clientHeight)
    box.scrollTop = top + kRowHeight + header - box.clientHeight;
  renderRows();
}

function scrollToNewest() {
  const box = tableBox();
  box.scrollTop = box.scrollHeight;
  renderRows();
}

function openRecord() {
  closeResultMenu();
  const panel = document.getElementById('RecordWindow');
  if (!recordState.opened) {
    recordState.opened = true;
    // The dialect follows the browser's language, asked the first time the record opens: the
    // first number format the page makes costs tens of milliseconds.
    if (!recordState.dialectChosen) {
      recordState.dialectChosen = true;
      document.getElementById('CsvDialect').value = localeWritesDecimalComma() ? 'comma' : 'point';
    }
    if (recordState.current < 0) recordState.current = recordState.rows.length - 1;
    panel.show();
    scrollToNewest();
  }
  document.getElementById('RecordTable').focus();
}

function closeRecord() {
  recordState.opened = false;
  document.getElementById('RecordWindow').close();
  keyboardFocus(field(Number(description.window.activeControl.slice(4))));
}

function select(index, extend) {
  const rows = recordState.rows;
  if (index < 0 || index >= rows.length) return;
  if (!extend) recordState.selected.clear();
  const id = rows.at(index)[kIdColumn];
  if (extend && recordState.selected.has(id)) recordState.selected.delete(id);
  else recordState.selected.add(id);
  recordState.current = index;
  scrollToRow(index);
}

function onTableKey(event) {
  const last = recordState.rows.length - 1;
  const moves = { ArrowUp: -1, ArrowDown: 1, PageUp: -10, PageDown: 10 };
  if (event.key in moves) {
    event.preventDefault();
    select(Math.max(0, Math.min(last, recordState.current + moves[event.key])), false);
  } else if (event.key === 'Home' || event.key === 'End') {
    event.preventDefault();
    select(event.key === 'Home' ? 0 : last, false);
  } else if (event.key === ' ') {
    event.preventDefault();
    select(recordState.current, event.ctrlKey);
  } else if (event.key === 'F2' || event.key === 'Enter') {
    event.preventDefault();
    editRow();
  } else if (event.key === 'Delete') {
    event.preventDefault();
    deleteRows();
  }
}

function onTableClick(event) {
  const row = event.target.closest('tr[data-index]');
  if (row !== null) select(Number(row.dataset.index), event.ctrlKey || event.metaKey);
}

function editRow() {
  const rows = recordState.rows;
  if (recordState.current < 0 || recordState.current >= rows.length) return;
  const row = rows.at(recordState.current);
  const editor = document.getElementById('RowEditor');
  const form = editor.querySelector('form');
  const values = [row[2], row[3], row[4], row[5], row[6], row[7], row[17], row[19], row[20], row[22]];
  kEditorFields.forEach((name, i) => {
    form.elements[name].value = values[i];
  });
  editor.dataset.id = row[kIdColumn];
  editor.returnValue = '';
  editor.showModal();
  form.elements.object.focus();
}

function onEditorClosed() {
  const editor = document.getElementById('RowEditor');
  document.getElementById('RecordTable').focus();
  if (editor.returnValue !== 'ok') return;
  const form = editor.querySelector('form');
  const text = [editor.dataset.id, ...kEditorFields.map((name) => form.elements[name].value)].join('\x1f');
  const id = editor.dataset.id;
  recordAction(() => recordCall('tg_record_edit', text), (outcome, storeError) => {
    if (outcome.error !== '' && outcome.bytes === '') {
      setStatus(outcome.error);
      return;
    }
    const error = outcome.error || storeError;
    if (error !== '') recordState.unsaved.add(id);
    refreshRows();
    if (error !== '') writeFailed(`The change of the row is not saved: ${error} It stays in this page and can be exported.`);
    else setStatus('The change is saved.');
  });
}

function deleteRows() {
  const ids = [...recordState.selected];
  if (ids.length === 0) return;
  const what = ids.length === 1 ? '1 row' : `${ids.length} rows`;
  recordAction(() => recordCall('tg_record_delete', ids.join('\x1f')), (outcome, storeError) => {
    const error = outcome.error || storeError;
    recordState.selected.clear();
    refreshRows();
    recordState.current = Math.min(recordState.current, recordState.rows.length - 1);
    renderRows();
    if (error !== '') writeFailed(`The deletion of ${what} is not saved: ${error}`);
    else setStatus(`${what} deleted (Ctrl+Z brings back).`);
  });
}

function undoDelete() {
  recordAction(() => recordCall('tg_record_undo'), (outcome, storeError) => {
    const error = outcome.error || storeError;
    refreshRows();
    if (error !== '') writeFailed(`The undoing of the deletion is not saved: ${error}`);
    else setStatus('The deleted rows are back.');
  });
}

// The CSV file, downloaded: all rows, or the selected ones.
function exportRows(selectedOnly) {
  const ids = selectedOnly
    ? [...recordState.selected]
    : [];
  if (selectedOnly && ids.length === 0) return;
  const comma = document.getElementById('CsvDialect').value === 'comma';
  const csv = withText(ids.join('\x1f'), (pointer, length) =>
    M.HEAPU8.slice(...(() => {
      const lengthPointer = M._malloc(4);
      try {
        const out = M._tg_record_csv(pointer, length, comma ? 1 : 0, lengthPointer);
        return [out, out + M.HEAP32[lengthPointer >> 2]];
      } finally {
        M._free(lengthPointer);
      }
    })()));
  const url = URL.createObjectURL(new Blob([csv], { type: 'text/csv;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = 'tgdelta-record.csv';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  const count = selectedOnly ? ids.length : recordState.rows.length;
  setStatus(`${count === 1 ? '1 row' : `${count} rows`} exported.`);
}

function onNextContext() {
  const text = kContextIds.map((id) => document.getElementById(id).value).join('\x1f');
  withText(text, (pointer, length) => M._tg_record_set_next(pointer, length));
}

// Ctrl+R adds the measurement shown, Ctrl+Shift+R opens the record: anywhere in the page.
function onRecordKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const r = event.code === 'KeyR' || event.key.toLowerCase() === 'r';
  if (r && !errorBoxOpen && !document.getElementById('RowEditor').open) {
    event.preventDefault();
    if (event.shiftKey) openRecord();
    else addToRecord();
  } else if (recordState.opened && !event.shiftKey && (event.code === 'KeyZ' || event.key === 'z') &&
    document.getElementById('RecordWindow').contains(document.activeElement) &&
    document.activeElement.tagName !== 'INPUT') {
    event.preventDefault();
    undoDelete();
  }
}

// Whether the browser's language writes numbers with a decimal comma (a language the
// browser's own number formats do not know, such as "C", counts as one with a point).
function localeWritesDecimalComma() {
  try {
    return new Intl.NumberFormat(navigator.language).format(1.5).includes(',');
  } catch {
    return false;
  }
}

function wireRecord(stored) {
  const thead = document.querySelector('#RecordTable thead tr');
  for (const [name, tip] of kColumns) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = name;
    th.title = tip;
    thead.appendChild(th);
  }
  document.addEventListener('keydown', onRecordKey);
  const on = (id, type, fn) => document.getElementById(id).addEventListener(type, fn);
  on('RecordAddAction', 'click', addToRecord);
  on('RecordOpenAction', 'click', openRecord);
  on('RecordTable', 'keydown', onTableKey);
  on('RecordTable', 'click', onTableClick);
  tableBox().addEventListener('scroll', onTableScroll);
  on('RecordTable', 'dblclick', editRow);
  on('EditButton', 'click', editRow);
  on('DeleteButton', 'click', deleteRows);
  on('UndoDeleteButton', 'click', undoDelete);
  on('ExportButton', 'click', () => exportRows(false));
  on('ExportSelectedButton', 'click', () => exportRows(true));
  on('RecordCloseButton', 'click', closeRecord);
  on('RecordWindow', 'cancel', (event) => {
    event.preventDefault();
    closeRecord();
  });
  on('RowEditor', 'close', onEditorClosed);
  for (const id of kContextIds) on(id, 'input', onNextContext);
  if (typeof BroadcastChannel === 'function') {
    recordState.channel = new BroadcastChannel(kDatabase);
    recordState.channel.onmessage = onOtherTab;
  }
  addEventListener('focus', onOtherTab);
  return loadRecord(stored);
}
