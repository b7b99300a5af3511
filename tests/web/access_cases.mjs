// Keyboard users and screen readers: what assistive technology is given of
// the screen (read from the browser's accessibility tree), the key that
// moves focus between the screen and the controls, and blinking stopped
// when less motion is asked for.
import assert from 'node:assert/strict';
import {pressStep} from './browser.mjs';
import {showBlinkingStatus} from './idle_cases.mjs';

// What screen readers are given of the page: Chromium's accessibility tree
// (its nodes that are not ignored); in Firefox, which has no protocol for
// it here, the markup that tree is made from (roles, names, aria-hidden).
async function whatReadersGet(tab) {
  if (tab.browser().protocol !== 'cdp') return tab.evaluate(readersFromMarkup);
  const session = await tab.createCDPSession();
  let nodes;
  try {
    ({nodes} = await session.send('Accessibility.getFullAXTree'));
  } finally {
    await session.detach();
  }
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const shown = nodes.filter((node) => !node.ignored);
  const children = (node) => (node.childIds || []).map((id) => byId.get(id)).filter((child) => child && !child.ignored);
  const textOf = (node) => (node.role.value === 'StaticText' ? node.name.value : children(node).map(textOf).join(''));
  const live = (node) => (node.properties || []).find((p) => p.name === 'live')?.value.value;
  const lists = shown.filter((node) => node.role.value === 'list' && node.name.value === 'PAIROHM screen text');
  const screens = shown.filter((node) => node.name?.value === 'PAIROHM screen');
  return {
    rows: lists.map((list) => children(list).map((row) => [row.role.value, textOf(row)])),
    texts: shown.filter((node) => node.role.value === 'StaticText').length,
    screen: screens.map((node) => [node.role.value, children(node).length, live(node) || null, node.description?.value]),
    news: shown.filter((node) => live(node) === 'polite' && node.role.value === 'status').map(textOf),
    controls: shown.filter((node) => ['button', 'checkbox', 'textbox'].includes(node.role.value))
      .map((node) => `${node.role.value} ${node.name.value}`).sort(),
  };
}

// The same from the page's markup, run in the page.
function readersFromMarkup() {
  const hidden = (element) => element.closest('[aria-hidden="true"]') !== null ||
    (element.getClientRects().length === 0 && !element.closest('.visually-hidden'));
  const nameOf = (element) => (element.getAttribute('aria-label') ||
    [...(element.labels || [])].map((label) => label.textContent.trim()).join(' ') || element.textContent.trim());
  const roleOf = (element) => element.getAttribute('role') ||
    {BUTTON: 'button', TEXTAREA: 'textbox', LI: 'listitem', OL: 'list'}[element.tagName] ||
    (element.type === 'checkbox' ? 'checkbox' : element.tagName.toLowerCase());
  const all = [...document.body.querySelectorAll('*')].filter((element) => !hidden(element));
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  let texts = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.textContent.trim() && !hidden(node.parentElement) && !node.parentElement.closest('script, style')) ++texts;
  }
  const lists = all.filter((element) => roleOf(element) === 'list' && nameOf(element) === 'PAIROHM screen text');
  const screens = all.filter((element) => element.getAttribute('aria-label') === 'PAIROHM screen');
  const describedBy = (element) => (element.getAttribute('aria-describedby') || '').split(/\s+/)
    .map((id) => document.getElementById(id)?.textContent).filter(Boolean).join(' ') || undefined;
  const live = (element) => element.getAttribute('aria-live') ||
    {status: 'polite', log: 'polite', alert: 'assertive'}[element.getAttribute('role')] || null;
  return {
    rows: lists.map((list) => [...list.children].map((row) => [roleOf(row), row.textContent])),
    texts,
    screen: screens.map((element) => [roleOf(element), [...element.children].filter((child) => !hidden(child)).length,
                                      live(element), describedBy(element)]),
    news: all.filter((element) => live(element) === 'polite' && roleOf(element) === 'status')
      .map((element) => element.textContent),
    controls: all.filter((element) => ['button', 'checkbox', 'textbox'].includes(roleOf(element)))
      .map((element) => `${roleOf(element)} ${nameOf(element)}`).sort(),
  };
}

// A screen's rows as a reader hears a summary of them: without the lines,
// blocks and shades, blanks run together.
const words = (text) => text.replace(/[\u2500-\u259F]/g, ' ').replace(/\s+/g, ' ').trim();

export function cases({play, nativeScreens, expectScreen, rowText, toTheFirstPrompt}) {
  return [
    ['assistive technology reads the screen as 25 rows of text, hears the changed rows once a paint, and every ' +
     'control by its name', async (c) => {
      const steps = [...toTheFirstPrompt, '1234 Enter 1 Enter 1 Enter 1'];
      await play(c, steps);
      const [before, after] = nativeScreens([...steps, 'Enter']).slice(-2);
      // Every change of the polite region from here on.
      await c.tab.evaluate(() => {
        window.newsChanges = [];
        new MutationObserver(() => window.newsChanges.push(document.getElementById('screen-news').textContent))
          .observe(document.getElementById('screen-news'), {childList: true, characterData: true, subtree: true});
      });
      await pressStep(c.tab, 'Enter');
      await expectScreen(c.tab, after, 'the result page');
      // The touch keys too, shown as on a touch screen.
      await c.tab.evaluate(() => { document.getElementById('touch').style.display = 'flex'; });
      const readers = await whatReadersGet(c.tab);

      const rows = [...Array(25).keys()].map((r) => ['listitem', rowText(after.cells, r).trimEnd()]);
      assert.deepEqual(readers.rows, [rows], 'one list of the screen\'s rows, each row its text');
      assert.ok(readers.texts < 40, `${readers.texts} texts in the page's accessibility tree`);
      assert.equal(readers.screen.length, 1, 'the painted screen');
      assert.deepEqual(readers.screen[0].slice(0, 3), ['application', 0, null], 'the painted screen: no text, not live');
      assert.match(readers.screen[0][3] || '', /Ctrl\+\. moves focus between the screen and/, 'its description');

      const changed = [...Array(25).keys()].filter((r) => rowText(before.cells, r) !== rowText(after.cells, r));
      const summary = changed.map((r) => words(rowText(after.cells, r))).filter(Boolean).join('\n');
      assert.deepEqual(readers.news.filter(Boolean), [summary], 'the polite regions: the changed rows');
      assert.deepEqual(await c.tab.evaluate(() => window.newsChanges), [summary], 'one summary for the painted page');

      assert.deepEqual(readers.controls, ['button ESC key', 'button Enter key', 'button F10 key', 'button SPACE key',
                                          'checkbox Mute', 'textbox Keys for the PAIROHM screen'],
                       'the controls by their names');
    }],
    ['Ctrl+. moves focus from the screen to the controls and back; a control\'s keys are its own, Tab on the ' +
     'screen is the program\'s, and so are keys after a click on a control', async (c) => {
      const steps = [...toTheFirstPrompt, '12', '3', '4', 'Tab', '5'];
      const expected = nativeScreens(steps);
      await play(c, steps.slice(0, 4));
      const focused = () => c.tab.evaluate(() => document.activeElement.id || document.activeElement.tagName);
      const ctrlDot = async () => {
        await c.tab.keyboard.down('Control');
        await c.tab.keyboard.press('.');
        await c.tab.keyboard.up('Control');
      };
      const muted = () => c.tab.$eval('#mute', (box) => box.checked);
      await ctrlDot();
      assert.equal(await focused(), 'mute', 'focus after Ctrl+. on the screen');
      // Headless Firefox never gives its window focus: no focus events, and
      // no control acts on a key, even on a page of nothing else. There the
      // program's screen is checked, not the control.
      const windowFocused = await c.tab.evaluate(() => document.hasFocus());
      await pressStep(c.tab, 'Space');
      if (windowFocused) assert.equal(await muted(), true, 'SPACE on the mute switch');
      await pressStep(c.tab, 'Space');
      assert.equal(await muted(), false, 'SPACE again');
      await expectScreen(c.tab, expected[3], 'the screen after keys on the mute switch');
      await c.tab.keyboard.down('Shift');
      await c.tab.keyboard.press('Tab');
      await c.tab.keyboard.up('Shift');
      assert.equal(await focused(), 'screen', 'focus after Shift+Tab on the mute switch');
      await pressStep(c.tab, '3');
      await expectScreen(c.tab, expected[4], 'a key on the screen');
      await ctrlDot();
      assert.equal(await focused(), 'mute', 'focus after Ctrl+.');
      await ctrlDot();
      assert.equal(await focused(), 'screen', 'focus after Ctrl+. on a control');
      await pressStep(c.tab, '4');
      await expectScreen(c.tab, expected[5], 'a key on the screen again');
      await pressStep(c.tab, 'Tab');
      await expectScreen(c.tab, expected[6], 'Tab on the screen');
      assert.equal(await focused(), 'screen', 'focus after Tab on the screen');
      if (!windowFocused) return;
      await c.tab.click('#mute');
      await c.tab.click('#mute');
      assert.equal(await muted(), false, 'muted after two clicks');
      await pressStep(c.tab, '5');
      await expectScreen(c.tab, expected[7], 'a key after clicks on the mute switch');
    }],
    ['asked for less motion, blinking cells and the cursor are drawn steadily', async (c) => {
      await play(c, [...toTheFirstPrompt, '12']);
      await showBlinkingStatus(c.tab);
      await c.tab.waitForFunction(() => window.pairohm.cells()[23 * 80 + 32][1] === 0x87);
      // What blinks: every animation running, and what a blinking cell and
      // the cursor look like now.
      const blinking = () => c.tab.evaluate(() => {
        const cell = document.querySelector('#screen .k');
        return {
          animations: document.getAnimations().map((animation) => animation.animationName).sort(),
          cover: getComputedStyle(cell, '::after').opacity,
          cursor: getComputedStyle(document.getElementById('cursor')).opacity,
        };
      });
      const moving = await blinking();
      assert.deepEqual([...new Set(moving.animations)], ['pairohm-blink', 'pairohm-cursor'], 'animations by default');
      if (c.tab.browser().protocol !== 'cdp') {
        console.log('        (Firefox: less motion cannot be asked for over WebDriver BiDi; the blinking is checked)');
        return;
      }
      await c.tab.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
      assert.deepEqual(await blinking(), {animations: [], cover: '0', cursor: '1'}, 'with less motion');
      await c.tab.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'no-preference'}]);
    }],
  ];
}
