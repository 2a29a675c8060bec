// The measurement window in the browser. Builds the window's controls from its description (the
// same one the desktop window is built from) and routes the browser's events to the window's
// handlers in the WebAssembly module: typed characters through the key filter, key releases,
// the leave rule, the switch and the choices. The module calls back through `toolkit` to read
// and change the controls.

const kForeign = 0x1a; // the code of a typed character beyond 8 bits: no rule accepts it
const kBackspace = 8;
const kEnter = 13;
const kEscape = 27;
const kDelete = 127; // what Ctrl+Backspace types
const kLongestShownMessage = 2000; // a longer message shows its beginning and its end

let description = null;
const boxes = new Map(); // control name -> the element whose box is the control's
const inputs = new Map(); // control name -> its <input> (fields, switch, choices)
const fieldNumbers = new Map(); // reading field <input> -> 1..4
const pressedKeys = new Map(); // reading field <input> -> Map(key -> error boxes opened then)
let errorBoxesOpened = 0;
let errorBoxOpen = false;
let focusBeforeBox = null;
let movingFocus = false; // a keyboard focus move of the window (Tab, Enter) is under way
let composing = null; // the field's text and selection when a composition began
let announced = '';

// ---- The controls as the module sees them ----------------------------------------------

function field(number) {
  return inputs.get('Edit' + number);
}

// A field being edited by a typed character or a paste: its text and selection are read once
// into a copy, the key filter and the page work on the copy, and the field is written once
// at the end. (Each read of a focused field's selection after a change makes the browser lay
// the page out again: a dozen times a keystroke, and costly for a long text.)
let editing = null;

function fieldState(number) {
  const edit = field(number);
  if (editing !== null && editing.edit === edit) return editing;
  return { edit, value: edit.value, start: edit.selectionStart, end: edit.selectionEnd };
}

function edited(edit, change) {
  const before = { value: edit.value, start: edit.selectionStart, end: edit.selectionEnd };
  const state = (editing = { edit, ...before });
  try {
    change(state);
  } finally {
    editing = null;
    write(state, before);
  }
  followed(edit);
}

// Each field's own undo history: its states before the operator's changes, newest last (the
// page writes the fields itself, so the browser's own history holds none of them). Undo goes
// back one change, redo forward again; a text the program writes from outside an edit starts
// the history anew, as the desktop window's fields do.
const kUndoDepth = 100;
const histories = new WeakMap();

function history(edit) {
  let h = histories.get(edit);
  if (h === undefined) histories.set(edit, (h = { undo: [], redo: [] }));
  return h;
}

function remember(edit, before) {
  const h = history(edit);
  h.undo.push({ value: before.value, start: before.start, end: before.end });
  if (h.undo.length > kUndoDepth) h.undo.shift();
  h.redo.length = 0;
}

// Undo: from 'undo' to 'redo'; redo: the other way.
function step(edit, from, to) {
  const h = history(edit);
  const state = h[from].pop();
  if (state !== undefined) {
    h[to].push({ value: edit.value, start: edit.selectionStart, end: edit.selectionEnd });
    edit.value = state.value;
    edit.setSelectionRange(state.start, state.end);
  }
  followed(edit);
}

// Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo (Cmd on a Mac keyboard).
function historyCommand(event) {
  if (event.altKey || !(event.ctrlKey || event.metaKey)) return null;
  const key = event.key.toLowerCase();
  if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
  return key === 'y' ? 'redo' : null;
}

// Writes a field's new text (only the part that changed) and selection.
function write(state, before) {
  const edit = state.edit;
  const a = before.value;
  const b = state.value;
  const changed = a !== b;
  if (changed) remember(edit, before);
  if (changed) {
    const shorter = Math.min(a.length, b.length);
    let prefix = 0;
    while (prefix < shorter && a.charCodeAt(prefix) === b.charCodeAt(prefix)) ++prefix;
    let suffix = 0;
    while (
      suffix < shorter - prefix &&
      a.charCodeAt(a.length - 1 - suffix) === b.charCodeAt(b.length - 1 - suffix)
    )
      ++suffix;
    edit.setRangeText(b.slice(prefix, b.length - suffix), prefix, a.length - suffix, 'preserve');
  }
  if (changed || state.start !== before.start || state.end !== before.end)
    edit.setSelectionRange(state.start, state.end);
}

const toolkit = {
  decode,
  fieldText(number, lengthPointer) {
    const edit = field(number);
    const text = editing !== null && editing.edit === edit ? editing.value : edit.value;
    return encode(text, lengthPointer).pointer;
  },
  setFieldText(number, text) {
    const edit = field(number);
    if (editing !== null && editing.edit === edit) {
      editing.value = text;
      editing.start = editing.end = text.length;
    } else {
      edit.value = text;
      histories.delete(edit);
    }
  },
  selStart(number) {
    const state = fieldState(number);
    return bytePosition(state.value, state.start);
  },
  selLength(number) {
    const state = fieldState(number);
    return bytePosition(state.value, state.end) - bytePosition(state.value, state.start);
  },
  deleteSelection(number) {
    const state = fieldState(number);
    if (state.start === state.end) return;
    if (state === editing) {
      state.value = state.value.slice(0, state.start) + state.value.slice(state.end);
      state.end = state.start;
    } else {
      state.edit.setRangeText('', state.start, state.end, 'start');
    }
  },
  setCaret(number, byte) {
    const state = fieldState(number);
    const unit = unitPosition(state.value, byte); // before the front: the front
    if (state === editing) state.start = state.end = unit;
    else state.edit.setSelectionRange(unit, unit);
  },
  focusField(number) {
    keyboardFocus(field(number));
  },
  checked(name) {
    const input = inputs.get(name);
    return input !== undefined && input.checked;
  },
  setEnabled(name, enabled) {
    const box = boxes.get(name);
    if (box === undefined) return;
    const input = inputs.get(name);
    if (input !== undefined) input.disabled = !enabled;
    box.classList.toggle('disabled', !enabled);
    if (enabled) box.removeAttribute('aria-disabled');
    else box.setAttribute('aria-disabled', 'true');
  },
  setVisible(name, visible) {
    const box = boxes.get(name);
    if (box !== undefined) box.hidden = !visible;
  },
  setCaption(name, text) {
    const box = boxes.get(name);
    if (box === undefined || box.dataset.caption === text) return;
    box.dataset.caption = text;
    box.textContent = text;
    if (box.classList.contains('static-text')) {
      showFigure(box);
      queueMicrotask(announceResults);
    }
  },
  errorBox(title, text) {
    showErrorBox(title, text);
  },
};

// ---- Keyboard focus -----------------------------------------------------------------------

// The focus moved by the keyboard (Tab, Shift+Tab, the Enter navigation): a reading field that
// gets it has its whole text selected. A click moves the focus without selecting.
function keyboardFocus(input) {
  if (input === undefined || input === null) return;
  movingFocus = true;
  try {
    input.focus();
  } finally {
    movingFocus = false;
  }
  if (fieldNumbers.has(input)) input.select();
}

function shown(box) {
  for (let e = box; e !== null; e = e.parentElement) if (e.hidden) return false;
  return true;
}

// The controls the Tab key visits now, in order: shown and enabled, and of each group of
// choices only the checked one.
function tabStops() {
  return description.tabSequence.filter((name) => {
    const input = inputs.get(name);
    if (input === undefined || input.disabled || !shown(boxes.get(name))) return false;
    return input.type !== 'radio' || input.checked;
  });
}

function onTabKey(event) {
  if (event.key !== 'Tab' || errorBoxOpen || event.ctrlKey || event.altKey || event.metaKey)
    return;
  // The record panel, its row editor and the passport editor go round their own controls
  // (record.js, passport.js).
  if (document.activeElement?.closest('#RecordWindow, #RowEditor, #PassportEditor')) return;
  event.preventDefault();
  const stops = tabStops();
  if (stops.length === 0) return;
  const active = document.activeElement;
  const current = stops.findIndex((name) => inputs.get(name) === active);
  const step = event.shiftKey ? -1 : 1;
  const next =
    current < 0 ? (step > 0 ? 0 : stops.length - 1) : (current + step + stops.length) % stops.length;
  keyboardFocus(inputs.get(stops[next]));
}

// ---- Reading fields: typed characters, key releases, leaving, pasting ----------------------

function codeOf(character) {
  const cp = character.codePointAt(0);
  return cp < 256 ? cp : kForeign;
}

function isCharacter(key) {
  return key.length === 1 || (key.length === 2 && key.codePointAt(0) >= 0x10000);
}

// Clipboard and select-all chords: the field's own commands, not typed characters.
function isEditingCommand(event) {
  if (event.altKey || !(event.ctrlKey || event.metaKey)) return false;
  return 'acvx'.includes(event.key.toLowerCase());
}

// Text put in at the caret, in place of the selection; the caret after it.
function insertAtCaret(state, text) {
  state.value = state.value.slice(0, state.start) + text + state.value.slice(state.end);
  state.start = state.end = state.start + text.length;
}

// Backspace as the field applies it: the selection, else the character in front of the caret.
function backspace(state) {
  let from = state.start;
  if (from === state.end) {
    if (from === 0) return;
    --from;
    const low = state.value.charCodeAt(from);
    if (from > 0 && low >= 0xdc00 && low <= 0xdfff) {
      const high = state.value.charCodeAt(from - 1);
      if (high >= 0xd800 && high <= 0xdbff) --from;
    }
  }
  state.value = state.value.slice(0, from) + state.value.slice(state.end);
  state.start = state.end = from;
}

// Typed characters: the key filter decides what the field receives, the page applies it.
function type(edit, codes) {
  edited(edit, (state) => {
    for (const code of codes) {
      const key = M._tg_key_press(fieldNumbers.get(edit), code);
      if (key === kBackspace) backspace(state);
      else if (key !== 0) insertAtCaret(state, String.fromCharCode(key));
    }
  });
}

function keyOf(event) {
  return event.code || event.key;
}

function pressed(edit) {
  let keys = pressedKeys.get(edit);
  if (keys === undefined) pressedKeys.set(edit, (keys = new Map()));
  return keys;
}

function onKeyDown(event) {
  if (document.activeElement !== this) return; // Tab has moved the focus on already
  pressed(this).set(keyOf(event), errorBoxesOpened);
  if (event.isComposing || event.keyCode === 229) return; // a composition: typed when it ends
  const chord = event.ctrlKey || event.altKey || event.metaKey;
  switch (event.key) {
    case 'Backspace':
      event.preventDefault();
      type(this, [chord ? kDelete : kBackspace]);
      return;
    case 'Enter':
      event.preventDefault();
      type(this, [kEnter]);
      return;
    case 'Escape':
      type(this, [kEscape]);
      return;
    default:
      break;
  }
  if (!isCharacter(event.key)) return; // caret keys, Delete, modifiers: the field's own
  if (chord) {
    const command = historyCommand(event);
    if (command !== null) {
      event.preventDefault();
      if (command === 'undo') step(this, 'undo', 'redo');
      else step(this, 'redo', 'undo');
      return;
    }
    // With Ctrl, Alt or Meta held a key types nothing; the clipboard chords still work.
    if (!isEditingCommand(event)) event.preventDefault();
    return;
  }
  event.preventDefault();
  type(this, [codeOf(event.key)]);
}

function virtualKeyOf(event) {
  return event.key === 'Enter' ? kEnter : event.keyCode || 0;
}

// Only the release of a key pressed in this field, and not held while an error box opened:
// the release of the Enter that closed a box, or of a key pressed in another control, is not
// this field's. While a composition is under way the field shows text the filter has not
// seen yet: the results follow when it ends.
function onKeyUp(event) {
  const keys = pressed(this);
  const key = keyOf(event);
  if (!keys.has(key)) return;
  const boxesThen = keys.get(key);
  keys.delete(key);
  if (boxesThen !== errorBoxesOpened || composing !== null) return;
  M._tg_key_up(fieldNumbers.get(this), virtualKeyOf(event));
}

// A change of a field's text that no key release of the field will follow (an on-screen
// keyboard or dictation sending text without keys, the field's menu, a drop, the end of a
// composition) is followed at once as a key release is: the mark, the readiness, the results
// or an error box. A change made while a key is down in the field counts at its release.
function followed(edit) {
  if (composing !== null || pressed(edit).size > 0) return;
  M._tg_key_up(fieldNumbers.get(edit), 0);
}

// The changes the field makes itself (Delete, Cut, the text of a composition).
function onInput() {
  followed(this);
}

// Leaving for another control of the window; not the error box taking the focus for a while,
// nor the browser window losing its activation.
function onBlur() {
  pressed(this).clear();
  if (errorBoxOpen) return;
  if (!movingFocus && !document.hasFocus()) return;
  M._tg_exit(fieldNumbers.get(this));
}

function pastedReading(text) {
  return withText(text, (pointer, length) =>
    returnedText((out) => M._tg_pasted_reading(pointer, length, out)),
  );
}

function onPaste(event) {
  event.preventDefault();
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (text !== '') edited(this, (state) => insertAtCaret(state, pastedReading(text)));
}

// Text dragged onto a field is pasted where it is dropped, by the same rule; it is copied,
// never taken away from where it came from.
function onDragOver(event) {
  if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
}

function onDrop(event) {
  event.preventDefault();
  const text = event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
  if (text === '') return;
  const at = document.caretPositionFromPoint
    ? document.caretPositionFromPoint(event.clientX, event.clientY)
    : null;
  const position = at !== null && at.offsetNode === this ? at.offset : this.value.length;
  this.setSelectionRange(position, position);
  edited(this, (state) => insertAtCaret(state, pastedReading(text)));
}

// Characters that arrive without a key of their own (a tablet's on-screen keyboard, text
// inserted by assistive technology) are typed through the filter too. Undo and redo (the
// field's menu) go through the page's own history; word deletion is not taken; Delete and Cut
// are the field's own, the state before them kept for undo; drops and pastes are handled above.
function onBeforeInput(event) {
  switch (event.inputType) {
    case 'insertText':
      event.preventDefault();
      type(this, Array.from(event.data || '', codeOf));
      return;
    case 'deleteContentBackward':
      event.preventDefault();
      type(this, [kBackspace]);
      return;
    case 'historyUndo': // the field's menu
      event.preventDefault();
      step(this, 'undo', 'redo');
      return;
    case 'historyRedo':
      event.preventDefault();
      step(this, 'redo', 'undo');
      return;
    case 'deleteContentForward':
    case 'deleteByCut':
      remember(this, { value: this.value, start: this.selectionStart, end: this.selectionEnd });
      return;
    case 'insertCompositionText':
    case 'deleteCompositionText':
    case 'insertFromComposition':
      return;
    default:
      event.preventDefault();
  }
}

// A composition (dead keys, compose, input methods) is shown while it is under way; when it
// ends the field gets back its text and its committed characters are typed through the filter.
function onCompositionStart() {
  composing = { text: this.value, start: this.selectionStart, end: this.selectionEnd };
}

function onCompositionEnd(event) {
  if (composing !== null) {
    this.value = composing.text;
    this.setSelectionRange(composing.start, composing.end);
    composing = null;
  }
  type(this, Array.from(event.data || '', codeOf)); // followed as every edit is
}

// ---- The switch, the choices, the group boxes ---------------------------------------------

function click(name) {
  withText(name, (pointer, length) => M._tg_click(pointer, length));
}

// A press on anything but a reading field or a button keeps the focus where it is (a label,
// a result box, a group box, the caption bar, the page around the window, the error box's
// text), except on the switch and the choices, which take it as buttons do.
function onPointerDown(event) {
  const target = event.target;
  const inMenu = target instanceof Element && target.closest('.result-menu') !== null;
  if (!inMenu) closeResultMenu();
  if (target instanceof HTMLInputElement && fieldNumbers.has(target)) return;
  if (target instanceof Element && target.closest('#RecordWindow, #RowEditor, #PassportEditor') !== null) return;
  if (!inMenu && target instanceof Element && target.closest('button') !== null) return;
  event.preventDefault();
  const button = target instanceof Element ? target.closest('.check, .radio') : null;
  if (button !== null && event.button === 0) {
    const input = button.querySelector('input');
    if (!input.disabled) input.focus();
  }
}

// A click on a choice's or the switch's caption checks its button in every engine. The
// page checks it itself: Chromium drops a caption's own activation when the press's default
// was prevented (as above) while a field still holds a selection.
function onCaptionClick(event) {
  const input = this.querySelector('input');
  if (event.target === input) return; // on the button itself, or the click passed on to it
  event.preventDefault();
  if (!input.disabled) input.click();
}

// ---- The error box --------------------------------------------------------------------------

function shortened(text) {
  if (text.length <= kLongestShownMessage) return text;
  const half = kLongestShownMessage / 2;
  let head = half;
  let tail = text.length - half;
  const code = (i) => text.charCodeAt(i);
  if (code(head - 1) >= 0xd800 && code(head - 1) <= 0xdbff) --head;
  if (code(tail) >= 0xdc00 && code(tail) <= 0xdfff) ++tail;
  return text.slice(0, head) + '\u2026' + text.slice(tail);
}

function showErrorBox(title, text) {
  const box = document.getElementById('ErrorBox');
  document.getElementById('ErrorBoxCaption').textContent = title;
  document.getElementById('ErrorBoxText').textContent = shortened(text);
  ++errorBoxesOpened;
  if (errorBoxOpen) return;
  errorBoxOpen = true;
  focusBeforeBox = document.activeElement;
  closeResultMenu();
  box.showModal();
  placeOverWindow(box);
  document.getElementById('ErrorBoxOk').focus();
}

// The box opens over the middle of the window, inside the page's view.
function placeOverWindow(box) {
  const w = document.getElementById('Form1').getBoundingClientRect();
  const left = w.left + (w.width - box.offsetWidth) / 2;
  const top = w.top + (w.height - box.offsetHeight) / 2;
  box.style.left = `${Math.round(Math.max(0, Math.min(left, innerWidth - box.offsetWidth)))}px`;
  box.style.top = `${Math.round(Math.max(0, Math.min(top, innerHeight - box.offsetHeight)))}px`;
}

function onErrorBoxClosed() {
  errorBoxOpen = false;
  const back = focusBeforeBox;
  focusBeforeBox = null;
  if (back !== null && back !== document.body && shown(back)) back.focus();
}

// ---- Result boxes ------------------------------------------------------------------------------

function figureOf(box) {
  return (box.dataset.caption || '').trim();
}

// Text widths in a box's font, measured without a layout of the page.
const measuring = document.createElement('canvas').getContext('2d');
const fontOfBox = new Map(); // result box -> [CSS font, room for the text in px]

function fits(box, text) {
  const [font, room] = fontOfBox.get(box);
  measuring.font = font;
  return measuring.measureText(text).width <= room;
}

// A figure wider than its box is shown without the blanks in front of it and, if still too
// wide, cut with an ellipsis; its tooltip then gives it whole (screen readers read it whole).
function showFigure(box) {
  const text = box.dataset.caption;
  if (fits(box, text)) {
    box.removeAttribute('title');
    return;
  }
  const figure = figureOf(box);
  box.textContent = figure;
  if (fits(box, figure)) box.removeAttribute('title');
  else box.title = figure;
}

// The result boxes' menu offers Copy, which takes the whole figure. The menu takes no focus:
// the field being typed in keeps it, with its caret.
let menuFigure = '';

// Touches the page only when the menu is open: a change of the page, even to the same value,
// makes the browser draw a frame before it runs the storage's replies (a row added by Ctrl+R
// then waited up to a frame, 16 ms, for its transaction).
function closeResultMenu() {
  const menu = document.getElementById('ResultMenu');
  if (!menu.hidden) menu.hidden = true;
}

function onResultMenu(event) {
  event.preventDefault();
  const menu = document.getElementById('ResultMenu');
  menuFigure = figureOf(event.currentTarget);
  document.getElementById('ResultMenuCopy').disabled = menuFigure === '';
  menu.hidden = false;
  const x = Math.min(event.clientX, innerWidth - menu.offsetWidth);
  const y = Math.min(event.clientY, innerHeight - menu.offsetHeight);
  menu.style.left = `${Math.max(0, x)}px`;
  menu.style.top = `${Math.max(0, y)}px`;
}

function copyFigure() {
  const figure = menuFigure;
  closeResultMenu();
  const put = (event) => {
    event.clipboardData.setData('text/plain', figure);
    event.preventDefault();
  };
  document.addEventListener('copy', put, { once: true });
  try {
    document.execCommand('copy');
  } finally {
    document.removeEventListener('copy', put);
  }
}

// ---- Results for screen readers ---------------------------------------------------------------

// New figures are said once, politely: "tg δ 1.20 %, Cx 161.4 pF".
function announceResults() {
  const parts = ['StaticText1', 'StaticText2'].map((name) => {
    const figure = figureOf(boxes.get(name));
    const [quantity, unit] = (boxes.get(name).dataset.description || '').split(', ');
    return figure === '' ? '' : `${quantity} ${figure} ${unit}`;
  });
  const text = parts.includes('') ? '' : parts.join(', ');
  if (text === announced) return;
  announced = text;
  if (text !== '') document.getElementById('Announcer').textContent = text;
}

// ---- Building the window from its description ------------------------------------------------

function cssFont(font) {
  return (
    `${font.italic ? 'italic ' : ''}${font.bold ? 'bold ' : 'normal '}` +
    `${font.pixelHeight}px "${font.face}", "Tgdelta Sans", sans-serif`
  );
}

function fontRule(font) {
  return `.font-${font.id} { font: ${cssFont(font)}; color: ${font.colour.rgb}; }`;
}

function create(control) {
  let box;
  switch (control.class) {
    case 'TLabel':
      box = document.createElement('div');
      box.className = 'label';
      box.textContent = control.caption;
      labelsToFit.push([box, cssFont(control.font), control.width]);
      break;
    case 'TStaticText': {
      box = document.createElement('div');
      box.className = 'static-text';
      box.textContent = control.caption;
      box.dataset.caption = control.caption;
      // The room inside the border (1 px) and the pixel of air on either side.
      fontOfBox.set(box, [cssFont(control.font), control.width - 4]);
      box.setAttribute('role', 'note');
      box.addEventListener('contextmenu', onResultMenu);
      if (control.accessibleDescription !== '') {
        box.dataset.description = control.accessibleDescription;
        box.setAttribute('aria-description', control.accessibleDescription);
      }
      break;
    }
    case 'TEdit': {
      box = document.createElement('input');
      box.type = 'text';
      box.className = 'edit';
      box.value = control.caption;
      box.name = control.name;
      for (const [k, v] of [
        ['autocomplete', 'off'],
        ['autocorrect', 'off'],
        ['autocapitalize', 'off'],
        ['spellcheck', 'false'],
        // On-screen keyboards: the digits and the point (and where they have it, the minus of
        // the C4 fields); Enter goes on to the next field.
        ['inputmode', 'decimal'],
        ['enterkeyhint', 'next'],
      ])
        box.setAttribute(k, v);
      inputs.set(control.name, box);
      break;
    }
    case 'TCheckBox':
    case 'TRadioButton': {
      box = document.createElement('label');
      box.className = control.class === 'TCheckBox' ? 'check' : 'radio';
      const input = document.createElement('input');
      input.type = control.class === 'TCheckBox' ? 'checkbox' : 'radio';
      input.name = control.class === 'TCheckBox' ? control.name : control.parent;
      input.value = control.name;
      input.checked = control.checked;
      const caption = document.createElement('span');
      caption.textContent = control.caption;
      box.append(input, caption);
      box.addEventListener('click', onCaptionClick);
      inputs.set(control.name, input);
      break;
    }
    case 'TGroupBox': {
      box = document.createElement('div');
      box.className = 'group';
      box.setAttribute('role', 'group');
      const frame = document.createElement('div');
      frame.className = 'frame';
      frame.style.top = `${Math.floor(control.font.pixelHeight / 2)}px`;
      const legend = document.createElement('span');
      legend.className = 'legend';
      legend.textContent = control.caption;
      legend.style.background = description.window.colour.rgb;
      box.append(frame, legend);
      break;
    }
    default:
      box = document.createElement('div');
  }
  box.classList.add('control', `font-${control.font.id}`);
  box.id = control.name;
  box.dataset.control = control.name;
  box.style.left = `${control.left}px`;
  box.style.top = `${control.top}px`;
  box.style.width = `${control.width}px`;
  box.style.height = `${control.height}px`;
  const named = inputs.get(control.name) || box;
  if (control.accessibleName !== '' && control.class !== 'TCheckBox' && control.class !== 'TRadioButton')
    named.setAttribute('aria-label', control.accessibleName);
  if (!control.visible) box.hidden = true;
  return box;
}

function wire(wiring) {
  const box = boxes.get(wiring.control);
  const input = inputs.get(wiring.control);
  switch (wiring.event) {
    case 'OnKeyPress':
      input.addEventListener('keydown', onKeyDown);
      input.addEventListener('beforeinput', onBeforeInput);
      input.addEventListener('input', onInput);
      input.addEventListener('paste', onPaste);
      input.addEventListener('compositionstart', onCompositionStart);
      input.addEventListener('compositionend', onCompositionEnd);
      input.addEventListener('dragover', onDragOver);
      input.addEventListener('drop', onDrop);
      break;
    case 'OnKeyUp':
      input.addEventListener('keyup', onKeyUp);
      break;
    case 'OnExit':
      input.addEventListener('blur', onBlur);
      break;
    case 'OnClick':
      if (input !== undefined) {
        // The switch toggled, or a choice checked, by the operator.
        input.addEventListener('change', () => click(wiring.control));
      } else {
        // A click on the group box's own area: its frame, its caption, its free space.
        box.addEventListener('click', (event) => {
          if (event.button === 0 && event.target.closest('.check, .radio') === null)
            click(wiring.control);
        });
      }
      break;
    default:
      break;
  }
}

// On a screen narrower than the window and its margin (a phone) the window is drawn smaller,
// as a whole, to the width of the view; where it fits it keeps its size.
function fitToWidth() {
  const form = document.getElementById('Form1');
  const margin = parseFloat(getComputedStyle(form).marginLeft) || 0;
  const needed = description.window.width + 2 * margin;
  const scale = Math.min(1, document.documentElement.clientWidth / needed);
  form.style.zoom = scale < 1 ? String(scale) : '';
}

// The substitute font draws some captions wider than the boxes the window gives them, and
// engines round its widths differently: such a caption is drawn a little tighter, to its
// box, so that it keeps its air to the box beside it in every engine.
const labelsToFit = []; // [label, its font, its width]

async function fitLabels() {
  await Promise.all(labelsToFit.map(([box, font]) => document.fonts.load(font, box.textContent)));
  for (const [box, font, width] of labelsToFit) {
    const text = box.textContent;
    measuring.font = font;
    const wider = measuring.measureText(text).width - width;
    if (wider > 0 && text.length > 1) box.style.letterSpacing = `${-wider / text.length}px`;
  }
}

function build() {
  const w = description.window;
  document.title = w.applicationTitle;
  const form = document.getElementById('Form1');
  form.style.width = `${w.width}px`;
  form.style.height = `${w.height}px`;
  form.style.background = w.colour.rgb;
  form.style.borderColor = w.colour.rgb;
  document.getElementById('Form1Caption').textContent = w.caption;
  const client = document.getElementById('Form1Client');
  client.style.width = `${w.clientWidth}px`;
  client.style.height = `${w.clientHeight}px`;
  client.style.background = w.colour.rgb;
  boxes.set(w.name, client);

  const fonts = new Map(description.controls.map((c) => [c.font.id, c.font]));
  const style = document.createElement('style');
  style.textContent =
    [...fonts.values()].map(fontRule).join('\n') +
    `\n.label { background: ${w.colour.rgb}; }`;
  document.head.appendChild(style);

  for (const control of description.controls) {
    const box = create(control);
    boxes.get(control.parent).appendChild(box);
    boxes.set(control.name, box);
    if (control.class === 'TEdit') {
      fieldNumbers.set(box, Number(control.name.slice(4)));
    }
    if (!control.enabled) toolkit.setEnabled(control.name, false);
  }
  fitToWidth();
  addEventListener('resize', fitToWidth);
  // Drawn at once, taking no input until the module is ready (where the browser knows no
  // inert windows, it is drawn only then).
  form.inert = true;
  if ('inert' in HTMLElement.prototype) form.hidden = false;
}

// Every control event the description wires to a handler, and the window's own keys and
// presses.
function wireEvents() {
  for (const wiring of description.wirings) wire(wiring);
  document.addEventListener('mousedown', onPointerDown);
  document.getElementById('ResultMenuCopy').addEventListener('click', copyFigure);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') closeResultMenu();
  });
  addEventListener('blur', closeResultMenu);
  document.addEventListener('keydown', onTabKey, true);
  document.getElementById('ErrorBox').addEventListener('close', onErrorBoxClosed);
  const form = document.getElementById('Form1');
  form.inert = false;
  form.hidden = false;
}
