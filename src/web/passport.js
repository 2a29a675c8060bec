// The object's passport in the record panel, drawn from the passport editor's description
// (src/form/passport_editor.h) in the program's language: the object's fields, the table of its
// test points in the order of the test plan (add, remove, up, down; the source of Cref chosen
// from a list), the refusal of a passport that cannot be saved as it stands, said in the editor.
// A saved passport is stored in its own journal (storage.js) before the status line says it is
// saved; rows added after it take its Cref and limit, and step to the plan's next point. The
// object and test point fields of the next row complete from the names already in the record.

function takePassports(text) {
  const found = recordCall('tg_record_passports_take', text);
  if (found.status !== '') setStatus(found.status);
}

const passportState = {
  editor: null, // the description of the editor open, its points as they were at the start
  opener: null, // the control that had the focus when the editor opened
  current: -1, // the test point whose field had the focus last
};

function passportEditor() {
  return document.getElementById('PassportEditor');
}

function passportPointRows() {
  return [...document.getElementById('PassportPointsTable').tBodies[0].rows];
}

// A row of the test points' table: an edit field a column (the source: a list of its choices),
// each named by its column's heading.
function passportPointRow(cells) {
  const tr = document.createElement('tr');
  passportState.editor.columns.forEach((column, c) => {
    const td = document.createElement('td');
    let control;
    if (column.choice) {
      control = document.createElement('select');
      passportState.editor.sources.forEach((text, i) => control.add(new Option(text, String(i))));
      control.value = cells[c] || '0';
    } else {
      control = document.createElement('input');
      control.value = cells[c] || '';
      if (column.number) control.inputMode = 'decimal';
      if (column.right) control.className = 'number';
    }
    control.style.width = `${column.width}px`;
    control.setAttribute('aria-label', column.heading);
    control.dataset.column = String(c);
    td.appendChild(control);
    tr.appendChild(td);
  });
  return tr;
}

// The test point the action is for: the one whose field has or last had the focus.
function currentPoint() {
  const rows = passportPointRows();
  const active = document.activeElement && document.activeElement.closest('#PassportPointsTable tbody tr');
  if (active) passportState.current = rows.indexOf(active);
  return passportState.current >= 0 && passportState.current < rows.length ? passportState.current : -1;
}

function markCurrentPoint() {
  passportPointRows().forEach((tr, i) => tr.classList.toggle('current', i === passportState.current));
}

// Add, remove, up, down: on the point that has (or last had) the focus; the focus stays on the
// same field of the point moved, or goes to the added one's first field.
function pointAction(i) {
  const body = document.getElementById('PassportPointsTable').tBodies[0];
  const rows = passportPointRows();
  const at = currentPoint();
  const column = document.activeElement?.dataset?.column ?? '0';
  const focusIn = (tr, c) => tr.querySelector(`[data-column="${c}"]`).focus();
  if (i === 0) {
    const tr = passportPointRow([]);
    body.appendChild(tr);
    passportState.current = rows.length;
    markCurrentPoint();
    focusIn(tr, 0);
    return;
  }
  if (at < 0) {
    beep();
    return;
  }
  if (i === 1) {
    rows[at].remove();
    const left = passportPointRows();
    passportState.current = Math.min(at, left.length - 1);
    markCurrentPoint();
    if (passportState.current >= 0) focusIn(left[passportState.current], column);
    return;
  }
  const to = at + (i === 2 ? -1 : 1);
  if (to < 0 || to >= rows.length) {
    beep();
    return;
  }
  if (i === 2) body.insertBefore(rows[at], rows[to]);
  else body.insertBefore(rows[to], rows[at]);
  passportState.current = to;
  markCurrentPoint();
  // The moved row's button keeps the focus, so that the point moves on with the same key.
}

// The editor's texts in the order the module reads them: the object's fields, then each
// point's columns.
function passportTexts() {
  const form = passportEditor().querySelector('form');
  const texts = passportState.editor.fields.map((f) => form.elements[f.id].value);
  for (const tr of passportPointRows())
    passportState.editor.columns.forEach((_, c) => texts.push(tr.querySelector(`[data-column="${c}"]`).value));
  return texts.join('\x1f');
}

// The object the passport is for: the selected row's, when the row the operator is on is
// selected, else the next row's.
function passportObject() {
  const rows = recordState.rows;
  const i = recordState.current;
  const objectAt = recordWindow.fields.findIndex((f) => f.id === contextFields()[0].id);
  if (i >= 0 && i < rows.length && recordState.selected.has(rows.at(i)[idColumn()]))
    return fieldTexts(rows.at(i))[objectAt];
  return document.getElementById(contextFields()[0].id).value;
}

function openPassport() {
  if (passportEditor().open) return;
  const editor = recordCall('tg_record_passport', passportObject());
  passportState.editor = editor;
  passportState.opener = document.activeElement;
  passportState.current = -1;
  const dialog = passportEditor();
  document.getElementById('PassportEditorCaption').textContent = editor.title;
  const fields = document.getElementById('PassportFields');
  fields.replaceChildren(...editor.fields.map((f) => {
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.name = f.id;
    input.id = f.id;
    input.value = f.value;
    if (f.number) input.inputMode = 'decimal';
    input.style.width = `${f.width}px`;
    label.append(labelled(input, f.label), ' ', input);
    return label;
  }));
  const table = document.getElementById('PassportPointsTable');
  const pointsLabel = document.getElementById('PassportPointsLabel');
  const firstPointField = () => table.querySelector('input, select');
  table.tabIndex = -1;
  pointsLabel.textContent = labelled(table, editor.pointsLabel);
  table.setAttribute('aria-label', pointsLabel.textContent);
  table.tHead.rows[0].replaceChildren(...editor.columns.map((column) => {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = column.heading;
    return th;
  }));
  table.tBodies[0].replaceChildren(...editor.points.map(passportPointRow));
  // The label's key goes to the table's first field (a table takes no focus of its own).
  pointsLabel.onclick = () => firstPointField()?.focus();
  table.onfocus = () => firstPointField()?.focus();
  const actions = document.getElementById('PassportPointActions');
  actions.replaceChildren(...editor.actions.map((label, i) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = ['AddPointButton', 'RemovePointButton', 'PointUpButton', 'PointDownButton'][i];
    button.textContent = labelled(button, label);
    // A click takes the focus from the point's field: the point is known from before it.
    button.addEventListener('pointerdown', () => currentPoint());
    button.addEventListener('click', () => pointAction(i));
    return button;
  }));
  document.getElementById('PassportProblem').textContent = '';
  document.getElementById('PassportOk').textContent = editor.ok;
  document.getElementById('PassportCancel').textContent = editor.cancel;
  dialog.returnValue = '';
  dialog.showModal();
  dialog.querySelector('form').elements[editor.fields[0].id].focus();
}

// OK: the passport checked and saved; refused, the editor stays open and says why.
function onPassportSubmit(event) {
  const ok = event.submitter ? event.submitter.value === 'ok' : true;
  if (!ok) return;
  event.preventDefault();
  const texts = passportTexts();
  recordAction(() => recordCall('tg_record_passport_save', texts), (outcome, storeError) => {
    if (outcome.refused !== undefined) {
      beep();
      document.getElementById('PassportProblem').textContent = outcome.refused;
      return;
    }
    passportEditor().close('ok');
    const error = outcome.error || storeError;
    refreshRows();
    if (error !== '') writeFailed(recordText('passportNotSaved', outcome.name, error));
    else setStatus(recordText('passportSaved', outcome.name));
  });
}

// The close is told a moment after the dialog is gone: a control the operator put the focus on
// meanwhile (a click on the table) keeps it.
function focusMovedOn(dialog) {
  const now = document.activeElement;
  return now !== null && now !== document.body && !dialog.contains(now);
}

function onPassportClosed() {
  const back = passportState.opener;
  passportState.opener = null;
  if (focusMovedOn(passportEditor())) return;
  if (back && back.isConnected && !back.disabled) back.focus();
  else document.getElementById('RecordTable').focus();
}

// The names the object and test point fields complete from, read when the field gets the focus.
function fillNames(event) {
  const object = document.getElementById(contextFields()[0].id).value;
  const names = recordCall('tg_record_names', object);
  const list = document.getElementById(event.target.getAttribute('list'));
  const wanted = event.target.id === contextFields()[0].id ? names.objects : names.points;
  list.replaceChildren(...wanted.map((name) => new Option(name)));
}

// The passport button beside the next row's context, the editor's events, the name lists.
function buildPassport() {
  const t = recordWindow.texts;
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'PassportButton';
  button.textContent = labelled(button, t.PassportAction);
  document.getElementById('NextContext').after(button);
  button.addEventListener('click', openPassport);
  const dialog = passportEditor();
  dialog.lang = recordWindow.language;
  dialog.querySelector('form').addEventListener('submit', onPassportSubmit);
  dialog.addEventListener('close', onPassportClosed);
  dialog.addEventListener('keydown', onPanelTab);
  dialog.addEventListener('focusin', () => {
    currentPoint();
    markCurrentPoint();
  });
  const [object, connection] = contextFields();
  for (const f of [object, connection]) {
    const list = document.createElement('datalist');
    list.id = `${f.id}Names`;
    document.getElementById('NextContext').appendChild(list);
    const input = document.getElementById(f.id);
    input.setAttribute('list', list.id);
    input.addEventListener('focus', fillNames);
  }
}
