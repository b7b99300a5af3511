// Which errors end the run and what the page then says: the program's own
// failures (an abort, an error in the page's own script) end it with a
// sentence; any other script's errors are left to the browser and the
// program goes on; a browser without WebAssembly is told so; the test hooks
// never throw, not even before the first paint.
import assert from 'node:assert/strict';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {openPage, pressStep} from './browser.mjs';

const statusOf = (tab) => tab.$eval('#status', (element) => element.textContent);

export function errorCases({nativeScreens, expectScreen, pageFile}) {
  return [
    ['errors of other scripts are left to the browser: the run goes on and keys still work', async (c) => {
      const expected = nativeScreens(['', 'Space', 'Space']);
      await pressStep(c.tab, '');
      await pressStep(c.tab, 'Space');
      await expectScreen(c.tab, expected[1], 'the about screen');
      // A tool's timer, a rejected promise, an inline script added to the
      // page and a script from elsewhere: none of them the program's.
      await c.tab.evaluate(() => {
        setTimeout(() => { throw new Error('a tool\'s timer'); }, 0);
        Promise.reject(new Error('a tool\'s promise'));
      });
      await c.tab.addScriptTag({content: 'throw new Error("an added script");'});
      await c.tab.addScriptTag({url: 'data:text/javascript,throw%20new%20Error(%22a%20script%20from%20elsewhere%22)'});
      await c.tab.evaluate(() => new Promise((resolve) => setTimeout(resolve, 100)));
      assert.equal(await statusOf(c.tab), '', 'the status line');
      assert.equal(await c.tab.evaluate(() => window.pairohm.ended()), null, 'the run has not ended');
      await pressStep(c.tab, 'Space');
      await expectScreen(c.tab, expected[2], 'SPACE after the errors');
      assert.equal(c.errors.length, 4, `the browser saw the errors: ${c.errors.join('; ')}`);
      c.errors.length = 0;
    }],
    ['an abort ends the run with a sentence: no doubled full stop, no build hint', async (c) => {
      await pressStep(c.tab, '');
      await c.tab.evaluate(() => setTimeout(() => abort('planted fault'), 0));
      await c.tab.waitForFunction(() => window.pairohm.ended() !== null);
      assert.equal(await statusOf(c.tab),
                   'PAIROHM stopped with an internal error: planted fault. Reload the page to start again.');
      assert.equal(await c.tab.evaluate(() => window.pairohm.ended()), 1);
      c.errors.length = 0;  // the planted fault itself
    }],
    ['an error thrown in the page\'s own script ends the run with its message', async (c) => {
      await pressStep(c.tab, '');
      // The painter handed no screen at all, from a timer of its own.
      await c.tab.evaluate(() => setTimeout(() => Module.pairohmPage.show(null, 1, 1, false), 0));
      await c.tab.waitForFunction(() => window.pairohm.ended() !== null);
      assert.match(await statusOf(c.tab),
                   /^PAIROHM stopped with an internal error: [^.]*null[^.]*\. Reload the page to start again\.$/);
      c.errors.length = 0;
    }],
    ['the test hooks do not throw before the first paint: the cells are empty until painted', async (c) => {
      await c.close();
      // Frames are held back until the test lets them run.
      const holdFrames = () => {
        const held = [];
        const original = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => { held.push(callback); return held.length; };
        window.releaseFrames = () => {
          window.requestAnimationFrame = original;
          for (const callback of held.splice(0)) original(callback);
        };
      };
      const [tab] = await c.tab.browser().pages();
      const added = await tab.evaluateOnNewDocument(holdFrames);
      const errors = [];
      const onError = (error) => errors.push(String(error));
      tab.on('pageerror', onError);
      try {
        await tab.goto(pathToFileURL(path.resolve(pageFile)).href, {waitUntil: 'load'});
        await tab.waitForFunction(() => window.pairohm && document.querySelectorAll('#screen .r > span').length > 0,
                                 {polling: 20});
        const before = await tab.evaluate(() => window.pairohm.cells());
        assert.equal(before.length, 2000, 'cells before the first paint');
        assert.ok(before.every(([glyph, attribute]) => glyph === '' && attribute === 0), 'unpainted cells are empty');
        await tab.evaluate(() => window.releaseFrames());
        await tab.waitForFunction(() => window.pairohm.cells()[0][0] !== '', {polling: 20});
        assert.equal(await tab.evaluate(() => window.pairohm.ended()), null, 'the run goes on');
        assert.deepEqual(errors, [], 'script errors');
      } finally {
        tab.off('pageerror', onError);
        await tab.removeScriptToEvaluateOnNewDocument(added.identifier);
        await tab.goto('about:blank');
      }
    }],
    ['the page opens when its first frames come late, as on a busy machine', async (c) => {
      // The tests' own wait for the first screen reads the cells from a
      // timer while the page has not painted yet; a throw there once ended
      // the run ("Waiting failed: 10000ms exceeded").
      const lateFrames = () => {
        const original = window.requestAnimationFrame.bind(window);
        const started = performance.now();
        window.requestAnimationFrame = (callback) => (performance.now() - started < 300
          ? setTimeout(() => original(callback), 300) : original(callback));
      };
      await c.close();
      const late = await openPage(c.tab.browser(), pageFile, undefined, lateFrames);
      try {
        assert.equal(await statusOf(late.tab), '', 'the status line');
        assert.deepEqual(late.errors, [], 'script errors');
      } finally {
        await late.close();
      }
    }],
    ['a browser without WebAssembly is told so', async (c) => {
      await c.close();
      const [tab] = await c.tab.browser().pages();
      const added = await tab.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      try {
        await tab.goto(pathToFileURL(path.resolve(pageFile)).href, {waitUntil: 'load'});
        await tab.waitForFunction(() => document.getElementById('status').textContent !== '', {polling: 20});
        assert.equal(await statusOf(tab), 'PAIROHM needs WebAssembly, which this browser lacks or has switched off. ' +
                                          'Open the page in a browser that runs WebAssembly.');
      } finally {
        await tab.removeScriptToEvaluateOnNewDocument(added.identifier);
        await tab.goto('about:blank');
      }
    }],
  ];
}
