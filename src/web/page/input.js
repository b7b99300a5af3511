// The keys: the browser's key events, pastes, the on-screen keyboard's text
// and the touch buttons, each handed on as the key it is to the program
// (`handlers.key`: {bytes} or {isBreak}) or as text typed (`handlers.text`).
const PairohmInput = (function () {
  'use strict';

  const ESC = 27, ENTER = 13, BACKSPACE = 8;
  const byId = (id) => document.getElementById(id);

  const EXTENDED = {ArrowUp: 72, ArrowLeft: 75, ArrowRight: 77, ArrowDown: 80, Home: 71, End: 79,
                    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83};

  // The scan code of F1-F12 with the modifier the PC gives precedence to.
  function functionKeyCode(number, e) {
    if (number <= 10) {
      const base = e.altKey ? 104 : e.ctrlKey ? 94 : e.shiftKey ? 84 : 59;
      return base + number - 1;
    }
    const base = e.altKey ? 139 : e.ctrlKey ? 137 : e.shiftKey ? 135 : 133;
    return base + number - 11;
  }

  // The one-byte key of a typed or pasted character, or null. The glyphs of
  // Backspace, Enter and ESC (◘, ♪, ←) are characters, not those keys, and
  // have no other key to be.
  function characterCode(character) {
    const point = character.codePointAt(0);
    if (point === 10 || point === 13) return ENTER;
    if (point === 0x7F) return BACKSPACE;
    if (point < 0x80) return point === 0 || point === ESC ? null : point;
    const code = PairohmScreen.codeOf(character);
    if (code === undefined || code === BACKSPACE || code === ENTER || code === ESC) return null;
    return code;
  }

  // What a key event is to the program: {bytes}, {isBreak}, or null for a
  // key the browser keeps (copy, paste, its own shortcuts).
  function keyOf(e) {
    const key = e.key;
    const onlyCtrl = e.ctrlKey && !e.shiftKey && !e.altKey && !e.metaKey;
    if (onlyCtrl && (e.code === 'Pause' || key === 'Pause' || key === 'Cancel')) return {isBreak: true};
    if (onlyCtrl && (key === 'c' || key === 'C')) {
      return String(window.getSelection()) === '' ? {isBreak: true} : null;
    }
    const f = /^F([1-9]|1[0-2])$/.exec(key);
    if (f) return {bytes: [0, functionKeyCode(Number(f[1]), e)]};
    if (e.metaKey) return null;
    if (key === 'Enter') return {bytes: [ENTER]};
    if (key === 'Backspace') return {bytes: [BACKSPACE]};
    if (key === 'Escape') return {bytes: [ESC]};
    if (key === 'Tab') return {bytes: [9]};
    if (EXTENDED[key]) return {bytes: [0, EXTENDED[key]]};
    // Ctrl with a character stays the browser's (Ctrl+V pastes), except
    // with Alt, which is AltGr typing a character on many layouts.
    if (e.ctrlKey && !e.altKey) return null;
    if ([...key].length !== 1) return null;
    const code = characterCode(key);
    return code === null ? null : {bytes: [code]};
  }

  const BUTTON_KEYS = {space: [32], esc: [ESC], enter: [ENTER], f10: [0, 68]};

  // Listens for keys; `handlers.key(key)` and `handlers.text(text)` take
  // them, `handlers.userAction()` is told of every key and touch first.
  function setUp(handlers) {
    document.addEventListener('keydown', (e) => {
      handlers.userAction();
      if (e.isComposing || !PairohmAccess.keysForProgram()) return;
      const key = keyOf(e);
      if (!key) return;
      e.preventDefault();
      handlers.key(key);
      // When the key went down, for the benchmark's key-to-paint time.
      performance.clearMarks('pairohm-key');
      performance.mark('pairohm-key', {startTime: e.timeStamp});
    }, true);
    document.addEventListener('paste', (e) => {
      const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      e.preventDefault();
      handlers.text(text);
    });
    document.addEventListener('pointerdown', handlers.userAction);
    // The on-screen keyboard of a touch screen types into the hidden field.
    const field = byId('input');
    field.addEventListener('input', (e) => {
      if (e.inputType === 'deleteContentBackward') handlers.key({bytes: [BACKSPACE]});
      else if (e.inputType === 'insertLineBreak') handlers.key({bytes: [ENTER]});
      else if (e.data) handlers.text(e.data);
      field.value = '';
    });
    byId('screen').addEventListener('pointerup', (e) => {
      if (e.pointerType === 'touch' && String(window.getSelection()) === '') field.focus({preventScroll: true});
    });
    byId('touch').addEventListener('click', (e) => {
      const name = e.target.dataset && e.target.dataset.key;
      if (BUTTON_KEYS[name]) handlers.key({bytes: BUTTON_KEYS[name]});
    });
  }

  return {setUp, characterCode};
})();
