// The README's pictures of the page, taken from the page itself in headless
// Chromium: the title screen, a value being typed, a result page, and a
// result page on a phone held upright.
//
//   node screenshots.mjs PAGE FOLDER
import fs from 'node:fs';
import path from 'node:path';
import {openBrowser, openPage, pressStep} from './browser.mjs';

const [pageFile, folder] = process.argv.slice(2);
if (!pageFile || !folder) {
  console.error('usage: node screenshots.mjs PAGE FOLDER');
  process.exit(2);
}
fs.mkdirSync(folder, {recursive: true});

// The screen as the given keys leave it; the cursor's and the blink's
// animations are held in their visible phase, so that each picture is the
// same every time.
async function picture(tab, name) {
  await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await tab.evaluate(() => document.getAnimations().forEach((animation) => {
    animation.currentTime = 0;
    animation.pause();
  }));
  const file = path.join(folder, `${name}.png`);
  await tab.screenshot({path: file});
  console.log(file);
}

const {browser, close} = await openBrowser();
try {
  const {tab} = await openPage(browser, pageFile, {width: 960, height: 520});
  await picture(tab, 'title');
  await pressStep(tab, 'Space');
  await pressStep(tab, 'Space 1234 Enter 1 Enter 0.2');
  await picture(tab, 'typing');
  await pressStep(tab, '5 Enter 1 Enter');
  await tab.waitForFunction(() => window.pairohm.cells()[23 * 80 + 1][0] === 'P');
  await picture(tab, 'result');
  const phone = await openPage(browser, pageFile, {width: 390, height: 844, deviceScaleFactor: 2, hasTouch: true,
                                                   isMobile: true});
  await pressStep(phone.tab, 'Space Space 1234 Enter 1 Enter 1 Enter 1 Enter');
  await phone.tab.waitForFunction(() => window.pairohm.cells()[23 * 80 + 1][0] === 'P');
  await picture(phone.tab, 'phone');
} finally {
  await close();
}
