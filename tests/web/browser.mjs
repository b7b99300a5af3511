// Headless Chromium with the page, for the web tests, the benchmark and the
// README's pictures: the Chromium on the PATH (no browser is downloaded), a
// fresh profile, nothing fetched from the network.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

function onPath(names) {
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(`none of ${names.join(', ')} on the PATH`);
}

// The browser the tests drive: Chromium, or with PAIROHM_WEB_BROWSER=firefox
// Firefox (firefox-esr on the PATH, over WebDriver BiDi), for a run by hand:
// the web stage uses Chromium.
export const browserName = process.env.PAIROHM_WEB_BROWSER === 'firefox' ? 'firefox' : 'chromium';

// Opens the browser; `close()` ends it and removes its profile.
export async function openBrowser() {
  if (browserName === 'firefox') {
    // Sound without a user's action, as Chromium is told below.
    const browser = await puppeteer.launch({browser: 'firefox', headless: true, protocolTimeout: 120000,
                                            executablePath: onPath(['firefox-esr', 'firefox']),
                                            extraPrefsFirefox: {'media.autoplay.default': 0,
                                                                'media.autoplay.blocking_policy': 0}});
    return {browser, close: () => browser.close()};
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pairohm-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--js-flags=--expose-gc',
                '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: onPath(['chromium', 'chromium-browser', 'google-chrome']), headless: true, args,
                                          userDataDir: profile, protocolTimeout: 120000, dumpio: !!process.env.PAIROHM_BROWSER_OUTPUT});
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The page opened in the browser's one tab (a fresh document each time);
// every request other than the page itself is recorded, so that a test can
// see that none was made. `page` is a file, or an http:// address;
// `beforeLoad`, when given, runs in the page before its own script. One tab
// is navigated again and again: Chromium's tabs, opened and closed by the
// dozen, come to refuse new ones.
export async function openPage(browser, page, viewport = {width: 1000, height: 560}, beforeLoad = null) {
  const [tab] = await browser.pages();
  await tab.setViewport(viewport);
  const added = beforeLoad ? await tab.evaluateOnNewDocument(beforeLoad) : null;
  const url = /^https?:/.test(page) ? page : pathToFileURL(path.resolve(page)).href;
  const requests = [];
  const errors = [];
  const onRequest = (request) => { if (request.url() !== url) requests.push(request.url()); };
  const onError = (error) => errors.push(String(error));
  tab.on('request', onRequest);
  tab.on('pageerror', onError);
  const close = async () => {
    tab.off('request', onRequest);
    tab.off('pageerror', onError);
    if (added) await tab.removeScriptToEvaluateOnNewDocument(added.identifier);
    await tab.goto('about:blank');
  };
  const started = Date.now();
  try {
    await tab.goto(url, {waitUntil: 'load'});
    await tab.waitForFunction(() => window.pairohm && window.pairohm.cells()[0][0] !== '' &&
                                    performance.getEntriesByName('pairohm-first-screen').length > 0,
                              {polling: 50, timeout: 10000});
  } catch (error) {
    await close();
    throw error;
  }
  return {tab, requests, errors, openedIn: Date.now() - started, close};
}

// The keys of one step of a key script (see screen_steps.cpp) as puppeteer
// presses: a name of the key table, Break, or a word typed a byte a press.
const NAMED = {
  Space: [' '], Enter: ['Enter'], BSpace: ['Backspace'], Escape: ['Escape'], Tab: ['Tab'],
  'S-F10': ['F10', 'Shift'], 'C-F10': ['F10', 'Control'], 'M-F10': ['F10', 'Alt'],
  Up: ['ArrowUp'], Down: ['ArrowDown'], Left: ['ArrowLeft'], Right: ['ArrowRight'], Home: ['Home'], End: ['End'],
  PPage: ['PageUp'], NPage: ['PageDown'], IC: ['Insert'], DC: ['Delete'], Break: ['Pause', 'Control'],
  CtrlC: ['c', 'Control'],
};
for (let f = 1; f <= 12; ++f) NAMED[`F${f}`] = [`F${f}`];

export function pressesOf(step) {
  const presses = [];
  for (const word of step.split(/\s+/).filter(Boolean)) {
    if (NAMED[word]) presses.push({key: NAMED[word][0], modifier: NAMED[word][1]});
    else for (const c of word) presses.push({key: c});
  }
  return presses;
}

export async function press(tab, {key, modifier}) {
  if (modifier) await tab.keyboard.down(modifier);
  await tab.keyboard.press(key);
  if (modifier) await tab.keyboard.up(modifier);
}

export async function pressStep(tab, step) {
  for (const p of pressesOf(step)) await press(tab, p);
}

export const screenOf = (tab) => tab.evaluate(() => ({
  cells: window.pairohm.cells(), cursor: window.pairohm.cursor(), ended: window.pairohm.ended(),
  tones: window.pairohm.tones(),
}));
