// The page's side of the program: it paints the 80 x 25 cells the program
// presents, turns the browser's key events into the PC's key values, plays
// the tones through Web Audio, and starts a new run when one has ended.
// Placed before the compiled program's own script (Module is its object).
(function () {
  'use strict';

  const ROWS = 25;
  const COLUMNS = 80;
  const CELLS = ROWS * COLUMNS;
  const PALETTE = ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
                   '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'];
  const PIT_CLOCK = 1193182;  // the PC timer's input, Hz
  const KEY_QUEUE_LENGTH = 256;  // the console's keyboard queue; more is dropped
  const ESC = 27, ENTER = 13, BACKSPACE = 8;

  const byId = (id) => document.getElementById(id);

  // --- Box-drawing and block characters ---------------------------------
  // Lines by their arms: left, right, up, down; 0 none, 1 single, 2 double.
  const BOX_ARMS = {
    0x2502: '0011', 0x2524: '1011', 0x2561: '2011', 0x2562: '1022', 0x2556: '1002', 0x2555: '2001',
    0x2563: '2022', 0x2551: '0022', 0x2557: '2002', 0x255D: '2020', 0x255C: '1020', 0x255B: '2010',
    0x2510: '1001', 0x2514: '0110', 0x2534: '1110', 0x252C: '1101', 0x251C: '0111', 0x2500: '1100',
    0x253C: '1111', 0x255E: '0211', 0x255F: '0122', 0x255A: '0220', 0x2554: '0202', 0x2569: '2220',
    0x2566: '2202', 0x2560: '0222', 0x2550: '2200', 0x256C: '2222', 0x2567: '2210', 0x2568: '1120',
    0x2564: '2201', 0x2565: '1102', 0x2559: '0120', 0x2558: '0210', 0x2552: '0201', 0x2553: '0102',
    0x256B: '1122', 0x256A: '2211', 0x2518: '1010', 0x250C: '0101',
  };
  // Blocks and shades: rectangles [x0, y0, x1, y1] on the 9 x 16 cell, and
  // the share of the foreground a shade mixes in.
  const BLOCKS = {
    0x2588: [[0, 0, 9, 16]], 0x2584: [[0, 8, 9, 16]], 0x258C: [[0, 0, 4.5, 16]],
    0x2590: [[4.5, 0, 9, 16]], 0x2580: [[0, 0, 9, 8]],
  };
  const SHADES = {0x2591: 25, 0x2592: 50, 0x2593: 75};

  // The rectangles of a line character on the 9 x 16 cell. A single line is
  // one unit thick through the middle, a double line two such with a unit
  // between; arms meet so that corners and crossings close.
  function boxRectangles(arms) {
    const [left, right, up, down] = [...arms].map(Number);
    const rects = [];
    const vDouble = up === 2 || down === 2;
    const hDouble = left === 2 || right === 2;
    const horizontal = (arm, toLeft) => {
      if (arm === 1) {
        if (vDouble) rects.push(toLeft ? [0, 7, 4, 8] : [5, 7, 9, 8]);
        else rects.push(toLeft ? [0, 7, 5, 8] : [4, 7, 9, 8]);
      } else if (arm === 2) {
        if (!vDouble) {
          rects.push(toLeft ? [0, 6, 5, 7] : [4, 6, 9, 7], toLeft ? [0, 8, 5, 9] : [4, 8, 9, 9]);
        } else {
          const topEnd = up === 2 ? 4 : 6, bottomEnd = down === 2 ? 4 : 6;
          if (toLeft) rects.push([0, 6, topEnd, 7], [0, 8, bottomEnd, 9]);
          else rects.push([9 - topEnd, 6, 9, 7], [9 - bottomEnd, 8, 9, 9]);
        }
      }
    };
    const vertical = (arm, toTop) => {
      if (arm === 1) {
        if (hDouble) rects.push(toTop ? [4, 0, 5, 9] : [4, 6, 5, 16]);
        else rects.push(toTop ? [4, 0, 5, 8] : [4, 7, 5, 16]);
      } else if (arm === 2) {
        // A line on the side of a double arm stops at that arm's near line;
        // the other runs on to the far line (or through a single one).
        const far = hDouble ? 9 : 8, near = 7;
        if (toTop) rects.push([3, 0, 4, left === 2 ? near : far], [5, 0, 6, right === 2 ? near : far]);
        else rects.push([3, left === 2 ? 16 - near - 1 : 16 - far - 1, 4, 16],
                        [5, right === 2 ? 16 - near - 1 : 16 - far - 1, 6, 16]);
      }
    };
    horizontal(left, true);
    horizontal(right, false);
    vertical(up, true);
    vertical(down, false);
    return rects;
  }

  // The rectangles of a drawn character on the 9 x 16 cell, or null.
  function drawnRectangles(codePoint) {
    if (BOX_ARMS[codePoint]) return boxRectangles(BOX_ARMS[codePoint]);
    if (BLOCKS[codePoint]) return BLOCKS[codePoint];
    if (SHADES[codePoint]) return [[0, 0, 9, 16]];
    return null;
  }

  // One CSS rule per drawn character, for cells of `width` x `height` device
  // pixels: its shape is the mask of a layer in the cell's foreground colour,
  // so that blinking hides it with the text. Every edge falls on a whole
  // device pixel, by the same rounding in every cell, so that lines stay
  // sharp and meet their neighbours; shapes that reach the cell's edge go
  // `bleed` pixels beyond it (the layer does too), so that cells meeting
  // between device pixels leave no hairline.
  function drawnCharacterRule(code, codePoint, width, height, bleed) {
    const rects = drawnRectangles(codePoint);
    // The three units that lines take (3-6 across, 6-9 down) are a whole
    // line's thickness each, in the middle of the cell; the rest stretches.
    const across = Math.max(1, Math.round(width / 9)), down = Math.max(1, Math.round(height / 16));
    const acrossFrom = Math.round(width / 2 - 1.5 * across), downFrom = Math.round(height / 2 - 1.5 * down);
    const x = (v) => (v === 0 ? -bleed : v === 9 ? width + bleed : v === 4.5 ? Math.round(width / 2) :
                      acrossFrom + (v - 3) * across);
    const y = (v) => (v === 0 ? -bleed : v === 16 ? height + bleed : downFrom + (v - 6) * down);
    const path = rects.map(([x0, y0, x1, y1]) => `M${x(x0)} ${y(y0)}H${x(x1)}V${y(y1)}H${x(x0)}Z`).join('');
    const svg = `<svg xmlns='http://www.w3.org/2000/svg' viewBox='${-bleed} ${-bleed} ${width + 2 * bleed} ` +
      `${height + 2 * bleed}' preserveAspectRatio='none' shape-rendering='crispEdges'><path d='${path}'/></svg>`;
    const image = `url("data:image/svg+xml,${encodeURIComponent(svg)}")`;
    // A shade is solid, the foreground mixed into the background, so that
    // overlapping edges stay even.
    const paint = SHADES[codePoint] ?
      `background-color: color-mix(in srgb, currentColor ${SHADES[codePoint]}%, var(--bg));` : '';
    return `#screen .r > span.g${code}::before { -webkit-mask-image: ${image}; mask-image: ${image}; ${paint} }`;
  }

  // The drawn characters' rules for the cell size in force.
  function drawCharacters(width, height, ratio) {
    // At a whole ratio the cells meet on pixel edges and need no bleed (it
    // would show where a shape ends at the edge); at any other, one pixel.
    const bleed = Number.isInteger(ratio) ? 0 : 1;
    const rules = [];
    for (let code = 0; code < 256; ++code) {
      if (page.drawn[code]) rules.push(drawnCharacterRule(code, page.codePoints[code], width, height, bleed));
    }
    byId('drawn-characters').textContent = rules.join('\n') +
      `\n#screen .r > span.g::before { inset: ${-bleed / ratio}px; }`;
  }

  // --- The screen ---------------------------------------------------------
  const page = {
    state: 'loading',      // loading, running, ended, failed
    endedStatus: null,
    glyphs: [],            // code page 437 code -> its glyph
    codeOf: new Map(),     // glyph -> code page 437 code
    codePoints: [],        // code page 437 code -> its glyph's code point
    drawn: [],             // code -> whether the page draws it (box, block)
    spans: [],
    presented: new Uint8Array(CELLS * 2),
    presentedCursor: {row: 1, column: 1, visible: false},
    painted: new Uint8Array(CELLS * 2).fill(0xFF),
    paintedCursor: {row: 1, column: 1, visible: false},
    frameRequested: false,
    firstPaint: true,
    inputWaiter: null,
    notedSinceWait: false,
    restartWaiter: null,
  };

  function mark(name) {
    performance.clearMarks(name);
    performance.mark(name);
  }

  function buildScreen() {
    const table = Module._pairohm_glyph_table() >> 2;
    const styles = [];
    for (let code = 0; code < 256; ++code) {
      const codePoint = HEAPU32[table + code];
      const glyph = String.fromCodePoint(codePoint);
      page.glyphs.push(glyph);
      if (code !== 0 && !page.codeOf.has(glyph)) page.codeOf.set(glyph, code);
      page.codePoints.push(codePoint);
      page.drawn.push(drawnRectangles(codePoint) !== null);
    }
    PALETTE.forEach((colour, i) => {
      styles.push(`#screen .f${i} { color: ${colour}; }`);
      if (i < 8) styles.push(`#screen .b${i} { background-color: ${colour}; --bg: ${colour}; }`);
    });
    const style = document.createElement('style');
    style.textContent = styles.join('\n');
    document.head.appendChild(style);
    const drawn = document.createElement('style');
    drawn.id = 'drawn-characters';
    document.head.appendChild(drawn);

    const screen = byId('screen');
    const cursor = byId('cursor');
    for (let row = 0; row < ROWS; ++row) {
      const line = document.createElement('div');
      line.className = 'r';
      for (let column = 0; column < COLUMNS; ++column) {
        const span = document.createElement('span');
        line.appendChild(span);
        page.spans.push(span);
      }
      screen.insertBefore(line, cursor);
    }
  }

  function cellClass(code, attribute) {
    let name = `f${attribute & 15} b${(attribute >> 4) & 7}`;
    if (attribute & 0x80) name += ' k';
    if (page.drawn[code]) name += ` g g${code}`;
    return name;
  }

  // Shows the last presented screen: only the cells that changed are touched.
  function paint() {
    page.frameRequested = false;
    const from = page.presented, to = page.painted;
    for (let i = 0; i < CELLS; ++i) {
      const code = from[2 * i], attribute = from[2 * i + 1];
      if (to[2 * i] === code && to[2 * i + 1] === attribute) continue;
      const span = page.spans[i];
      if (to[2 * i] !== code) span.textContent = page.glyphs[code];
      span.className = cellClass(code, attribute);
      to[2 * i] = code;
      to[2 * i + 1] = attribute;
    }
    const c = page.presentedCursor;
    Object.assign(page.paintedCursor, c);
    const cursor = byId('cursor');
    if (c.visible) {
      cursor.style.left = `calc(var(--cw) * ${c.column - 1})`;
      cursor.style.top = `calc(var(--ch) * ${c.row - 1} + var(--ch) * 14 / 16)`;
      cursor.style.backgroundColor = PALETTE[from[2 * ((c.row - 1) * COLUMNS + c.column - 1) + 1] & 15];
      cursor.style.display = 'block';
      // The underline starts its blink afresh where it lands, as the PC's does.
      cursor.style.animation = 'none';
      void cursor.offsetWidth;
      cursor.style.animation = '';
    } else {
      cursor.style.display = 'none';
    }
    mark('pairohm-paint');
    if (page.firstPaint) {
      page.firstPaint = false;
      mark('pairohm-first-screen');
    }
  }

  page.show = function (cells, row, column, visible) {
    page.presented.set(cells);
    Object.assign(page.presentedCursor, {row, column, visible});
    if (!page.frameRequested) {
      page.frameRequested = true;
      requestAnimationFrame(paint);
    }
  };

  // --- Waiting and the end of a run --------------------------------------
  page.waitForInput = function () {
    mark('pairohm-idle');
    if (page.notedSinceWait) {
      page.notedSinceWait = false;
      return Promise.resolve();
    }
    return new Promise((resolve) => { page.inputWaiter = resolve; });
  };

  function wake() {
    const waiter = page.inputWaiter;
    page.inputWaiter = null;
    if (waiter) waiter();
    else page.notedSinceWait = true;
  }

  function setStatus(text, failed) {
    const status = byId('status');
    status.textContent = text;
    status.classList.toggle('failed', !!failed);
  }

  page.runStarts = function () {
    page.state = 'running';
    page.endedStatus = null;
    page.notedSinceWait = false;
    setStatus('');
    byId('restart').hidden = true;
  };

  page.runEnded = function (status) {
    page.state = 'ended';
    page.endedStatus = status;
    page.silence();
    setStatus('PAIROHM has ended. Press a key, or the button, to start it again.');
    byId('restart').hidden = false;
  };

  page.waitForRestart = function () {
    return new Promise((resolve) => { page.restartWaiter = resolve; });
  };

  function restart() {
    const waiter = page.restartWaiter;
    page.restartWaiter = null;
    if (waiter) waiter();
  }

  page.failed = function (message) {
    page.state = 'failed';
    if (page.endedStatus === null) page.endedStatus = 1;
    byId('restart').hidden = true;
    setStatus(`PAIROHM stopped with an internal error: ${message}. Reload the page to start again.`, true);
  };

  // --- Keys ---------------------------------------------------------------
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
    const code = page.codeOf.get(character);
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

  function noteKey(bytes) {
    Module._pairohm_note_key(bytes[0], bytes.length > 1 ? bytes[1] : -1);
  }

  // A key for the program, from the keyboard, a button or the screen keyboard.
  function deliver(key) {
    mark('pairohm-key');
    if (page.state === 'ended') {
      restart();
      return;
    }
    if (page.state !== 'running') return;
    if (key.isBreak) Module._pairohm_note_break();
    else noteKey(key.bytes);
    wake();
  }

  // Text typed as keys, as a terminal types a paste: each character its
  // key, a character without one dropped. The queue keeps at most 256, and
  // the program does not run while the text is noted, so no more than that
  // can be kept.
  function typeText(text) {
    if (page.state === 'ended') {
      restart();
      return;
    }
    if (page.state !== 'running') return;
    mark('pairohm-key');
    let noted = 0;
    let previous = '';
    for (const character of text) {
      if (noted === KEY_QUEUE_LENGTH) break;
      const isLineFeedAfterReturn = character === '\n' && previous === '\r';
      previous = character;
      if (isLineFeedAfterReturn) continue;
      const code = characterCode(character);
      if (code === null) continue;
      noteKey([code]);
      ++noted;
    }
    if (noted > 0) wake();
  }

  function onKeyDown(e) {
    unlockAudio();
    if (e.isComposing) return;
    const key = keyOf(e);
    if (!key) return;
    e.preventDefault();
    deliver(key);
    // When the key went down, for the benchmark's key-to-paint time.
    performance.clearMarks('pairohm-key');
    performance.mark('pairohm-key', {startTime: e.timeStamp});
  }

  function onPaste(e) {
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    e.preventDefault();
    typeText(text);
  }

  // The on-screen keyboard of a touch screen types into the hidden field.
  function onInput(e) {
    const field = byId('input');
    if (e.inputType === 'deleteContentBackward') deliver({bytes: [BACKSPACE]});
    else if (e.inputType === 'insertLineBreak') deliver({bytes: [ENTER]});
    else if (e.data) typeText(e.data);
    field.value = '';
  }

  const BUTTON_KEYS = {space: [32], esc: [ESC], enter: [ENTER], f10: [0, 68]};

  // --- Tones ----------------------------------------------------------------
  const audio = {context: null, output: null, muted: false, sounding: null, lastEnd: 0};
  const tones = {queue: [], played: [], end: 0};

  function unlockAudio() {
    if (audio.context === null && typeof AudioContext === 'function') {
      audio.context = new AudioContext();
      audio.output = audio.context.createGain();
      audio.output.gain.value = 0.06;  // a square wave at full scale is harsh
      audio.output.connect(audio.context.destination);
    }
    if (audio.context && audio.context.state === 'suspended') audio.context.resume();
  }

  function now() { return performance.now() / 1000; }

  // A square wave at the pitch the PC's timer gives (1193182 div frequency),
  // from `start` to `end` on the page's clock.
  function sound(frequency, start, end) {
    const context = audio.context;
    if (!context || audio.muted || context.state !== 'running') return null;
    const oscillator = context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = PIT_CLOCK / Math.floor(PIT_CLOCK / frequency);
    oscillator.connect(audio.output);
    // On the audio clock a tone keeps its length and never begins before
    // the one before it has ended.
    const begin = Math.max(context.currentTime, start + context.currentTime - now(), audio.lastEnd);
    oscillator.start(begin);
    if (end !== null) {
      audio.lastEnd = begin + (end - start);
      oscillator.stop(audio.lastEnd);
    }
    return oscillator;
  }

  function dropFinished(at) {
    tones.queue = tones.queue.filter((tone) => tone.end > at);
  }

  page.tonesWaiting = function () {
    const at = now();
    dropFinished(at);
    return tones.queue.filter((tone) => tone.start > at).length;
  };

  page.queueTone = function (frequency, ticks, seconds) {
    const at = now();
    const start = Math.max(at, tones.end);
    const tone = {frequency, ticks, start, end: start + seconds, oscillator: null};
    tone.oscillator = sound(frequency, tone.start, tone.end);
    tones.end = tone.end;
    tones.queue.push(tone);
    tones.played.push(tone);
  };

  page.silence = function () {
    const at = now();
    for (const tone of tones.queue) {
      if (tone.oscillator) tone.oscillator.stop();
      if (tone.start > at) tones.played.splice(tones.played.indexOf(tone), 1);
      else tone.end = Math.min(tone.end, at);
    }
    tones.queue = [];
    tones.end = Math.min(tones.end, at);
    audio.lastEnd = 0;
    page.stopTone();
  };

  const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, Math.max(0, seconds) * 1000));

  page.waitForToneRoom = async function (queueLength) {
    while (page.tonesWaiting() >= queueLength) {
      const waiting = tones.queue.filter((tone) => tone.start > now());
      await sleep(waiting[0].start - now());
    }
  };

  page.waitForTones = async function () {
    while (tones.end > now()) await sleep(tones.end - now());
  };

  page.startTone = function (frequency) {
    page.stopTone();
    audio.sounding = sound(frequency, now(), null);
  };

  page.stopTone = function () {
    if (audio.sounding) audio.sounding.stop();
    audio.sounding = null;
  };

  // The largest screen that fits the window with the rows under it, its
  // cells whole device pixels of 9 x 16 proportions, and its corner on a
  // device pixel: box lines and blocks then meet without seams at any zoom.
  function fitScreen() {
    const screen = byId('screen');
    const ratio = window.devicePixelRatio || 1;
    const below = byId('bar').offsetHeight + byId('touch').offsetHeight + 24;
    const width = document.documentElement.clientWidth - 16, height = window.innerHeight - below;
    const cellHeight = Math.max(8, Math.floor(Math.min(height / ROWS, width / COLUMNS * 16 / 9) * ratio));
    const cellWidth = Math.round(cellHeight * 9 / 16);
    const left = Math.max(0, Math.round((document.documentElement.clientWidth * ratio - COLUMNS * cellWidth) / 2));
    screen.style.setProperty('--ch', `${cellHeight / ratio}px`);
    screen.style.setProperty('--cw', `${cellWidth / ratio}px`);
    screen.style.setProperty('--left', `${left / ratio}px`);
    screen.style.setProperty('--top', `${Math.round(8 * ratio) / ratio}px`);
    drawCharacters(cellWidth, cellHeight, ratio);
    // A new zoom or screen changes the ratio without always resizing.
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', fitScreen, {once: true});
  }

  // --- Start-up -------------------------------------------------------------
  function setUp() {
    buildScreen();
    fitScreen();
    window.addEventListener('resize', fitScreen);
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('paste', onPaste);
    document.addEventListener('pointerdown', unlockAudio);
    const field = byId('input');
    field.addEventListener('input', onInput);
    byId('screen').addEventListener('pointerup', (e) => {
      if (e.pointerType === 'touch' && String(window.getSelection()) === '') field.focus({preventScroll: true});
    });
    byId('touch').addEventListener('click', (e) => {
      const name = e.target.dataset && e.target.dataset.key;
      if (BUTTON_KEYS[name]) deliver({bytes: BUTTON_KEYS[name]});
    });
    byId('restart').addEventListener('click', () => { unlockAudio(); restart(); });
    const mute = byId('mute');
    try {
      mute.checked = localStorage.getItem('pairohm-mute') === '1';
    } catch (error) { /* a page without storage starts with sound */ }
    audio.muted = mute.checked;
    mute.addEventListener('change', () => {
      audio.muted = mute.checked;
      if (audio.muted) page.silenceSounding();
      try {
        localStorage.setItem('pairohm-mute', mute.checked ? '1' : '0');
      } catch (error) { /* remembered for this visit only */ }
    });
  }

  // Muting stops what sounds now; the queue keeps its timing.
  page.silenceSounding = function () {
    for (const tone of tones.queue) {
      if (tone.oscillator) tone.oscillator.stop();
      tone.oscillator = null;
    }
    page.stopTone();
  };

  Module.pairohmPage = page;
  Module.onRuntimeInitialized = setUp;
  Module.onAbort = (what) => page.failed(String(what));
  window.addEventListener('error', (e) => page.failed(e.message));
  window.addEventListener('unhandledrejection', (e) => page.failed(String(e.reason)));

  // For tests and tools; nothing in the page uses these.
  window.pairohm = {
    // The glyphs and attributes as painted: read back from the cells' text
    // and classes, not from what the program handed over.
    cells() {
      return page.spans.map((span) => {
        const classes = span.className;
        const foreground = Number(/\bf(\d+)/.exec(classes)[1]), background = Number(/\bb(\d+)/.exec(classes)[1]);
        return [span.textContent, foreground | background << 4 | (/\bk\b/.test(classes) ? 0x80 : 0)];
      });
    },
    cursor() {
      const {row, column} = page.paintedCursor;
      return {row, column, visible: byId('cursor').style.display === 'block'};
    },
    ended() { return page.state === 'running' || page.state === 'loading' ? null : page.endedStatus; },
    tones() {
      const at = now();
      return tones.played.filter((tone) => tone.start <= at).map((tone) => [tone.frequency, tone.ticks]);
    },
  };
})();
