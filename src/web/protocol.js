// The protocol of the measurement from the record panel: of all rows, of the selected rows, or
// printed. Each asks first for the protocol's settings (the header typed once: the number, the
// organisation, the bridge, the operators) in a dialog drawn from the module's description of
// them, filled in from the page's storage and stored again on OK. The module writes the
// protocol from the page's record, in the program's language: a .docx given as a download, or
// HTML put into the print view, which only the printed page shows. Every text comes from the
// module.

// The settings as their file holds them (record::SettingsText), kept by the browser for the
// page's origin (localStorage), where they outlive a reload and the browser's restart.
const kSettingsKey = 'tgdelta-protocol-settings';
const kDocxType = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

const protocolState = {
  opener: null, // the control that opened the settings dialog, given the focus back
  then: null, // what OK goes on to: fn(settingsText, notSavedText)
};

// Calls the module's `name(text, length, settings, settingsLength, out)` and gives its answer.
function protocolCall(name, text, settings) {
  return withText(text, (pointer, length) => withText(settings, (settingsPointer, settingsLength) =>
    returnedText((out) => M['_' + name](pointer, length, settingsPointer, settingsLength, out))));
}

// The document the module made last, copied out by its length (it holds NULs).
function protocolBytes() {
  const lengthPointer = M._malloc(4);
  try {
    const out = M._tg_record_protocol_bytes(lengthPointer);
    return M.HEAPU8.slice(out, out + M.HEAP32[lengthPointer >> 2]);
  } finally {
    M._free(lengthPointer);
  }
}

function storedSettings() {
  try {
    return { text: localStorage.getItem(kSettingsKey) || '', error: null };
  } catch (error) {
    return { text: '', error };
  }
}

// Stores the settings' text; "" or why the browser refused, in the operator's words.
function storeSettings(text) {
  try {
    if (typeof localStorage === 'undefined' || localStorage === null) throw new StorageRefusal('StorageNone');
    localStorage.setItem(kSettingsKey, text);
    if (localStorage.getItem(kSettingsKey) !== text) throw new StorageRefusal('StorageAborted');
    return '';
  } catch (error) {
    return recordText('SettingsNotSaved', storageReason(error));
  }
}

function settingsDescription(text) {
  return JSON.parse(withText(text, (pointer, length) =>
    returnedText((out) => M._tg_record_protocol_settings(pointer, length, out))));
}

// ---- The settings dialog ------------------------------------------------------------------------

function settingsDialog() {
  return document.getElementById('ProtocolSettings');
}

// The settings' fields as the dialog shows them, opened by `then` on OK.
function askSettings(then) {
  const { text, error } = storedSettings();
  const described = settingsDescription(text);
  if (error !== null) setStatus(recordText('SettingsNotRead', storageReason(error)));
  const dialog = settingsDialog();
  const form = dialog.querySelector('form');
  for (const f of described.fields) form.elements[f.id].value = f.value;
  protocolState.opener = document.activeElement;
  protocolState.then = then;
  dialog.returnValue = '';
  dialog.showModal();
  const first = form.elements[described.fields[0].id];
  first.focus();
  first.select();
}

function onSettingsClosed() {
  const dialog = settingsDialog();
  const opener = protocolState.opener;
  const then = protocolState.then;
  protocolState.opener = protocolState.then = null;
  if (focusMovedOn(dialog)) {
    // Left where the operator put it.
  } else if (opener !== null && opener.isConnected) {
    opener.focus();
  } else {
    document.getElementById('RecordTable').focus();
  }
  if (dialog.returnValue !== 'ok' || then === null) return;
  const form = dialog.querySelector('form');
  const values = [...form.querySelectorAll('input')].map((input) => input.value).join('\x1f');
  const text = withText(values, (pointer, length) =>
    returnedText((out) => M._tg_record_protocol_settings_text(pointer, length, out)));
  then(text, storeSettings(text));
}

// The status of what was made, and the settings' failure to be stored when they were not.
function protocolStatus(text, notSaved) {
  setStatus(notSaved === '' ? text : `${text} ${notSaved}`);
}

// The ids of the protocol's rows (none: all of them); null when there are none to put in.
function protocolIds(selectedOnly) {
  const ids = selectedOnly ? [...recordState.selected] : [];
  if (selectedOnly ? ids.length > 0 : recordState.rows.length > 0) return ids;
  setStatus(recordText('ProtocolNoRows'));
  return null;
}

// ---- The protocol as a document -------------------------------------------------------------------

function giveDownload(blob, file) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = file;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function writeProtocol(selectedOnly) {
  const ids = protocolIds(selectedOnly);
  if (ids === null) return;
  askSettings((settings, notSaved) => {
    const made = JSON.parse(protocolCall('tg_record_protocol', [localDate(), ...ids].join('\x1f'), settings));
    if (made.size > 0) giveDownload(new Blob([protocolBytes()], { type: kDocxType }), made.file);
    protocolStatus(made.status, notSaved);
  });
}

// ---- The protocol printed -----------------------------------------------------------------------

// The protocol's HTML in the print view: its body only (the page's print style sheet sets it),
// the results heading and table kept together on pages of their own.
function fillPrintView(html) {
  const parsed = new DOMParser().parseFromString(html, 'text/html');
  const heading = parsed.querySelector('h2.results');
  if (heading !== null && heading.nextElementSibling !== null) {
    const results = parsed.createElement('section');
    results.className = 'protocol-results';
    const table = heading.nextElementSibling;
    heading.before(results);
    results.append(heading, table);
  }
  const view = document.getElementById('PrintView');
  view.lang = parsed.documentElement.lang;
  view.replaceChildren(...[...parsed.body.childNodes].map((node) => document.importNode(node, true)));
}

// The selected rows, or all rows when none is selected, printed through the browser's print
// dialog; the page is as it was once the printing is over.
function printProtocol() {
  const ids = protocolIds(recordState.selected.size > 0);
  if (ids === null) return;
  askSettings((settings, notSaved) => {
    fillPrintView(protocolCall('tg_record_protocol_html', [localDate(), ...ids].join('\x1f'), settings));
    const root = document.documentElement;
    root.classList.add('printing');
    let printing = false;
    const started = () => {
      printing = true;
    };
    const over = () => {
      root.classList.remove('printing');
      document.getElementById('PrintView').replaceChildren();
    };
    addEventListener('beforeprint', started, { once: true });
    addEventListener('afterprint', over, { once: true });
    try {
      window.print();
    } finally {
      removeEventListener('beforeprint', started);
      // A browser that printed nothing (or prints in the background) says no more.
      if (!printing) {
        removeEventListener('afterprint', over);
        over();
      }
    }
    if (notSaved !== '') setStatus(notSaved);
  });
}

// ---- Drawn and wired with the record panel ----------------------------------------------------

const kProtocolActions = [
  ['ProtocolButton', 'ProtocolAction', () => writeProtocol(false)],
  ['ProtocolSelectedButton', 'ProtocolSelectedAction', () => writeProtocol(true)],
  ['ProtocolPrintButton', 'ProtocolPrint', printProtocol],
];

// The protocol's buttons among the panel's `buttons`, after the exports; the settings dialog
// and the print view.
function buildProtocol(buttons) {
  const before = document.getElementById('CsvDialect').closest('label');
  for (const [id, text] of kProtocolActions) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.textContent = labelled(button, recordText(text));
    buttons.insertBefore(button, before);
  }

  const described = settingsDescription('');
  const dialog = document.createElement('dialog');
  dialog.id = 'ProtocolSettings';
  dialog.className = 'record-editor';
  dialog.lang = recordWindow.language;
  dialog.setAttribute('aria-labelledby', 'ProtocolSettingsCaption');
  const caption = document.createElement('div');
  caption.id = 'ProtocolSettingsCaption';
  caption.className = 'caption';
  caption.textContent = described.title;
  const form = document.createElement('form');
  form.method = 'dialog';
  for (const f of described.fields) {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.id = input.name = f.id;
    input.dataset.key = f.key;
    input.autocomplete = 'off';
    input.style.width = `${f.width}px`;
    label.append(labelled(input, f.label), ' ', input);
    form.appendChild(label);
  }
  const row = document.createElement('div');
  row.className = 'buttons';
  for (const [id, value, text] of [['ProtocolSettingsOk', 'ok', described.ok], ['ProtocolSettingsCancel', 'cancel', described.cancel]]) {
    const button = document.createElement('button');
    button.id = id;
    button.value = value;
    button.textContent = text;
    if (value === 'cancel') button.formNoValidate = true;
    row.appendChild(button);
  }
  form.appendChild(row);
  dialog.append(caption, form);
  document.body.appendChild(dialog);

  const view = document.createElement('div');
  view.id = 'PrintView';
  view.className = 'print-view';
  document.body.appendChild(view);
}

function wireProtocol() {
  for (const [id, , act] of kProtocolActions) document.getElementById(id).addEventListener('click', act);
  const dialog = settingsDialog();
  dialog.addEventListener('close', onSettingsClosed);
  dialog.addEventListener('keydown', onPanelTab);
  // The record's keys do nothing while the settings are being typed (Ctrl+R would add a row).
  dialog.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && (event.code === 'KeyR' || event.key.toLowerCase() === 'r')) {
      event.preventDefault();
      event.stopPropagation();
    }
  });
}
