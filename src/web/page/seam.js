// The page's half of the seam with the program: every function the program
// calls in the page (Module.pairohmPage) and every way into the program
// (Module._pairohm_*), the state of the run (loading, running, ended,
// failed), and the page's start-up. Placed after the painter, the tones and
// the keys, before the compiled program's own script (Module is its object).
const PairohmSeam = (function () {
  'use strict';

  const KEY_QUEUE_LENGTH = 256;  // the console's keyboard queue; more is dropped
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

  function noteKey(bytes) {
    Module._pairohm_note_key(bytes[0], bytes.length > 1 ? bytes[1] : -1);
  }

  // A key for the program, from the keyboard, a button or the screen keyboard.
  function deliver(key) {
    mark('pairohm-key');
    if (run.state === 'ended') {
      restart();
      return;
    }
    if (run.state !== 'running') return;
    if (key.isBreak) Module._pairohm_note_break();
    else noteKey(key.bytes);
    wake();
  }

  // Text typed as keys, as a terminal types a paste: each character its
  // key, a character without one dropped. The queue keeps at most 256, and
  // the program does not run while the text is noted, so no more than that
  // can be kept.
  function typeText(text) {
    if (run.state === 'ended') {
      restart();
      return;
    }
    if (run.state !== 'running') return;
    mark('pairohm-key');
    let noted = 0;
    let previous = '';
    for (const character of text) {
      if (noted === KEY_QUEUE_LENGTH) break;
      const isLineFeedAfterReturn = character === '\n' && previous === '\r';
      previous = character;
      if (isLineFeedAfterReturn) continue;
      const code = PairohmInput.characterCode(character);
      if (code === null) continue;
      noteKey([code]);
      ++noted;
    }
    if (noted > 0) wake();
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

    failed(message) {
      run.state = 'failed';
      if (run.endedStatus === null) run.endedStatus = 1;
      byId('restart').hidden = true;
      setStatus(`PAIROHM stopped with an internal error: ${message}. Reload the page to start again.`, true);
    },

    tonesWaiting: PairohmAudio.tonesWaiting,
    queueTone: PairohmAudio.queueTone,
    silence: PairohmAudio.silence,
    waitForToneRoom: PairohmAudio.waitForToneRoom,
    waitForTones: PairohmAudio.waitForTones,
    startTone: PairohmAudio.startTone,
    stopTone: PairohmAudio.stopTone,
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
  }

  Module.pairohmPage = page;
  Module.onRuntimeInitialized = setUp;
  Module.onAbort = (what) => page.failed(String(what));
  window.addEventListener('error', (e) => page.failed(e.message));
  window.addEventListener('unhandledrejection', (e) => page.failed(String(e.reason)));

  // What the test hooks read of the run.
  return {
    ended: () => (run.state === 'running' || run.state === 'loading' ? null : run.endedStatus),
  };
})();
