// Every key of a PC keyboard, alone and with Shift, Ctrl or Alt, pressed in
// the page at a value prompt and at a continue prompt, against the same
// keys as xterm sends them, read natively by the terminal's key decoder on
// the virtual terminal (pairohm_screen_steps' "bytes:" words); and a typed
// character that code page 437 lacks, in the page and in the terminal.
import {_keyDefinitions as KEYS} from 'puppeteer-core/lib/esm/puppeteer/common/USKeyboardLayout.js';
import {press, pressStep} from './browser.mjs';

// The keys of a PC keyboard by their places (puppeteer's names for them,
// its US layout giving each its key with and without Shift).
const PC_KEYBOARD = [
  // The cursor pad first: its keys with Ctrl and Alt are where the page
  // and the terminal once differed.
  'ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight', 'Insert', 'Home', 'PageUp', 'Delete', 'End', 'PageDown',
  // (Print Screen is left out: the system keeps it.)
  'Escape', ...Array.from({length: 12}, (_, i) => `F${i + 1}`), 'ScrollLock', 'Pause',
  'Backquote', ...'1234567890'.split('').map((d) => `Digit${d}`), 'Minus', 'Equal', 'Backspace',
  'Tab', ...'QWERTYUIOP'.split('').map((l) => `Key${l}`), 'BracketLeft', 'BracketRight', 'Backslash',
  'CapsLock', ...'ASDFGHJKL'.split('').map((l) => `Key${l}`), 'Semicolon', 'Quote', 'Enter',
  'ShiftLeft', ...'ZXCVBNM'.split('').map((l) => `Key${l}`), 'Comma', 'Period', 'Slash', 'ShiftRight',
  'ControlLeft', 'MetaLeft', 'AltLeft', 'Space', 'AltRight', 'MetaRight', 'ContextMenu', 'ControlRight',
  'NumLock', 'NumpadDivide', 'NumpadMultiply', 'NumpadSubtract', 'NumpadAdd', 'NumpadEnter', 'NumpadDecimal',
  ...'0123456789'.split('').map((d) => `Numpad${d}`),
];
const MODIFIER_KEYS = new Set(['ShiftLeft', 'ShiftRight', 'ControlLeft', 'ControlRight', 'AltLeft', 'AltRight',
                               'MetaLeft', 'MetaRight']);
const MODIFIERS = [null, 'Shift', 'Control', 'Alt'];

// What xterm sends for a key (its `key` as the browser names it) with a
// modifier, in its default settings with Alt sending ESC in front; '' for a
// key it sends nothing for. Its modifier parameter is 1 + Shift 1, Alt 2,
// Ctrl 4.
const ESC = '\x1b', CSI = '\x1b[';
const CURSOR_FINALS = {ArrowUp: 'A', ArrowDown: 'B', ArrowRight: 'C', ArrowLeft: 'D', Home: 'H', End: 'F'};
const NUMBERED = {Insert: 2, Delete: 3, PageUp: 5, PageDown: 6, F5: 15, F6: 17, F7: 18, F8: 19, F9: 20, F10: 21,
                  F11: 23, F12: 24};
const SS3_FUNCTION = {F1: 'P', F2: 'Q', F3: 'R', F4: 'S'};
function xtermBytes(key, modifier) {
  const parameter = 1 + ({Shift: 1, Alt: 2, Control: 4}[modifier] || 0);
  if (SS3_FUNCTION[key]) return parameter === 1 ? `${ESC}O${SS3_FUNCTION[key]}` : `${CSI}1;${parameter}${SS3_FUNCTION[key]}`;
  if (CURSOR_FINALS[key]) return parameter === 1 ? CSI + CURSOR_FINALS[key] : `${CSI}1;${parameter}${CURSOR_FINALS[key]}`;
  if (NUMBERED[key]) return parameter === 1 ? `${CSI}${NUMBERED[key]}~` : `${CSI}${NUMBERED[key]};${parameter}~`;
  const alt = modifier === 'Alt' ? ESC : '';
  switch (key) {
    case 'Enter': return alt + '\r';
    case 'Backspace': return alt + (modifier === 'Control' ? '\b' : '\x7f');
    case 'Tab': return modifier === 'Shift' ? `${CSI}Z` : alt + '\t';
    case 'Escape': return alt + ESC;
  }
  if ([...key].length !== 1) return '';  // CapsLock, Pause, Clear, ...: nothing
  // Ctrl with a character stays the browser's in the page (Ctrl+V pastes,
  // Ctrl+P prints, Ctrl+F finds): the page's choice, where a terminal
  // would type the control character.
  if (modifier === 'Control') return '';
  // Alt+[ is ESC [, the start of a sequence, and Alt+] is ESC ], the start
  // of a control string: the decoder cannot tell them from those and drops
  // them. The page, which can tell, types the character, as Alt with any
  // other character that is no letter or digit types it.
  if (modifier === 'Alt' && (key === '[' || key === ']')) return key;
  return alt + key;
}

const hex = (bytes) => Buffer.from(bytes, 'utf8').toString('hex');

// One press of the page and its native counterpart.
function entry(place, modifier) {
  const definition = KEYS[place];
  const key = modifier === 'Shift' && definition.shiftKey ? definition.shiftKey : definition.key;
  const bytes = xtermBytes(key, modifier);
  return {name: `${modifier ? `${modifier}+` : ''}${place}`, press: {key: place, modifier}, native: bytes ? `bytes:${hex(bytes)}` : ''};
}

// Every key with every modifier, but those `leaving` names, which leave the
// prompt (they come last, by themselves), and the break key (Ctrl+Pause,
// Ctrl+C), which has cases of its own.
function everyKey(leaving) {
  const entries = [];
  for (const place of PC_KEYBOARD) {
    for (const modifier of MODIFIER_KEYS.has(place) ? [null] : MODIFIERS) {
      if (modifier === 'Control' && (place === 'Pause' || place === 'KeyC')) continue;
      // Ctrl+. is the page's own key, which moves the focus to its controls
      // (the PC gives no key for it); it has cases of its own.
      if (modifier === 'Control' && place === 'Period') continue;
      if (leaving.some((name) => name === place)) continue;
      entries.push(entry(place, modifier));
    }
  }
  return entries;
}

// Waits until the page has handled a key and painted what followed: a key
// that changes nothing must be seen to change nothing.
const settled = (tab) => tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
  requestAnimationFrame(resolve);
})));

// Firefox's driver (WebDriver BiDi) presses SPACE as its character and
// knows no lock keys, no menu key and no keypad Enter.
const NOT_IN_BIDI = new Set(['CapsLock', 'NumLock', 'ScrollLock', 'ContextMenu', 'NumpadEnter']);
// It also presses some keys named by their places as other characters (the
// Quote key as its shifted '"'), so a key that types a character is pressed
// as the character the layout gives it.
function forDriver(tab, entries) {
  if (tab.browser().protocol === 'cdp') return entries;
  const asCharacter = ({key, modifier}) => {
    const definition = KEYS[key];
    // Shift with a key that has no shifted character of its own (the
    // keypad's) stays the key: the driver would shift its character.
    if (key === 'Space') return ' ';
    if (modifier === 'Shift' && !definition.shiftKey) return key;
    const character = modifier === 'Shift' ? definition.shiftKey : definition.key;
    return [...character].length === 1 ? character : key;
  };
  return entries.filter((e) => !NOT_IN_BIDI.has(e.press.key))
      .map((e) => ({...e, press: {...e.press, key: asCharacter(e.press)}}));
}

export function keyCases({nativeScreens, expectScreen, toTheFirstPrompt}) {
  async function compare(c, before, all) {
    const entries = forDriver(c.tab, all);
    const expected = nativeScreens([...before, ...entries.map((e) => e.native)]);
    for (const step of before) await pressStep(c.tab, step);
    await expectScreen(c.tab, expected[before.length - 1], 'before the keys');
    for (let i = 0; i < entries.length; ++i) {
      await press(c.tab, entries[i].press);
      await settled(c.tab);
      await expectScreen(c.tab, expected[before.length + i], `after ${entries[i].name} (native ${entries[i].native || 'nothing'})`);
    }
  }
  const f10s = MODIFIERS.map((modifier) => entry('F10', modifier));
  return [
    ['every key of a PC keyboard with each modifier at a value prompt is the terminal\'s key', async (c) => {
      // F10 with any modifier is taken by the trap: the line goes on, and
      // the Enter after it ends the run.
      await compare(c, toTheFirstPrompt, [...everyKey(['F10']), ...f10s, entry('Enter', null)]);
    }],
    ['every key of a PC keyboard with each modifier at a continue prompt is the terminal\'s key', async (c) => {
      // SPACE continues (with Shift or Alt too) and ESC ends: last.
      const leaving = [...MODIFIERS.map((modifier) => entry('Space', modifier)), entry('Escape', null)];
      await compare(c, [...toTheFirstPrompt, '1000 Enter 5 Enter 1 Enter 1 Enter'],
                    [...everyKey(['Space', 'Escape', 'F10']), ...leaving]);
    }],
    ['a typed character that code page 437 lacks stands as ■ and is refused, as in the terminal', async (c) => {
      const steps = [...toTheFirstPrompt, '−5', 'Enter', '–5€5', 'Enter'];
      const expected = nativeScreens(steps);
      for (const step of toTheFirstPrompt) await pressStep(c.tab, step);
      // Keys the browser names by their characters, as a layout with a
      // minus sign or a euro key types them (Chromium's protocol names any
      // key; WebDriver BiDi presses any character).
      const session = c.tab.browser().protocol === 'cdp' ? await c.tab.createCDPSession() : null;
      const typeKey = async (character) => {
        if (!session) return c.tab.keyboard.press(character);
        await session.send('Input.dispatchKeyEvent', {type: 'keyDown', key: character, text: character});
        await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: character});
      };
      for (const character of '−5') await typeKey(character);
      await expectScreen(c.tab, expected[3], 'after −5');
      await pressStep(c.tab, 'Enter');
      await expectScreen(c.tab, expected[4], 'after Enter: asked again');
      // The on-screen keyboard's text, committed into the field as a
      // keyboard commits it.
      await c.tab.evaluate(() => {
        const field = document.getElementById('input');
        field.value += '–5€5';
        field.dispatchEvent(new InputEvent('input', {inputType: 'insertText', data: '–5€5', bubbles: true}));
      });
      await expectScreen(c.tab, expected[5], 'after –5€5 from the on-screen keyboard');
      await pressStep(c.tab, 'Enter');
      await expectScreen(c.tab, expected[6], 'after Enter');
      if (session) await session.detach();
    }],
  ];
}
