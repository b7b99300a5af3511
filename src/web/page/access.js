// Keyboard users and screen readers. The painted cells are hidden from
// assistive technology; it reads the screen instead as a list of its 25
// rows of text, kept by the painter's hook, and hears once a paint, politely,
// the text of the rows that changed. Every key on the screen is the
// program's, Tab included, so one key the program never reads moves focus
// between the screen and the page's controls; while a control has the
// keyboard's focus its keys are its own.
const PairohmAccess = (function () {
  'use strict';

  const byId = (id) => document.getElementById(id);

  const access = {
    rows: [], news: null,
    keyboardFocus: false,  // the focused element was reached by the keyboard
  };

  // Ctrl with the full stop: a PC keyboard gives no key for it, so the
  // program never reads it, and Chromium and Firefox keep no shortcut on it.
  function isFocusKey(e) {
    return e.ctrlKey && !e.altKey && !e.metaKey && (e.code === 'Period' || e.key === '.');
  }

  // Whether a key is the program's: with focus on the screen, its typing
  // field or nowhere, and after a control was clicked (focused by the mouse,
  // not the keyboard), so that the user goes on typing to the program.
  function keysForProgram() {
    const focused = document.activeElement;
    return !focused || focused === document.body || focused === byId('screen') || focused === byId('input') ||
      !access.keyboardFocus;
  }
  // :focus-visible is read as focus arrives: once a key has been pressed,
  // any focused element matches it.
  document.addEventListener('focusin', (e) => { access.keyboardFocus = e.target.matches(':focus-visible'); });

  // The controls under the screen that can take focus now, in page order.
  function controls() {
    return [...document.querySelectorAll('#touch button, #bar button, #bar input')]
      .filter((control) => !control.disabled && control.getClientRects().length > 0);
  }

  // From a control with the keys to the screen; otherwise to the first control.
  function moveFocus() {
    if (!keysForProgram()) {
      byId('screen').focus({preventScroll: true});
      return;
    }
    const [first] = controls();
    if (!first) return;
    first.focus({preventScroll: true});
    access.keyboardFocus = true;
  }

  // Runs before the program's key listener (on the document): the focus key
  // never reaches the program. The keys of a focused control go on to it
  // (its own handling of them runs only if they reach it); the program's
  // listener asks `keysForProgram` and leaves them alone.
  window.addEventListener('keydown', (e) => {
    if (!isFocusKey(e)) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    moveFocus();
  }, true);

  // The row list and the polite region, after the screen.
  function setUpText(rows) {
    const screen = byId('screen');
    for (const child of screen.children) child.setAttribute('aria-hidden', 'true');
    const list = document.createElement('ol');
    list.id = 'screen-text';
    list.className = 'visually-hidden';
    list.setAttribute('aria-label', 'PAIROHM screen text');
    for (let row = 0; row < rows; ++row) access.rows.push(list.appendChild(document.createElement('li')));
    access.news = document.createElement('div');
    access.news.id = 'screen-news';
    access.news.className = 'visually-hidden';
    access.news.setAttribute('role', 'status');
    screen.after(list, access.news);
  }

  // After a paint: the changed rows' text, and one summary of them to hear.
  PairohmScreen.onPaint((changedRows) => {
    if (access.rows.length === 0) setUpText(PairohmScreen.rows);
    const said = [];
    for (const row of changedRows.sort((a, b) => a - b)) {
      access.rows[row].textContent = PairohmScreen.rowText(row).trimEnd();
      // Frames, rules and the title's letters are not read out in a summary.
      const words = PairohmScreen.rowText(row, true).replace(/\s+/g, ' ').trim();
      if (words) said.push(words);
    }
    if (said.length > 0) access.news.textContent = said.join('\n');
  });

  return {keysForProgram};
})();
