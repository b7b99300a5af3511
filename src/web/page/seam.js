// The page's half of the seam with the program (the other half is
// src/web/page_seam.h): every function the program calls in the page
// (Module.pairohmPage) and every way into the program (Module._pairohm_*),
// the state of the run (loading, running, ended, failed), the page's start-up and which errors end the run. Placed after
// the painter, the tones and the keys, before the compiled program's own
// script (Module is its object).
const PairohmSeam = (function () {
  'use strict';

  const byId = (id) => document.getElementById(id);

  const run = {
    state: 'loading',      // loading, running, ended, failed
    endedStatus: null,
    inputWaiter: null,
    notedSinceWait: false,
    restartWaiter: null,
  };

  function mark(name) {
    performance.clearMarks(name);
    performance.mark(name);
  }

  function setStatus(text, failed) {
    const status = byId('status');
    status.textContent = text;
    status.classList.toggle('failed', !!failed);
  }

  // --- Which errors are the program's ----------------------------------

  // Where a stack frame line points: its address and line.
  function frameAt(frame) {
    const at = /([^\s()@]+):(\d+):\d+\)?\s*$/.exec(frame);
    return at ? {url: at[1], line: Number(at[2])} : null;
  }

  // The page's own script is one <script> element, the page's parts and the
  // compiled program together: its address and the lines it takes in it.
  const ownScript = (() => {
    const script = document.currentScript;
    const here = String(new Error('own-script-line').stack).split('\n').map(frameAt).find(Boolean);
    if (!script || !here) return null;
    const before = script.text.slice(0, script.text.indexOf('new Error(\'own-script' + '-line\')'));
    const first = here.line - (before.match(/\n/g) || []).length;
    return {url: here.url, first, last: first + (script.text.match(/\n/g) || []).length};
  })();

  const fromOwnScript = (url, line) =>
    ownScript !== null && url === ownScript.url && line >= ownScript.first && line <= ownScript.last;

  // An error is the program's when it was thrown in the program's
  // WebAssembly or in the page's own script; any other script's error (a
  // bookmarklet, an extension, a tool) is left to the browser.
  function isOwnError(error) {
    if (!error || typeof error.stack !== 'string') return false;
    const thrower = error.stack.split('\n').find((frame) => /wasm-function\[/.test(frame) || frameAt(frame));
    if (!thrower) return false;
    if (/wasm-function\[/.test(thrower)) return true;
    const at = frameAt(thrower);
    return fromOwnScript(at.url, at.line);
  }

  // What went wrong, as a clause of a sentence: without a full stop of its
  // own, and without Emscripten's wrapping of an abort.
  function reasonOf(message) {
    let text = String(message).trim();
    const aborted = /^(?:RuntimeError: )?Aborted\(([^]*)\)/.exec(text);
    if (aborted) text = aborted[1];
    return text.replace(/[\s.]+$/, '');
  }

  // --- The run -------------------------------------------------------------

  function wake() {
    const waiter = run.inputWaiter;
    run.inputWaiter = null;
    if (waiter) waiter();
    else run.notedSinceWait = true;
  }

  function restart() {
    const waiter = run.restartWaiter;
    run.restartWaiter = null;
    if (waiter) waiter();
  }

  // pairohm_key's answers (web/page_seam.h).
  const KEY_BROWSERS = 0, KEY_DROPPED = 2;

  // Hands the program a key event's names and modifiers, or a character
  // typed (an empty code), written into the program's key text; the
  // program says what it did with it.
  const encoder = new TextEncoder();
  function noteKey(key, code, e) {
    const at = Module._pairohm_key_text(), capacity = Module._pairohm_key_text_capacity();
    const keyBytes = encoder.encodeInto(key, HEAPU8.subarray(at, at + capacity)).written;
    const codeBytes = encoder.encodeInto(code, HEAPU8.subarray(at + keyBytes, at + capacity)).written;
    const held = (e && e.shiftKey ? 1 : 0) | (e && e.altKey ? 2 : 0) | (e && e.ctrlKey ? 4 : 0) |
                 (e && e.metaKey ? 8 : 0);
    const selected = String(window.getSelection()) !== '' ? 1 : 0;
    return Module._pairohm_key(keyBytes, codeBytes, held, selected);
  }

  // A key for the program, from the keyboard, a button or the screen
  // keyboard; true when the program took it (the browser's default is then
  // prevented). At the end of a run any key of the program's starts the next.
  function deliver(e) {
    if (run.state !== 'running' && run.state !== 'ended') return false;
    if (noteKey(e.key, e.code || '', e) === KEY_BROWSERS) return false;
    mark('pairohm-key');
    if (run.state === 'ended') restart();
    else wake();
    return true;
  }

  // Text typed as keys, as a terminal types a paste: each character handed
  // on by itself, until the program's keyboard queue is full (the program
  // does not run while the text is noted, so no more could be kept).
  function typeText(text) {
    if (run.state === 'ended') {
      restart();
      return;
    }
    if (run.state !== 'running') return;
    mark('pairohm-key');
    let noted = false;
    for (const character of text) {
      if (noteKey(character, '', null) === KEY_DROPPED) break;
      noted = true;
    }
    if (noted) wake();
  }

  const page = {
    show: PairohmScreen.show,

    waitForInput() {
      mark('pairohm-idle');
      if (run.notedSinceWait) {
        run.notedSinceWait = false;
        return Promise.resolve();
      }
      return new Promise((resolve) => { run.inputWaiter = resolve; });
    },

    runStarts() {
      run.state = 'running';
      run.endedStatus = null;
      run.notedSinceWait = false;
      setStatus('');
      byId('restart').hidden = true;
    },

    runEnded(status) {
      run.state = 'ended';
      run.endedStatus = status;
      PairohmAudio.silence();
      setStatus('PAIROHM has ended. Press a key, or the button, to start it again.');
      byId('restart').hidden = false;
    },

    waitForRestart() {
      return new Promise((resolve) => { run.restartWaiter = resolve; });
    },

    // The program cannot go on. The first report says why; what follows
    // from it (the abort's own exception, say) changes nothing.
    failed(message, internal = true) {
      if (run.state === 'failed') return;
      run.state = 'failed';
      if (run.endedStatus === null) run.endedStatus = 1;
      byId('restart').hidden = true;
      const reason = reasonOf(message);
      const what = internal ? `PAIROHM stopped with an internal error${reason ? `: ${reason}` : ''}` : reason;
      setStatus(`${what}. Reload the page to start again.`, true);
    },

    tonesWaiting: PairohmAudio.tonesWaiting,
    queueTone: PairohmAudio.queueTone,
    silence: PairohmAudio.silence,
    waitForToneRoom: PairohmAudio.waitForToneRoom,
    waitForTones: PairohmAudio.waitForTones,
  };

  function glyphTable() {
    const table = Module._pairohm_glyph_table() >> 2;
    return Array.from({length: 256}, (_, code) => HEAPU32[table + code]);
  }

  function setUp() {
    PairohmScreen.build(glyphTable());
    PairohmScreen.fit();
    window.addEventListener('resize', PairohmScreen.fit);
    PairohmInput.setUp({key: deliver, text: typeText, userAction: PairohmAudio.unlock});
    byId('restart').addEventListener('click', () => { PairohmAudio.unlock(); restart(); });
    PairohmAudio.setUpMute(byId('mute'));
    PairohmAudio.setTimerClock(Module._pairohm_pit_clock());
  }

  Module.pairohmPage = page;
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    run.state = 'failed';
    setStatus('PAIROHM needs WebAssembly, which this browser lacks or has switched off. ' +
              'Open the page in a browser that runs WebAssembly.', true);
  }
  Module.onRuntimeInitialized = setUp;
  Module.onAbort = (what) => page.failed(what);
  window.addEventListener('error', (e) => {
    if (fromOwnScript(e.filename, e.lineno) || isOwnError(e.error)) page.failed(e.error ? e.error.message : e.message);
  });
  window.addEventListener('unhandledrejection', (e) => {
    if (isOwnError(e.reason)) page.failed(e.reason.message);
  });

  // What the test hooks read of the run.
  return {
    ended: () => (run.state === 'running' || run.state === 'loading' ? null : run.endedStatus),
  };
})();
