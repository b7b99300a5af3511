// The page at rest: while the program waits at a prompt, the cursor and any
// blinking text blink on the browser's compositor (no script, no style
// recalculation, no layout), and the audio context sleeps once the tones
// have played. The browser's own counters are read (Chromium's Performance
// domain) over a few seconds at a value prompt and at a continue prompt;
// Firefox has no such counters, and there what animates is checked instead.
import assert from 'node:assert/strict';
import {openPage, pressStep} from './browser.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every audio context the page makes, and every state it has been in.
function recordAudioContexts() {
  window.audioContexts = [];
  window.audioStatesSeen = [];
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...options) {
      super(...options);
      window.audioContexts.push(this);
      this.addEventListener('statechange', () => window.audioStatesSeen.push(this.state));
    }
  };
}

const audioStates = (tab) => tab.evaluate(() => window.audioContexts.map((context) => context.state));

// What the page's main thread did over `ms` milliseconds of rest.
async function countersAtRest(tab, ms) {
  const before = await tab.metrics();
  await sleep(ms);
  const after = await tab.metrics();
  return {
    recalculations: after.RecalcStyleCount - before.RecalcStyleCount,
    layouts: after.LayoutCount - before.LayoutCount,
    scriptMs: Math.round((after.ScriptDuration - before.ScriptDuration) * 1e4) / 10,
    taskMs: Math.round((after.TaskDuration - before.TaskDuration) * 1e4) / 10,
  };
}

// The properties the page's running animations change.
const animatedProperties = (tab) => tab.evaluate(() => [...new Set(document.getAnimations().flatMap(
  (animation) => animation.effect.getKeyframes().flatMap((frame) => Object.keys(frame))))]
  .filter((name) => !['offset', 'computedOffset', 'easing', 'composite'].includes(name)).sort());

// Nothing at rest but the measuring itself (two calls of the protocol), and
// nothing animated but opacity, which compositors animate by themselves.
async function assertAtRest(tab, where) {
  const animated = await animatedProperties(tab);
  assert.deepEqual(animated.filter((name) => name !== 'opacity'), [], `what animates at rest, ${where}`);
  if (tab.browser().protocol !== 'cdp') return;
  const counters = await countersAtRest(tab, 3000);
  const shown = `${where}: ${JSON.stringify(counters)} in 3 s`;
  if (process.env.PAIROHM_IDLE_COUNTERS) console.log(`        ${shown}`);
  assert.ok(counters.recalculations <= 1, `style recalculations at rest, ${shown}`);
  assert.ok(counters.layouts <= 1, `layouts at rest, ${shown}`);
  assert.ok(counters.scriptMs < 5, `script at rest, ${shown}`);
  // The main thread's task time is shown, not judged: it is a time, which a
  // loaded machine stretches (56 ms in 3 s seen on two busy cores, 2 ms
  // otherwise); the counts above say whether the page works at rest.
}

// A screen of blank cells with the pass's blinking status on row 24, as the
// program shows it while a pass runs: "▓▓▓▓" in light grey, blinking; the
// cursor where it is.
export const showBlinkingStatus = (tab) => tab.evaluate(() => {
  const status = 'ITERATING PARALLEL RESISTORS....';
  const cells = new Uint8Array(80 * 25 * 2);
  for (let i = 0; i < 80 * 25; ++i) {
    cells[2 * i] = 32;
    cells[2 * i + 1] = 0x07;
  }
  for (let column = 0; column < 80; ++column) {
    const i = 23 * 80 + column;
    const blinking = column >= status.length && column < status.length + 4;
    cells[2 * i] = blinking ? 0xB2 : column < status.length ? status.charCodeAt(column) : 32;
    cells[2 * i + 1] = blinking ? 0x87 : 0x07;
  }
  const cursor = window.pairohm.cursor();
  PairohmScreen.show(cells, cursor.row, cursor.column, cursor.visible);
});

export function cases({pageFile, play, nativeScreens, expectScreen, toTheFirstPrompt}) {
  return [
    ['at rest at a value prompt and at a continue prompt: no style, layout or script; the audio asleep', async (c) => {
      await c.close();
      const quiet = await openPage(c.tab.browser(), pageFile, undefined, recordAudioContexts);
      try {
        const atValue = [...toTheFirstPrompt, '12'];
        await play(quiet, atValue);
        await assertAtRest(quiet.tab, 'a value prompt, the cursor blinking');
        await showBlinkingStatus(quiet.tab);
        await quiet.tab.waitForFunction(() => window.pairohm.cells()[23 * 80 + 32][1] === 0x87);
        await assertAtRest(quiet.tab, 'a value prompt, the cursor and four cells blinking');
        // Two pages with a tone before each prompt; then nothing is queued.
        const toPages = [...atValue, 'BSpace BSpace 1000 Enter 5 Enter 1 Enter 1 Enter', 'Space'];
        await pressStep(quiet.tab, toPages.at(-2));
        await pressStep(quiet.tab, toPages.at(-1));
        await expectScreen(quiet.tab, nativeScreens(toPages).at(-1), 'the second page');
        assert.ok((await quiet.tab.evaluate(() => window.pairohm.tones().length)) >= 3, 'tones played');
        await quiet.tab.waitForFunction(() => window.audioContexts.every((context) => context.state === 'suspended'),
                                        {polling: 50, timeout: 3000})
          .catch(async () => assert.fail(`the audio context after the tones: ${await audioStates(quiet.tab)}`));
        await assertAtRest(quiet.tab, 'a continue prompt after tones');
        assert.deepEqual(await audioStates(quiet.tab), ['suspended'], 'the audio context at rest');
        // The next tone wakes it, and it sleeps again after. (Headless
        // Firefox never lets an audio context run, the page's before these
        // changes neither.)
        if (quiet.tab.browser().protocol !== 'cdp') return;
        await quiet.tab.evaluate(() => { window.audioStatesSeen = []; });
        await pressStep(quiet.tab, 'Space');
        await quiet.tab.waitForFunction(() => window.audioStatesSeen.join() === 'running,suspended',
                                        {polling: 50, timeout: 3000})
          .catch(async () => assert.fail(`states for the next tone: ${await quiet.tab.evaluate(() => window.audioStatesSeen)}`));
      } finally {
        await quiet.close();
      }
    }],
  ];
}
