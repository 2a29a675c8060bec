// The measurement window in the browser. Builds the window's controls from its description (the
// same one the desktop window is built from) and routes the browser's events to the window's
// handlers in the WebAssembly module: typed characters through the key filter, key releases,
// the leave rule, the switch and the choices. The module calls back through `toolkit` to read
// and change the controls.
'use strict';

(function () {
  const kForeign = 0x1a; // the code of a typed character beyond 8 bits: no rule accepts it
  const kBackspace = 8;
  const kEnter = 13;
  const kEscape = 27;
  const kDelete = 127; // what Ctrl+Backspace types
  const kLongestShownMessage = 2000; // a longer message shows its beginning and its end

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  let M = null; // the module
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

  // ---- Texts between the page and the module -------------------------------------------

  function utf8Length(codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
  }

  function isAscii(text) {
    return !/[^\x00-\x7f]/.test(text);
  }

  // A position in the <input>'s UTF-16 text as a byte position in its UTF-8 text, and back.
  function bytePosition(text, unit) {
    if (isAscii(text)) return unit;
    let bytes = 0;
    for (let i = 0; i < unit && i < text.length; ) {
      const cp = text.codePointAt(i);
      bytes += utf8Length(cp);
      i += cp >= 0x10000 ? 2 : 1;
    }
    return bytes;
  }

  function unitPosition(text, byte) {
    if (byte <= 0) return 0;
    if (isAscii(text)) return Math.min(byte, text.length);
    let bytes = 0;
    let i = 0;
    while (i < text.length && bytes < byte) {
      const cp = text.codePointAt(i);
      bytes += utf8Length(cp);
      i += cp >= 0x10000 ? 2 : 1;
    }
    return i;
  }

  // Short ASCII texts (names, readings, results) are the common case of every keystroke: they
  // cross without the encoder's and decoder's own allocations.
  function decode(pointer, length) {
    if (length <= 0) return '';
    const bytes = M.HEAPU8.subarray(pointer, pointer + length);
    if (length <= 64) {
      let ascii = true;
      for (let i = 0; i < length && ascii; ++i) ascii = bytes[i] < 0x80;
      if (ascii) return String.fromCharCode.apply(null, bytes);
    }
    return decoder.decode(bytes);
  }

  // `text` as UTF-8 in memory from malloc, NUL-terminated; its byte length goes to *lengthPointer
  // when one is given. The caller frees it.
  function encode(text, lengthPointer) {
    const capacity = 3 * text.length + 1;
    const pointer = M._malloc(capacity);
    const length = encoder.encodeInto(text, M.HEAPU8.subarray(pointer, pointer + capacity)).written;
    M.HEAPU8[pointer + length] = 0;
    if (lengthPointer) M.HEAP32[lengthPointer >> 2] = length;
    return { pointer, length };
  }

  // Calls `fn(pointer, length)` with `text` in the module's memory.
  function withText(text, fn) {
    const { pointer, length } = encode(text);
    try {
      return fn(pointer, length);
    } finally {
      M._free(pointer);
    }
  }

  // A string the module returns with its length through an out-parameter.
  function returnedText(call) {
    const lengthPointer = M._malloc(4);
    try {
      const pointer = call(lengthPointer);
      return decode(pointer, M.HEAP32[lengthPointer >> 2]);
    } finally {
      M._free(lengthPointer);
    }
  }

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
    if (target instanceof Element && target.closest('#RecordWindow, #RowEditor') !== null) return;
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

  // ---- The measurement record ---------------------------------------------------------------------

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

  // ---- Start-up -----------------------------------------------------------------------------------

  // Measurement lines computed exactly as `tgdelta-calc --batch` computes them: a text gives a
  // text, bytes (a Uint8Array, such as a measurement file read as it is) give the output bytes.
  function batch(input, options = {}) {
    const co = options.co === undefined ? '50.7' : String(options.co);
    const r4 = options.r4 === undefined ? '3183' : String(options.r4);
    if (co !== '50.7' && co !== '49.71') throw new RangeError('co takes 50.7 or 49.71');
    if (r4 !== '3183' && r4 !== '318.3') throw new RangeError('r4 takes 3183 or 318.3');
    const bytes = typeof input === 'string' ? encoder.encode(input) : new Uint8Array(input);
    const pointer = M._malloc(bytes.length + 1);
    const lengthPointer = M._malloc(4);
    try {
      M.HEAPU8.set(bytes, pointer);
      const out = M._tg_batch(pointer, bytes.length, co === '50.7' ? 1 : 0, r4 === '3183' ? 1 : 0,
        options.raw ? 1 : 0, lengthPointer);
      const result = M.HEAPU8.slice(out, out + M.HEAP32[lengthPointer >> 2]);
      return typeof input === 'string' ? decoder.decode(result) : result;
    } finally {
      M._free(lengthPointer);
      M._free(pointer);
    }
  }

  // The module's bytes, carried by the page in base64 (decoded by the browser itself where it
  // can).
  function moduleBytes() {
    const base64 = document.getElementById('Module').textContent.trim();
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(base64);
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // The module is compiled at once on the page's thread, which is quickest for a module this
  // small; a browser that allows that only for smaller modules compiles it in the background.
  function loadModule() {
    return new Promise((resolve, reject) => {
      const instantiateWasm = (imports, receive) => {
        const bytes = moduleBytes();
        try {
          const module = new WebAssembly.Module(bytes);
          const instance = new WebAssembly.Instance(module, imports);
          receive(instance, module);
          return instance.exports;
        } catch (error) {
          WebAssembly.instantiate(bytes, imports).then((r) => receive(r.instance, r.module), reject);
          return {};
        }
      };
      TgdeltaModule({ toolkit, instantiateWasm }).then(resolve, reject);
    });
  }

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
    const record = wireRecord(stored).catch((error) => setStatus(`The stored record could not be read: ${error}`));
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
})();
