// The page in headless Chromium, driven with real key events, against the
// same keys run natively on the virtual terminal (pairohm_screen_steps):
// after every step the page must show the native screen cell for cell,
// attribute for attribute, with the cursor where and as the native one is,
// the same end and the same tones.
//
//   node web_test.mjs PAGE SCREEN_STEPS [PART-OF-A-CASE-NAME]
//
// Prints one line per case and a summary; exits non-zero on any failure.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import {browserName, openBrowser, openPage, press, pressesOf, pressStep, screenOf} from './browser.mjs';
import {deviceCases} from './device_cases.mjs';
import {errorCases} from './error_cases.mjs';
import {keyCases} from './key_cases.mjs';
import * as access from './access_cases.mjs';
import * as idle from './idle_cases.mjs';

const [pageFile, screenSteps, only = ''] = process.argv.slice(2);
if (!pageFile || !screenSteps) {
  console.error('usage: node web_test.mjs PAGE SCREEN_STEPS [PART-OF-A-CASE-NAME]');
  process.exit(2);
}

// Ctrl+C (with nothing selected) is the break key as Ctrl+Break is.
const nativeStep = (step) => step.replace(/\bCtrlC\b/g, 'Break');

// The native screens after each step of a script.
function nativeScreens(steps) {
  const output = execFileSync(screenSteps, {input: steps.map(nativeStep).join('\n') + '\n', encoding: 'utf8',
                                             maxBuffer: 1 << 28});
  return output.trim().split('\n').map((line) => JSON.parse(line));
}

const row = (cells, r) => cells.slice(r * 80, r * 80 + 80);
const rowText = (cells, r) => row(cells, r).map((c) => c[0]).join('');

// What differs between the page's screen and the native one, or ''.
function difference(shown, expected) {
  const lines = [];
  for (let r = 0; r < 25; ++r) {
    const a = row(shown.cells, r), b = row(expected.cells, r);
    const column = a.findIndex((cell, i) => cell[0] !== b[i][0] || cell[1] !== b[i][1]);
    if (column < 0) continue;
    lines.push(`row ${r + 1}, from column ${column + 1}:`,
               `  page:   "${rowText(shown.cells, r)}" attribute ${a[column][1]}`,
               `  native: "${rowText(expected.cells, r)}" attribute ${b[column][1]}`);
  }
  const c = shown.cursor, e = expected.cursor;
  if (c.row !== e.row || c.column !== e.column || c.visible !== e.visible) {
    lines.push(`cursor: page ${JSON.stringify(c)}, native ${JSON.stringify(e)}`);
  }
  if ((shown.ended !== null) !== expected.ended) lines.push(`ended: page ${shown.ended}, native ${expected.ended}`);
  if (shown.ended !== null && shown.ended !== 0) lines.push(`exit status ${shown.ended}, not 0`);
  const frequencies = shown.tones.map((t) => t[0]);
  if (JSON.stringify(frequencies) !== JSON.stringify(expected.tones)) {
    lines.push(`tones: page ${JSON.stringify(shown.tones)}, native frequencies ${JSON.stringify(expected.tones)}`);
  }
  return lines.join('\n');
}

// Waits until the page shows the expected screen; fails with the difference.
async function expectScreen(tab, expected, what) {
  const deadline = Date.now() + 5000;
  let shown, diff;
  do {
    shown = await screenOf(tab);
    diff = difference(shown, expected);
    if (!diff) return shown;
    await new Promise((resolve) => setTimeout(resolve, 20));
  } while (Date.now() < deadline);
  assert.fail(`${what}: the page's screen is not the native one\n${diff}`);
}

// Plays a script step by step, comparing after each step.
async function play(context, steps) {
  const expected = nativeScreens(steps);
  let shown;
  for (let i = 0; i < steps.length; ++i) {
    await pressStep(context.tab, steps[i]);
    shown = await expectScreen(context.tab, expected[i], `after step ${i + 1} "${steps[i]}"`);
  }
  return {shown, expected: expected[expected.length - 1]};
}

const paste = (tab, text) => tab.evaluate((t) => {
  const data = new DataTransfer();
  data.setData('text/plain', t);
  const event = new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true});
  // Firefox empties a made event's clipboard data; the data is given as it is.
  Object.defineProperty(event, 'clipboardData', {value: data});
  document.dispatchEvent(event);
}, text);

const everyToneIsOneTickAt3000 = (shown) => {
  for (const tone of shown.tones) assert.deepEqual(tone, [3000, 1], 'a tone of the program');
};

const toTheFirstPrompt = ['', 'Space', 'Space'];

const cases = [
  ...keyCases({nativeScreens, expectScreen, toTheFirstPrompt}),
  ...errorCases({nativeScreens, expectScreen, pageFile}),
  ['a whole cycle: bad entries, an edit, both passes, the about screen, a second request, F10', async (c) => {
    const {shown} = await play(c, ['', 'F10', 'Space', '0.4 Enter', '12 BSpace 34 Enter', '1 Enter 1 Enter 1 Enter',
                                   'Space', 'Space', 'Space 1234 Enter 1 Enter 1 Enter 1 Enter', 'Space', 'F10']);
    assert.equal(shown.tones.length, 6, 'a tone before each of the six continue prompts');
    everyToneIsOneTickAt3000(shown);
  }],
  ['the PC palette on a result page, cell for cell', async (c) => {
    await play(c, [...toTheFirstPrompt, '1000 Enter 5 Enter 1 Enter 1 Enter']);
    const wrong = await c.tab.evaluate((palette) => {
      const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
      const spans = [...document.querySelectorAll('#screen .r > span')];
      return window.pairohm.cells().flatMap(([, attribute], i) => {
        const style = getComputedStyle(spans[i]);
        const fails = [];
        if (style.backgroundColor !== rgb(palette[attribute >> 4 & 7])) fails.push(`${i}: ${style.backgroundColor}`);
        if (!(attribute & 0x80) && style.color !== rgb(palette[attribute & 15])) fails.push(`${i}: ${style.color}`);
        return fails;
      });
    }, ['#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA', '#555555',
        '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF']);
    assert.deepEqual(wrong, [], 'cells not in the colours of their attribute');
  }],
  ['full pages of 1000 Ω, page after page, ESC ends', async (c) => {
    await play(c, ['', 'Space', 'Space 1000 Enter 5 Enter 1 Enter 1 Enter', 'Space', 'Space', 'Space', 'Escape']);
  }],
  ['bad entries are asked again', async (c) => {
    await play(c, [...toTheFirstPrompt, 'abc Enter', 'Enter', '16400001 Enter', '1E39 Enter', '-3 Enter',
                   '2.5 Enter', '99 Enter', '0.05 Enter', '1 Enter', 'Left 0.3 Enter', '5 Enter']);
  }],
  ['low and high ends of the range', async (c) => {
    await play(c, [...toTheFirstPrompt, '0.5 Enter 0.1 Enter 0.25 Enter 0.25 Enter', 'Space', 'Space',
                   'Space 16400000 Enter 5 Enter 5 Enter 5 Enter', 'Space', 'Space']);
  }],
  ...['F10', 'S-F10', 'C-F10', 'M-F10'].map((form) => [`${form} at a prompt clears the screen and ends`, async (c) => {
    await play(c, [...toTheFirstPrompt, '134 Enter 1 Enter 1 Enter 1 Enter', form]);
  }]),
  ['F10 at the about prompt ends', async (c) => { await play(c, ['', 'Space', 'F10']); }],
  ['F10 while a value is typed ends only after Enter', async (c) => {
    await play(c, [...toTheFirstPrompt, '12 F10', '3', 'Enter']);
  }],
  ['ESC at the about prompt ends; ESC while typing clears the line', async (c) => {
    await play(c, [...toTheFirstPrompt, '123', 'Escape', '7 Enter', 'Escape']);
  }],
  ['the break key at a prompt ends with the next key and leaves the screen', async (c) => {
    await play(c, [...toTheFirstPrompt, '134 Enter 1 Enter 1 Enter 1 Enter', 'Break', 'Space']);
  }],
  ['the break key while a value is typed', async (c) => { await play(c, [...toTheFirstPrompt, '12', 'Break']); }],
  ['Ctrl+C with nothing selected is the break key', async (c) => {
    await play(c, ['', 'Space', 'CtrlC', 'Space']);
  }],
  ['type-ahead: a whole request typed at once waits in the queue in order', async (c) => {
    const steps = ['Space Space 134 Enter 1 Enter 1 Enter 1 Enter Space'];
    const [expected] = nativeScreens(steps);
    // Every press is sent without waiting for the page to take the one before.
    await Promise.all(pressesOf(steps[0]).map((p) => press(c.tab, p)));
    const shown = await expectScreen(c.tab, expected, 'after the burst');
    assert.equal(shown.tones.length, 3, 'the about screen and two pages');
  }],
  ['the end, then a new run from the title screen on a key and on the button', async (c) => {
    const [title, about] = nativeScreens(['', 'Space']);
    await play(c, ['', 'Space', 'Escape']);
    assert.equal(await c.tab.evaluate(() => window.pairohm.ended()), 0);
    await pressStep(c.tab, 'a');  // the key that starts again is not typed into the new run
    await expectScreen(c.tab, {...title, tones: [3000]}, 'after a key at the end');
    await pressStep(c.tab, 'Space');
    await expectScreen(c.tab, {...about, tones: [3000, 3000]}, 'the about screen of the new run');
    await pressStep(c.tab, 'F10');
    await c.tab.waitForFunction(() => window.pairohm.ended() === 0);
    await c.tab.click('#restart');
    await expectScreen(c.tab, {...title, tones: [3000, 3000]}, 'after the button');
  }],
  ['a paste is typed: a new line is Enter, a pasted ← or − is no key and stands as ■, as in the terminal', async (c) => {
    const expected = nativeScreens([...toTheFirstPrompt, '1←3◘4− Enter 1']);
    for (const step of toTheFirstPrompt) await pressStep(c.tab, step);
    await paste(c.tab, '1\u21903\u25d84\u2212\n1');
    await expectScreen(c.tab, expected[expected.length - 1], 'after the paste');
  }],
  ['a 1 MiB paste keeps memory flat and the page answers within a second', async (c) => {
    // The queue keeps the first 256 keys: 254 Backspaces, 5 and Enter enter
    // the first value; the rest of the mebibyte is dropped.
    const kept = '\b'.repeat(254) + '5\n';
    const steps = [...toTheFirstPrompt, 'BSpace '.repeat(254) + '5 Enter', '2'];
    const expected = nativeScreens(steps);
    for (const step of toTheFirstPrompt) await pressStep(c.tab, step);
    const heap = async () => {
      await c.tab.evaluate(() => window.gc && window.gc());
      return (await c.tab.metrics()).JSHeapUsedSize;
    };
    const wasmBytes = () => c.tab.evaluate(() => HEAPU8.buffer.byteLength);
    const [heapBefore, wasmBefore] = [await heap(), await wasmBytes()];
    const started = Date.now();
    await c.tab.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text + '1'.repeat((1 << 20) - text.length));
      document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    }, kept);
    await expectScreen(c.tab, expected[3], 'after the paste');
    await pressStep(c.tab, '2');
    await expectScreen(c.tab, expected[4], 'a key after the paste');
    const answered = Date.now() - started;
    assert.ok(answered < 1000, `the page answered ${answered} ms after the paste`);
    const [heapAfter, wasmAfter] = [await heap(), await wasmBytes()];
    assert.equal(wasmAfter, wasmBefore, 'the program\'s memory');
    assert.ok(heapAfter - heapBefore < 4 << 20, `the script heap grew by ${heapAfter - heapBefore} bytes`);
  }, {chromiumOnly: 'the DevTools protocol\'s heap metrics'}],
  ['touch: the buttons under the screen and the on-screen keyboard\'s input are keys', async (c) => {
    const expected = nativeScreens(['', 'Space', 'Space', '5 BSpace 7 Enter', 'F10 Enter']);
    const button = (name) => c.tab.evaluate((n) => document.querySelector(`#touch [data-key=${n}]`).click(), name);
    // What an on-screen keyboard sends into the hidden field it types in.
    const typed = (inputType, data = null) => c.tab.evaluate((t, d) => {
      const field = document.getElementById('input');
      if (d) field.value = d;
      field.dispatchEvent(new InputEvent('input', {inputType: t, data: d, bubbles: true}));
    }, inputType, data);
    await button('space');
    await expectScreen(c.tab, expected[1], 'SPACE');
    await button('space');
    await expectScreen(c.tab, expected[2], 'SPACE again');
    await typed('insertText', '5');
    await typed('deleteContentBackward');
    await typed('insertText', '7');
    await button('enter');
    await expectScreen(c.tab, expected[3], 'typed on the screen keyboard');
    await button('f10');
    await button('enter');
    await expectScreen(c.tab, expected[4], 'F10 while a value is typed, then Enter');
  }],
  ['tones: square waves at the PC timer\'s pitch, a tick long, one after another, the queue full and waited on',
   async (c) => {
     // Every oscillator the page starts, with its times on the audio clock.
     const recording = () => {
       window.oscillators = [];
       const create = AudioContext.prototype.createOscillator;
       AudioContext.prototype.createOscillator = function () {
         const oscillator = create.call(this);
         const entry = {type: null, frequency: null, start: null, stop: null};
         window.oscillators.push(entry);
         const [start, stop] = [oscillator.start, oscillator.stop];
         oscillator.start = (when) => {
           Object.assign(entry, {type: oscillator.type, frequency: oscillator.frequency.value, start: when});
           start.call(oscillator, when);
         };
         oscillator.stop = (when) => {
           entry.stop = when;
           stop.call(oscillator, when);
         };
         return oscillator;
       };
     };
     await c.close();
     const heard = await openPage(c.tab.browser(), pageFile, undefined, recording);
     try {
       // Ten requests of several pages each at once: many more tones than
       // the queue holds, so that the program waits for room for a while.
       const request = '1000\n5\n1\n1\n' + ' '.repeat(6);
       const steps = ['', 'Space', 'Space', ('1000 Enter 5 Enter 1 Enter 1 Enter ' + 'Space '.repeat(6)).repeat(10)];
       const expected = nativeScreens(steps);
       await pressStep(heard.tab, '');
       await pressStep(heard.tab, 'Space');
       await pressStep(heard.tab, 'Space');
       await paste(heard.tab, request.repeat(10));
       assert.ok(expected[3].tones.length > 32, `${expected[3].tones.length} tones`);
       // The program now waits for room: 32 tones wait behind the one that sounds.
       const waiting = await heard.tab.evaluate(() => Module.pairohmPage.tonesWaiting());
       assert.ok(waiting === 32 || waiting === 31, `${waiting} tones waiting right after the paste`);
       const deadline = Date.now() + 10000;
       while (difference(await screenOf(heard.tab), expected[3]) && Date.now() < deadline) {
         await new Promise((resolve) => setTimeout(resolve, 50));
       }
       const shown = await expectScreen(heard.tab, expected[3], 'after ten requests at once');
       everyToneIsOneTickAt3000(shown);
       const oscillators = await heard.tab.evaluate(() => window.oscillators);
       assert.equal(oscillators.length, expected[3].tones.length, 'one oscillator a tone');
       const tick = 65536 / 1193182;
       oscillators.forEach((o, i) => {
         assert.equal(o.type, 'square');
         assert.ok(Math.abs(o.frequency - 1193182 / 397) < 1e-3, `pitch ${o.frequency}`);
         assert.ok(Math.abs(o.stop - o.start - tick) < 2e-3, `tone ${i} lasts ${o.stop - o.start} s`);
         if (i > 0) assert.ok(o.start >= oscillators[i - 1].stop - 2e-3, `tone ${i} starts before the one before ends`);
       });
     } finally {
       await heard.close();
     }
   }, {chromiumOnly: 'a running AudioContext, which headless Firefox without a sound device (as here) never starts'}],
  ['result lines can be selected and copied; Ctrl+C then copies and does not end', async (c) => {
    const steps = [...toTheFirstPrompt, '1234 Enter 1 Enter 1 Enter 1 Enter'];
    const {expected} = await play(c, steps);
    const selected = await c.tab.evaluate(() => {
      const rows = document.querySelectorAll('#screen .r');
      const range = document.createRange();
      range.setStartBefore(rows[7]);
      range.setEndAfter(rows[8]);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      window.copied = 0;
      document.addEventListener('copy', () => ++window.copied);
      return String(getSelection());
    });
    assert.deepEqual(selected.split('\n').filter(Boolean).map((line) => line.trimEnd()),
                     [rowText(expected.cells, 7).trimEnd(), rowText(expected.cells, 8).trimEnd()]);
    await c.tab.keyboard.down('Control');
    await c.tab.keyboard.press('c', {commands: ['Copy']});
    await c.tab.keyboard.up('Control');
    assert.equal(await c.tab.evaluate(() => window.copied), 1, 'copy events');
    await new Promise((resolve) => setTimeout(resolve, 100));
    await expectScreen(c.tab, expected, 'after Ctrl+C with a selection');
    await pressStep(c.tab, 'Space');
    await expectScreen(c.tab, nativeScreens([...steps, 'Space']).at(-1), 'the next page: the run goes on');
  }],
  ['at a prompt the page runs no script: the cursor blinks by the page\'s styles', async (c) => {
    // Every timer and frame callback of the page is counted.
    const counting = () => {
      window.callbacksRun = 0;
      for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
        const original = window[name];
        window[name] = (callback, ...rest) => original((...a) => {
          ++window.callbacksRun;
          return callback(...a);
        }, ...rest);
      }
    };
    await c.close();
    const counted = await openPage(c.tab.browser(), pageFile, undefined, counting);
    try {
      await play(counted, [...toTheFirstPrompt, '12']);
      const scriptSeconds = async () => (await counted.tab.metrics()).ScriptDuration;
      const [before, callbacksBefore] = [await scriptSeconds(), await counted.tab.evaluate(() => window.callbacksRun)];
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const ran = (await scriptSeconds()) - before;
      const callbacks = (await counted.tab.evaluate(() => window.callbacksRun)) - callbacksBefore;
      assert.equal(callbacks, 0, 'timer and frame callbacks in a second at a prompt');
      // What remains is the measuring itself.
      assert.ok(ran < 0.005, `the page ran script for ${(ran * 1000).toFixed(1)} ms in a second at a prompt`);
    } finally {
      await counted.close();
    }
  }, {chromiumOnly: 'the DevTools protocol\'s script-time metrics'}],
  ['an internal error shows its message under the screen', async (c) => {
    await play(c, ['', 'Space']);
    await c.tab.evaluate(() => setTimeout(() => abort('planted fault'), 0));
    await c.tab.waitForFunction(() => window.pairohm.ended() !== null);
    const status = await c.tab.$eval('#status', (element) => element.textContent);
    assert.match(status, /internal error.*planted fault/);
    c.errors.length = 0;  // the planted fault itself
  }],
  ['the mute switch is remembered by the page', async (c) => {
    await c.tab.click('#mute');
    await c.tab.reload({waitUntil: 'load'});
    assert.equal(await c.tab.$eval('#mute', (box) => box.checked), true);
    await c.tab.click('#mute');
    await c.tab.reload({waitUntil: 'load'});
    assert.equal(await c.tab.$eval('#mute', (box) => box.checked), false);
  }],
  ['served by a static web server, the page works as from disk', async (c) => {
    const server = http.createServer((request, response) => {
      response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      response.end(fs.readFileSync(pageFile));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    await c.close();
    try {
      const served = await openPage(c.tab.browser(), `http://127.0.0.1:${server.address().port}/pairohm.html`);
      await play(served, ['', 'Space', 'Space 134 Enter 1 Enter 1 Enter 1 Enter']);
      assert.deepEqual(served.requests.filter((url) => !url.startsWith('data:')), [], 'requests of the page');
      await served.close();
    } finally {
      server.close();
    }
  }],
  ...deviceCases({pageFile, nativeScreens, expectScreen}),
];

cases.push(...idle.cases({pageFile, play, nativeScreens, expectScreen, toTheFirstPrompt}));
cases.push(...access.cases({play, nativeScreens, expectScreen, rowText, toTheFirstPrompt}));

const {browser, close} = await openBrowser();
let failed = 0, skipped = 0;
const chosen = cases.filter(([name]) => name.includes(only));
const started = Date.now();
try {
  for (const [name, run, {chromiumOnly} = {}] of chosen) {
    // A case that needs what only Chromium has says so and is skipped.
    if (chromiumOnly && browserName !== 'chromium') {
      ++skipped;
      console.log(`skipped ${name}\n        in ${browserName}: it needs ${chromiumOnly}`);
      continue;
    }
    let context = null;
    try {
      context = await openPage(browser, pageFile);
      await run(context);
      assert.deepEqual(context.requests.filter((url) => !url.startsWith('data:')), [], 'requests of the page');
      assert.deepEqual(context.errors, [], 'script errors');
      console.log(`ok      ${name}`);
    } catch (error) {
      ++failed;
      console.log(`FAILED  ${name}\n${error.message}`);
    } finally {
      if (context) await context.close();
    }
  }
} finally {
  await close();
}
console.log(`web tests: ${chosen.length - failed - skipped} passed, ${failed} failed, ${skipped} skipped in ${browserName} ` +
            `(${Math.round((Date.now() - started) / 1000)} s)`);
process.exit(failed ? 1 : 0);
