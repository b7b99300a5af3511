// The keys: the browser's key events, pastes, the on-screen keyboard's text
// and the touch buttons, each handed on as what it is, for the program to
// tell which PC key it is: a key by its names and modifiers
// (`handlers.key`, which says whether the program took it) or text typed
// (`handlers.text`).
const PairohmInput = (function () {
  'use strict';

  const byId = (id) => document.getElementById(id);

  // The keys of the touch buttons, by their names in the page.
  const BUTTON_KEYS = {
    space: {key: ' ', code: 'Space'},
    esc: {key: 'Escape', code: 'Escape'},
    enter: {key: 'Enter', code: 'Enter'},
    f10: {key: 'F10', code: 'F10'},
  };
  const plainKey = (key, code) => ({key, code, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false});

  // Listens for keys; `handlers.key(event)` and `handlers.text(text)` take
  // them, `handlers.userAction()` is told of every key and touch first.
  function setUp(handlers) {
    document.addEventListener('keydown', (e) => {
      handlers.userAction();
      if (e.isComposing || !PairohmAccess.keysForProgram()) return;
      if (!handlers.key(e)) return;
      e.preventDefault();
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
    // The on-screen keyboard of a touch screen types into the hidden field:
    // what it has committed there (a new line included) is typed, a word
    // being composed once, when it is committed.
    const field = byId('input');
    const typeCommitted = () => {
      if (field.value) handlers.text(field.value);
      field.value = '';
    };
    field.addEventListener('input', (e) => {
      if (e.isComposing) return;
      if (e.inputType === 'deleteContentBackward') handlers.key(plainKey('Backspace', 'Backspace'));
      typeCommitted();
    });
    field.addEventListener('compositionend', typeCommitted);
    // A tap on the screen focuses the field, which brings up the keyboard
    // (again, if it was put away while the field kept the focus); the tap's
    // default is cancelled, so that the mouse events a browser sends after a
    // tap do not move the focus to the screen.
    byId('screen').addEventListener('touchend', (e) => {
      if (String(window.getSelection()) !== '') return;
      e.preventDefault();
      if (document.activeElement === field) field.blur();
      field.focus({preventScroll: true});
    });
    byId('touch').addEventListener('click', (e) => {
      const button = BUTTON_KEYS[e.target.dataset && e.target.dataset.key];
      if (button) handlers.key(plainKey(button.key, button.code));
    });
  }

  return {setUp};
})();
