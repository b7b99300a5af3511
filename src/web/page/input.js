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
      if (e.isComposing) return;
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
    // The on-screen keyboard of a touch screen types into the hidden field.
    const field = byId('input');
    field.addEventListener('input', (e) => {
      if (e.inputType === 'deleteContentBackward') handlers.key(plainKey('Backspace', 'Backspace'));
      else if (e.inputType === 'insertLineBreak') handlers.key(plainKey('Enter', 'Enter'));
      else if (e.data) handlers.text(e.data);
      field.value = '';
    });
    byId('screen').addEventListener('pointerup', (e) => {
      if (e.pointerType === 'touch' && String(window.getSelection()) === '') field.focus({preventScroll: true});
    });
    byId('touch').addEventListener('click', (e) => {
      const button = BUTTON_KEYS[e.target.dataset && e.target.dataset.key];
      if (button) handlers.key(plainKey(button.key, button.code));
    });
  }

  return {setUp};
})();
