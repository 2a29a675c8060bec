// The measurement record panel beside the measurement window, drawn from the record window's
// description (src/form/record_window.h) in the language the browser prefers: the context the
// next rows take, the rows in the columns and order the description gives, the actions, the
// status line, and the notice in the measurement window after Ctrl+R while the panel is not
// shown. Every text comes from the module; the page only draws it and passes the operator's
// actions on. The journal is kept by storage.js.

let recordWindow = null; // the record window's description, in the program's language

const recordState = {
  unsaved: new Set(), // ids of the rows whose last change is not stored
  // The rows as the module holds them (cells in the columns' order, then the id), fetched a
  // stretch at a time as they are shown.
  rows: {
    length: 0,
    version: 0, // grows whenever the rows are read from the module again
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
  canUndo: false,
  opened: false,
  dialectChosen: false, // the CSV dialect set from the browser's language
  warnedNext: false, // the status line says a context field is not a number
};

function recordCall(name, text) {
  const answer = text === undefined
    ? returnedText((out) => M['_' + name](out))
    : withText(text, (pointer, length) => returnedText((out) => M['_' + name](pointer, length, out)));
  return JSON.parse(answer);
}

// A text of the record in the program's language: a status or notice of the record window
// ("recorded", "deleted"...) or a text by its name ("StorageMissing"), with its figures.
function recordText(kind, ...args) {
  return withText([kind, ...args].join('\x1f'), (pointer, length) =>
    returnedText((out) => M._tg_record_text(pointer, length, out)));
}

function idColumn() {
  return recordWindow.columns.length;
}

function setStatus(text) {
  recordState.warnedNext = false;
  document.getElementById('StatusLine').textContent = text;
}

// A change that could not be stored: said in the status line and in the error box, as the
// desktop record window says it.
function writeFailed(text) {
  setStatus(text);
  showErrorBox(document.title, text);
}

// Every change made so far is stored.
function everyRowStored() {
  recordState.unsaved.clear();
}

function takeJournal(text) {
  const found = recordCall('tg_record_take', text);
  if (found.status !== '') setStatus(found.status);
}

async function loadRecord(stored) {
  const { text, passports, failure } = await stored;
  performance.mark('tgdelta-record-read');
  // The passports first: the record's rows are read with the passports they were added with.
  if (passports !== '') takePassports(passports);
  takeJournal(text);
  if (failure !== null) setStatus(recordText('StorageNotRead', storageReason(failure.error)));
  else if (storage.error !== undefined) setStatus(recordText('StorageMissing', storageReason(storage.error)));
  refreshRows();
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


// ---- The notice beside the results ------------------------------------------------------------

// After Ctrl+R while the panel is not shown, what became of the row is said for a moment under
// the results, where no control is, and in the live region; the focus stays where it is.
let noticeTimer = 0;

function showNotice(text) {
  const notice = document.getElementById('RecordNotice');
  notice.textContent = text;
  notice.hidden = false;
  document.getElementById('Announcer').textContent = text;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => {
    notice.hidden = true;
  }, recordWindow.noticeMs);
}

// ---- Actions --------------------------------------------------------------------------------------

function addToRecord() {
  ensureRecord();
  closeResultMenu();
  const measurement = shownMeasurement();
  const add = () => recordCall('tg_record_add', measurement);
  return recordAction(add, (outcome, storeError) => {
    if (outcome.refused !== undefined) {
      beep();
      setStatus(outcome.refused);
      if (!recordState.opened) showNotice(outcome.notice);
      return;
    }
    refreshRows();
    const rows = recordState.rows;
    const number = rows.length;
    const row = rows.at(number - 1);
    const error = outcome.error || storeError;
    if (error !== '') {
      if (row !== undefined) recordState.unsaved.add(row[idColumn()]);
      if (recordState.opened) renderRows();
      if (!recordState.opened) showNotice(recordText('noticeNotSaved', number));
      writeFailed(recordText('rowNotSaved', number, error));
    } else {
      setStatus(recordText('recorded', number));
      if (!recordState.opened) showNotice(recordText('noticeRecorded', number));
    }
    if (recordState.opened) scrollToNewest();
  });
}

// The rows read from the module again: their number, the next context, whether a delete can
// be undone; the rows themselves are fetched as the table shows them.
function refreshRows() {
  ensureRecord();
  recordState.rows.cache.clear();
  ++recordState.rows.version;
  const state = recordCall('tg_record_rows', '0 0');
  recordState.rows.length = state.count;
  recordState.canUndo = state.canUndo;
  contextFields().forEach((f, i) => {
    const input = document.getElementById(f.id);
    if (document.activeElement !== input) input.value = state.next[i];
  });
  if (recordState.opened) renderRows();
  showPoint();
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}

function rowHtml(row, i) {
  const id = row[idColumn()];
  const unsaved = recordState.unsaved.has(id);
  const cells = recordWindow.columns.map((column, c) =>
    `<td${column.right ? ' class="number"' : ''}>${escapeHtml(row[c])}</td>`).join('');
  const title = unsaved ? ` class="unsaved" title="${escapeHtml(recordWindow.texts.NotSaved)}"` : '';
  return `<tr role="row" data-index="${i}" aria-rowindex="${i + 2}" aria-selected="${recordState.selected.has(id)}"` +
    `${title}${i === recordState.current ? ' id="CurrentRow"' : ''}>${cells}</tr>`;
}


// A button that holds the focus is not disabled under it (the focus would fall out of the
// panel): it is marked so until it loses the focus, and its action checks for itself.
function enableButton(id, enabled) {
  const button = document.getElementById(id);
  if (!enabled && document.activeElement === button) {
    button.setAttribute('aria-disabled', 'true');
    button.addEventListener('blur', enableButtons, { once: true });
    return;
  }
  button.removeAttribute('aria-disabled');
  button.disabled = !enabled;
}

function enableButtons() {
  const none = recordState.selected.size === 0;
  enableButton('UndoDeleteButton', recordState.canUndo);
  enableButton('DeleteButton', !none);
  enableButton('ExportSelectedButton', !none);
  enableButton('ProtocolSelectedButton', !none);
  enableButton('EditButton', recordState.current >= 0);
}

// The table shows the rows in and around the view only, each row of one height, with room
// kept above and below for the others: a record of many thousands of rows opens at once.
const kRowHeight = 18;
const kRowsAround = 20;

function tableBox() {
  return document.querySelector('#RecordWindow .table-box');
}

// The stretch of rows drawn last and the reading of the rows it was drawn from: while they stay
// the same (the operator going from row to row in view), only the rows' marks change.
const drawnRows = { first: -1, last: -1, version: -1 };

// A drawn row's marks: selected, not saved, the one with the keyboard focus.
function markRow(tr) {
  const i = Number(tr.dataset.index);
  const id = recordState.rows.at(i)[idColumn()];
  tr.setAttribute('aria-selected', String(recordState.selected.has(id)));
  const unsaved = recordState.unsaved.has(id);
  tr.classList.toggle('unsaved', unsaved);
  if (unsaved) tr.title = recordWindow.texts.NotSaved;
  else tr.removeAttribute('title');
  const current = i === recordState.current;
  if (current) tr.id = 'CurrentRow';
  else tr.removeAttribute('id');
  tr.classList.toggle('current', current);
}

function renderRows() {
  const table = document.getElementById('RecordTable');
  const rows = recordState.rows;
  const box = tableBox();
  const fit = Math.ceil((box.clientHeight || 600) / kRowHeight);
  const first = Math.max(0, Math.min(rows.length - fit, Math.floor(box.scrollTop / kRowHeight)) - kRowsAround);
  const last = Math.min(rows.length, first + fit + 2 * kRowsAround);
  if (first === drawnRows.first && last === drawnRows.last && rows.version === drawnRows.version) {
    for (const tr of table.tBodies[0].rows) if (tr.dataset.index !== undefined) markRow(tr);
  } else {
    const room = (count) => `<tr class="room" aria-hidden="true" style="height: ${count * kRowHeight}px"></tr>`;
    table.tBodies[0].innerHTML = room(first) +
      rows.slice(first, last).map((row, i) => rowHtml(row, first + i)).join('') + room(rows.length - last);
    Object.assign(drawnRows, { first, last, version: rows.version });
  }
  table.setAttribute('aria-rowcount', String(rows.length + 1));
  const current = document.getElementById('CurrentRow');
  if (current !== null) current.classList.add('current');
  if (current !== null) table.setAttribute('aria-activedescendant', 'CurrentRow');
  else table.removeAttribute('aria-activedescendant');
  enableButtons();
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
  ensureRecord();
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
    document.getElementById('RecordNotice').hidden = true; // the status line says it now
    panel.show();
    scrollToNewest();
    showPoint();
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
  const id = rows.at(index)[idColumn()];
  if (extend && recordState.selected.has(id)) recordState.selected.delete(id);
  else recordState.selected.add(id);
  recordState.current = index;
  scrollToRow(index);
  showPoint();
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

// The row's texts of the editor's fields: the cells of the columns that show them.
function fieldTexts(row) {
  return recordWindow.fields.map((f) => row[recordWindow.columns.findIndex((c) => c.field === f.id)]);
}

function editRow() {
  const rows = recordState.rows;
  if (recordState.current < 0 || recordState.current >= rows.length) return;
  const row = rows.at(recordState.current);
  const editor = document.getElementById('RowEditor');
  const form = editor.querySelector('form');
  const values = fieldTexts(row);
  recordWindow.fields.forEach((f, i) => {
    form.elements[f.id].value = values[i];
  });
  document.getElementById('RowEditorCaption').textContent =
    recordText('RowEditorTitle', recordState.current + 1);
  editor.dataset.id = row[idColumn()];
  editor.dataset.number = String(recordState.current + 1);
  editor.returnValue = '';
  editor.showModal();
  form.elements[recordWindow.fields[0].id].focus();
}

function onEditorClosed() {
  const editor = document.getElementById('RowEditor');
  document.getElementById('RecordTable').focus();
  if (editor.returnValue !== 'ok') return;
  const form = editor.querySelector('form');
  const id = editor.dataset.id;
  const number = editor.dataset.number;
  const text = [id, ...recordWindow.fields.map((f) => form.elements[f.id].value)].join('\x1f');
  recordAction(() => recordCall('tg_record_edit', text), (outcome, storeError) => {
    if (outcome.error !== '' && outcome.bytes === '') {
      setStatus(outcome.error);
      return;
    }
    const error = outcome.error || storeError;
    if (error !== '') recordState.unsaved.add(id);
    refreshRows();
    if (error !== '') writeFailed(recordText('rowChangeNotSaved', number, error));
    else setStatus(recordText('rowChangeSaved', number));
  });
}

function deleteRows() {
  const ids = [...recordState.selected];
  if (ids.length === 0) return;
  recordAction(() => recordCall('tg_record_delete', ids.join('\x1f')), (outcome, storeError) => {
    const error = outcome.error || storeError;
    recordState.selected.clear();
    refreshRows();
    recordState.current = Math.min(recordState.current, recordState.rows.length - 1);
    renderRows();
    if (error !== '') writeFailed(recordText('deletionNotSaved', ids.length, error));
    else setStatus(recordText('deleted', ids.length));
  });
}

function undoDelete() {
  if (!recordState.canUndo) return;
  const before = recordState.rows.length;
  recordAction(() => recordCall('tg_record_undo'), (outcome, storeError) => {
    const error = outcome.error || storeError;
    refreshRows();
    if (error !== '') writeFailed(recordText('undoNotSaved', error));
    else setStatus(recordText('back', recordState.rows.length - before));
  });
}

// Today's date in the local time, as the export's file name gives it.
function localDate() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

// The CSV file, downloaded: all rows, or the selected ones, headed in the panel's language.
function exportRows(selectedOnly) {
  const ids = selectedOnly ? [...recordState.selected] : [];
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
  const file = recordText('exportFileName', localDate());
  giveDownload(new Blob([csv], { type: 'text/csv;charset=utf-8' }), file);
  setStatus(recordText('exported', selectedOnly ? ids.length : recordState.rows.length, file));
}

// The context the next rows take; a figure of it that is not a number is said at once.
function onNextContext() {
  const text = contextFields().map((f) => document.getElementById(f.id).value).join('\x1f');
  const warning = withText(text, (pointer, length) =>
    returnedText((out) => M._tg_record_set_next(pointer, length, out)));
  if (warning !== '') {
    setStatus(warning);
    recordState.warnedNext = true;
  } else if (recordState.warnedNext) {
    setStatus('');
  }
}

// Ctrl+R adds the measurement shown, Ctrl+Shift+R opens the record: anywhere in the page.
function onRecordKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  ensureRecord();
  const r = event.code === 'KeyR' || event.key.toLowerCase() === 'r';
  const editorOpen = document.getElementById('RowEditor').open || document.getElementById('PassportEditor').open;
  if (r && !errorBoxOpen && !editorOpen) {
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

// Tab and Shift+Tab go round the controls of the panel (or of the row editor) while the focus
// is in it, in their order on the page. (WebKitGTK names the key of Shift+Tab "Unidentified":
// its code says which key it is.)
function onPanelTab(event) {
  const tab = event.key === 'Tab' || event.code === 'Tab';
  if (!tab || event.ctrlKey || event.altKey || event.metaKey) return;
  const stops = [...this.querySelectorAll('input, select, button, [tabindex="0"]')].filter(
    (e) => !e.disabled && e.getClientRects().length > 0);
  if (stops.length === 0) return;
  event.preventDefault();
  const at = stops.indexOf(document.activeElement);
  const step = event.shiftKey ? -1 : 1;
  const next = at < 0 ? (step > 0 ? 0 : stops.length - 1) : (at + step + stops.length) % stops.length;
  stops[next].focus();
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

// ---- The panel drawn from its description -------------------------------------------------------

function contextFields() {
  return recordWindow.fields.filter((f) => f.context);
}

// A label of the description without the mark of its mnemonic, and the mnemonic as the
// element's access key.
function labelled(element, label) {
  const key = recordText('mnemonicOf', label);
  if (key !== '') element.accessKey = key.toLowerCase();
  return recordText('withoutMnemonic', label);
}

// "Ctrl+Shift+R" as ARIA names the keys: "Control+Shift+R".
function ariaKeys(key) {
  return key.replace(/\bCtrl\b/g, 'Control');
}

// A field of the description: its label and its edit field, named for screen readers.
function fieldLabel(f, asId) {
  const label = document.createElement('label');
  const input = document.createElement('input');
  if (asId) input.id = f.id;
  input.name = f.id;
  input.setAttribute('aria-label', f.name);
  if (f.number) input.inputMode = 'decimal';
  input.style.width = `${f.width}px`;
  label.append(labelled(input, f.label), ' ', input);
  return label;
}

function actionOf(id) {
  return recordWindow.actions.find((a) => a.id === id);
}

// An item of the result boxes' menu: its label and its key.
function menuItem(action) {
  const item = document.getElementById(action.id);
  const key = document.createElement('kbd');
  key.textContent = action.key;
  item.replaceChildren(recordText('withoutMnemonic', action.label), key);
  item.setAttribute('aria-keyshortcuts', ariaKeys(action.key));
  item.lang = recordWindow.language;
}

function buildRecord() {
  const languages = navigator.languages && navigator.languages.length > 0
    ? navigator.languages : [navigator.language || ''];
  recordWindow = JSON.parse(withText(languages.join('\x1f'), (pointer, length) =>
    returnedText((out) => M._tg_record_window(pointer, length, out))));
  const t = recordWindow.texts;
  const language = recordWindow.language;
  for (const id of ['RecordAddAction', 'RecordOpenAction']) menuItem(actionOf(id));

  const panel = document.getElementById('RecordWindow');
  panel.lang = language;
  panel.style.width = `${recordWindow.width}px`;
  panel.style.minHeight = `${recordWindow.height}px`;
  document.getElementById('RecordCaption').textContent = t.RecordTitle;
  const context = document.getElementById('NextContext');
  context.querySelector('legend').textContent = t.NextRowTakes;
  context.append(...contextFields().map((f) => fieldLabel(f, true)));

  const table = document.getElementById('RecordTable');
  table.setAttribute('aria-label', t.MeasurementsName);
  const tableLabel = document.getElementById('MeasurementsLabel');
  tableLabel.textContent = labelled(table, t.MeasurementsLabel);
  tableLabel.addEventListener('click', () => table.focus());
  const cols = table.querySelector('colgroup');
  const heads = table.querySelector('thead tr');
  let width = 0;
  for (const column of recordWindow.columns) {
    const col = document.createElement('col');
    col.style.width = `${column.width}px`;
    cols.appendChild(col);
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = column.heading;
    th.title = column.toolTip;
    th.dataset.column = String(column.data);
    if (column.right) th.className = 'number';
    heads.appendChild(th);
    width += column.width;
  }
  table.style.width = `${width}px`;

  const buttons = document.getElementById('RecordButtons');
  for (const action of recordWindow.actions) {
    if (action.id === 'RecordAddAction' || action.id === 'RecordOpenAction') continue;
    if (action.id === 'CloseButton') {
      const label = document.createElement('label');
      const dialect = document.createElement('select');
      dialect.id = 'CsvDialect';
      dialect.add(new Option(t.CsvDecimalPoint, 'point'));
      dialect.add(new Option(t.CsvDecimalComma, 'comma'));
      label.append(labelled(dialect, t.CsvDialectLabel), ' ', dialect);
      buttons.appendChild(label);
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.id = action.id;
    button.textContent = labelled(button, action.label);
    // Ctrl+W is the browser's own (it closes the tab): the panel closes with Escape.
    if (action.key !== '' && action.id !== 'CloseButton')
      button.setAttribute('aria-keyshortcuts', ariaKeys(action.key));
    buttons.appendChild(button);
  }
  buildProtocol(buttons);
  const status = document.getElementById('StatusLine');
  status.setAttribute('aria-label', t.StatusName);

  const editor = document.getElementById('RowEditor');
  editor.lang = language;
  const form = editor.querySelector('form');
  form.prepend(...recordWindow.fields.map((f) => fieldLabel(f, false)));
  document.getElementById('RowEditorOk').textContent = t.OkButton;
  document.getElementById('RowEditorCancel').textContent = t.CancelButton;

  // The notice, in the measurement window's client area at its place at 96 dpi.
  const notice = document.createElement('div');
  notice.id = 'RecordNotice';
  notice.className = 'notice';
  notice.lang = language;
  notice.hidden = true;
  const place = recordWindow.notice;
  Object.assign(notice.style, {
    left: `${place.left}px`, top: `${place.top}px`, width: `${place.width}px`, height: `${place.height}px`,
  });
  document.getElementById('Form1Client').appendChild(notice);
  buildPassport();
  buildPoint();
}

// The panel is drawn once: just after the window's first paint (its texts are the module's first
// call into the record's code, which the browser compiles then), or at once when the record is
// used sooner.
function ensureRecord() {
  if (recordWindow !== null) return;
  buildRecord();
  const on = (id, type, fn) => document.getElementById(id).addEventListener(type, fn);
  on('RecordTable', 'keydown', onTableKey);
  on('RecordTable', 'click', onTableClick);
  tableBox().addEventListener('scroll', onTableScroll);
  on('RecordTable', 'dblclick', editRow);
  on('EditButton', 'click', editRow);
  on('DeleteButton', 'click', deleteRows);
  on('UndoDeleteButton', 'click', undoDelete);
  on('ExportButton', 'click', () => exportRows(false));
  on('ExportSelectedButton', 'click', () => exportRows(true));
  on('CloseButton', 'click', closeRecord);
  wireProtocol();
  // Escape closes the panel as it closes the desktop record window (a dialog the page shows
  // beside the window, not over it, gets no cancel of its own from the browser).
  on('RecordWindow', 'keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    event.preventDefault();
    closeRecord();
  });
  on('RecordWindow', 'cancel', (event) => {
    event.preventDefault();
    closeRecord();
  });
  on('RecordWindow', 'keydown', onPanelTab);
  on('RowEditor', 'keydown', onPanelTab);
  on('RowEditor', 'close', onEditorClosed);
  for (const f of contextFields()) on(f.id, 'input', onNextContext);
}

function wireRecord(stored) {
  document.addEventListener('keydown', onRecordKey);
  document.addEventListener('contextmenu', ensureRecord, true); // the menu's record items
  document.getElementById('RecordAddAction').addEventListener('click', addToRecord);
  document.getElementById('RecordOpenAction').addEventListener('click', openRecord);
  // After the frame that draws the window ready: when the browser is idle, where it says so.
  const idle = window.requestIdleCallback
    ? (fn) => requestIdleCallback(fn, { timeout: 200 })
    : (fn) => setTimeout(fn, 0);
  requestAnimationFrame(() => idle(ensureRecord));
  watchOtherTabs();
  return loadRecord(stored);
}
