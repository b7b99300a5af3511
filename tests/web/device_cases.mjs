// The page on every device: typing by touch, the screen fitted to any
// window, cells that meet without seams at every device pixel ratio,
// printing, word selection. `deviceCases(helpers)` gives the cases in the
// form of web_test.mjs's table, with the helpers that file has.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {openPage, pressStep} from './browser.mjs';
import {decodePng} from './pixels.mjs';

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

const nextFrames = (tab) => tab.evaluate(() => new Promise((resolve) => {
  requestAnimationFrame(() => requestAnimationFrame(resolve));
}));

// The cursor hidden and the blink held in its visible phase, so that a
// picture shows the cells alone, the same every time.
async function holdStill(tab) {
  await nextFrames(tab);
  await tab.evaluate(() => {
    if (!document.getElementById('held-still')) {
      const style = document.createElement('style');
      style.id = 'held-still';
      style.textContent = '#cursor { visibility: hidden !important; }';
      document.head.appendChild(style);
    }
    document.getAnimations().forEach((animation) => {
      animation.currentTime = 0;
      animation.pause();
    });
  });
}

// Glyphs whose every pixel column is the same across the cell (ACROSS), or
// every pixel row down it (DOWN): within a run of such cells, any column
// (row) unlike the others is a seam where two cells meet.
const ACROSS = new Set([' ', '\u00A0', '─', '═', '█', '▀', '▄', '░', '▒', '▓']);
const DOWN = new Set([' ', '\u00A0', '│', '║', '█', '▌', '▐', '░', '▒', '▓']);
const differs = (a, b) => a.some((v, i) => Math.abs(v - b[i]) > 8);

// The seams in the page's screen as the browser paints it at the ratio in
// force: for every run of two or more like cells of those glyphs (the
// rules, the frames, the block letters, plain backgrounds), the device
// pixel lines through it that are unlike the line through its first cell's
// middle. A pixel at either end of a run is left out (a neighbour may
// reach it).
async function seams(tab, ratio) {
  await holdStill(tab);
  const inForce = await tab.evaluate(() => window.devicePixelRatio);
  assert.ok(Math.abs(inForce - ratio) < 1e-6, `the device pixel ratio is ${inForce}, not ${ratio}`);
  const {rect, cells, innerWidth, innerHeight} = await tab.evaluate(() => {
    const spans = document.querySelectorAll('#screen .r > span');
    const [first, last] = [spans[0].getBoundingClientRect(), spans[1999].getBoundingClientRect()];
    return {rect: [first.left, first.top, last.right - first.left, last.bottom - first.top],
            cells: window.pairohm.cells(), innerWidth: window.innerWidth, innerHeight: window.innerHeight};
  });
  const image = decodePng(Buffer.from(await tab.screenshot({type: 'png', captureBeyondViewport: false})));
  const scale = inForce;
  assert.ok(Math.abs(image.width - innerWidth * scale) <= 1 && Math.abs(image.height - innerHeight * scale) <= 1,
            `a picture of ${image.width} x ${image.height} pixels of a window of ${innerWidth} x ${innerHeight} ` +
            `at ${scale}`);
  const [x0, y0] = [rect[0] * scale, rect[1] * scale];
  const [cw, ch] = [rect[2] * scale / 80, rect[3] * scale / 25];
  const found = [];
  const runs = (length, cellAt, glyphs) => {
    const out = [];
    for (let line = 0; line < (length === 80 ? 25 : 80); ++line) {
      for (let from = 0; from < length;) {
        const [glyph, attribute] = cellAt(line, from);
        let to = from + 1;
        while (to < length && cellAt(line, to)[0] === glyph && cellAt(line, to)[1] === attribute) ++to;
        if (to - from >= 2 && glyphs.has(glyph)) out.push({line, from, to, glyph});
        from = to;
      }
    }
    return out;
  };
  for (const {line, from, to, glyph} of runs(80, (r, c) => cells[r * 80 + c], ACROSS)) {
    const reference = Math.floor(x0 + (from + 0.5) * cw);
    const ys = [Math.ceil(y0 + line * ch) + 1, Math.floor(y0 + (line + 1) * ch) - 2];
    for (let x = Math.ceil(x0 + from * cw) + 1; x <= Math.floor(x0 + to * cw) - 2; ++x) {
      for (let y = ys[0]; y <= ys[1]; ++y) {
        if (differs(image.pixel(x, y), image.pixel(reference, y))) {
          found.push(`row ${line + 1} "${glyph}" from column ${from + 1}: device pixel column ${x} at ${y} is ` +
                     `${image.pixel(x, y)}, not ${image.pixel(reference, y)}`);
          break;
        }
      }
    }
  }
  for (const {line, from, to, glyph} of runs(25, (c, r) => cells[r * 80 + c], DOWN)) {
    const reference = Math.floor(y0 + (from + 0.5) * ch);
    const xs = [Math.ceil(x0 + line * cw) + 1, Math.floor(x0 + (line + 1) * cw) - 2];
    for (let y = Math.ceil(y0 + from * ch) + 1; y <= Math.floor(y0 + to * ch) - 2; ++y) {
      for (let x = xs[0]; x <= xs[1]; ++x) {
        if (differs(image.pixel(x, y), image.pixel(x, reference))) {
          found.push(`column ${line + 1} "${glyph}" from row ${from + 1}: device pixel row ${y} at ${x} is ` +
                     `${image.pixel(x, y)}, not ${image.pixel(x, reference)}`);
          break;
        }
      }
    }
  }
  return found;
}

const RATIOS = [1, 1.1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3];

// The seams at every ratio, each in a page opened at that ratio and taken
// by `steps` to the screen to look at, then in one page zoomed from each
// ratio to the next (a window of 1500 x 840 device pixels: its CSS size
// shrinks as the ratio grows).
async function seamsAtEveryRatio(browser, pageFile, what, steps, expected) {
  const failures = [];
  const open = async (ratio) => {
    const window = {width: 1000, height: 560, deviceScaleFactor: ratio};
    const opened = await openPage(browser, pageFile, window).catch((e) => {
      throw new Error(`opening the page at ${ratio}: ${e.message}`);
    });
    for (const step of steps) await pressStep(opened.tab, step);
    await expected(opened.tab);
    return opened;
  };
  const look = async (tab, ratio, how) => {
    const found = await seams(tab, ratio);
    if (found.length) {
      failures.push(`${what} at ${ratio}${how}: ${found.length} seams, first ${found.slice(0, 3).join('; ')}`);
    }
  };
  for (const ratio of RATIOS) {
    const opened = await open(ratio);
    try {
      await look(opened.tab, ratio, '');
    } finally {
      await opened.close();
    }
  }
  const zoomed = await open(RATIOS[0]);
  try {
    for (const ratio of RATIOS.slice(1)) {
      await zoomed.tab.setViewport({width: Math.round(1500 / ratio), height: Math.round(840 / ratio),
                                    deviceScaleFactor: ratio});
      await look(zoomed.tab, ratio, ' (zoomed to it)');
    }
  } finally {
    await zoomed.close();
  }
  return failures;
}

// Where the page's parts are, in CSS px.
const layoutOf = (tab) => tab.evaluate(() => {
  const box = (id) => {
    const element = document.getElementById(id);
    if (!element) return {shown: false};
    const [r, style] = [element.getBoundingClientRect(), getComputedStyle(element)];
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
            shown: style.display !== 'none' && r.height > 0, text: id === 'hint' ? element.textContent.trim() : '',
            fontSize: parseFloat(style.fontSize)};
  };
  const last = document.querySelectorAll('#screen .r > span')[1999].getBoundingClientRect();
  return {screen: box('screen'), hint: box('hint'), touch: box('touch'), bar: box('bar'),
          lastCell: {right: last.right, bottom: last.bottom},
          width: document.documentElement.clientWidth, height: window.innerHeight,
          scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight};
});

// What is wrong with the page's layout in each of `windows` (viewports).
async function misfits(tab, windows) {
  const wrong = [];
  for (const window of windows) {
    await tab.setViewport(window);
    await nextFrames(tab);
    const l = await layoutOf(tab);
    const name = `${window.width} x ${window.height}${window.hasTouch ? ' touch' : ''}`;
    const check = (ok, what) => { if (!ok) wrong.push(`${name}: ${what} (${JSON.stringify(l)})`); };
    check(l.scrollWidth <= l.width && l.scrollHeight <= l.height, 'the page scrolls');
    check(l.screen.left >= 0 && l.screen.top >= 0 && l.screen.right <= l.width && l.screen.bottom <= l.height,
          'the screen is not all in the window');
    check(l.lastCell.right <= l.screen.right + 0.5 && l.lastCell.bottom <= l.screen.bottom + 0.5,
          'the 80th column of row 25 is cut');
    check(l.bar.shown && l.bar.bottom <= l.height, 'the switches under the screen are not in the window');
    // As large as fits, as wide as the window or as high as it allows, less
    // the margins, within a device pixel a cell: cells are whole device
    // pixels of the PC's proportions.
    const pixel = 1 / (window.deviceScaleFactor || 1);
    const room = l.height - l.screen.top - (l.bar.bottom - l.screen.bottom);
    check(l.screen.width >= l.width - 16 - 80 * pixel || l.screen.height >= room - 8 - 25 * pixel,
          'the screen is smaller than fits');
    check(l.screen.width / l.screen.height > 1.6 && l.screen.width / l.screen.height < 2.0,
          'the cells are not in the proportions of the PC\'s');
    if (window.hasTouch) {
      check(l.hint.shown && l.hint.text === 'Tap the screen to type', 'no hint');
      check(l.hint.height < 2 * l.hint.fontSize, 'the hint is more than one line');
      check(l.hint.top >= l.screen.bottom && l.touch.shown && l.touch.top >= l.hint.bottom,
            'not the screen, the hint, the buttons, in that order');
      if (window.height > window.width && window.width < 600) {
        check(l.screen.width >= l.width - 80 * pixel, 'a phone upright: not the full width');
      }
    } else {
      check(!l.hint.shown && !l.touch.shown, 'the touch hint or buttons without a touch screen');
    }
  }
  return wrong;
}

// The CDP session of the tab, for what puppeteer has no call of its own.
const cdp = (tab) => tab.createCDPSession();

// The first page of a PDF as Ghostscript draws it, at 96 pixels an inch.
function pdfPicture(pdf) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'pairohm-print-'));
  try {
    fs.writeFileSync(path.join(folder, 'page.pdf'), pdf);
    execFileSync('gs', ['-q', '-dSAFER', '-dBATCH', '-dNOPAUSE', '-dFirstPage=1', '-dLastPage=1', '-sDEVICE=png16m',
                        '-r96', `-sOutputFile=${path.join(folder, 'page.png')}`, path.join(folder, 'page.pdf')]);
    return decodePng(fs.readFileSync(path.join(folder, 'page.png')));
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

const toAResultPage = ['', 'Space', 'Space', '1234 Enter 1 Enter 1 Enter 1 Enter'];

export function deviceCases({pageFile, nativeScreens, expectScreen}) {
  return [
    ['touch: a tap keeps the on-screen keyboard\'s field focused; its text, its Enter and Backspace are typed',
     async (c) => {
       await c.close();
       const phone = await openPage(c.tab.browser(), pageFile, PHONE);
       try {
         const {tab} = phone;
         const session = await cdp(tab);
         const centre = await tab.$eval('#screen', (e) => {
           const r = e.getBoundingClientRect();
           return [r.x + r.width / 2, r.y + r.height / 2];
         });
         // A real tap: touch events, then whatever mouse events the browser
         // sends after a tap; the focus is read once they have all run.
         const tap = async () => {
           await tab.touchscreen.tap(...centre);
           await nextFrames(tab);
           assert.equal(await tab.evaluate(() => document.activeElement.id), 'input', 'focused after a tap');
         };
         const steps = ['', 'Space', 'Space', '1000', 'BSpace', '0 Enter', '5 Enter'];
         const expected = nativeScreens(steps);
         const typed = [
           () => tap(),
           () => session.send('Input.insertText', {text: ' '}),
           () => session.send('Input.insertText', {text: ' '}),
           async () => {
             await tap();  // a second tap keeps the focus too
             await session.send('Input.insertText', {text: '1000'});
           },
           () => tab.keyboard.press('Backspace'),
           () => session.send('Input.insertText', {text: '0\n'}),  // a committed new line is Enter
           async () => {
             // A composed character, committed, then the keyboard's own Enter.
             await session.send('Input.imeSetComposition', {text: '5', selectionStart: 1, selectionEnd: 1});
             await session.send('Input.insertText', {text: '5'});
             await tab.keyboard.press('Enter');
           },
         ];
         for (let i = 0; i < steps.length; ++i) {
           await typed[i]();
           await expectScreen(tab, expected[i], `after step ${i + 1} "${steps[i]}" by touch`);
         }
         assert.deepEqual(phone.errors, [], 'script errors');
       } finally {
         await phone.close();
       }
     }, {chromiumOnly: 'touch emulation and the DevTools protocol\'s Input.insertText and Input.imeSetComposition'}],
    ['the whole screen fits any window from 320 x 200 up: never scrolled, never cut', async (c) => {
      assert.deepEqual(await misfits(c.tab, [
        {width: 320, height: 200}, {width: 640, height: 200}, {width: 1280, height: 800},
        {width: 1000, height: 560, deviceScaleFactor: 1.5}, {width: 1920, height: 1080},
      ]), []);
    }],
    ['a touch screen: the screen, a one-line hint, the buttons; a phone upright gives the screen its whole width',
     async (c) => {
       assert.deepEqual(await misfits(c.tab, [
         PHONE, {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true},
         {width: 320, height: 568, deviceScaleFactor: 2, hasTouch: true, isMobile: true},
         {width: 768, height: 1024, deviceScaleFactor: 2, hasTouch: true, isMobile: true},
       ]), []);
     }, {chromiumOnly: 'touch emulation'}],
    ['no seams in rules, frames, block letters and plain backgrounds at any device pixel ratio from 1 to 3',
     async (c) => {
       await c.close();
       const failures = [];
       for (const [what, steps] of [['the title', ['']], ['a result page', toAResultPage]]) {
         const screen = nativeScreens(steps).at(-1);
         failures.push(...await seamsAtEveryRatio(c.tab.browser(), pageFile, what, steps,
                                                  (tab) => expectScreen(tab, screen, what)));
       }
       assert.deepEqual(failures, []);
     }],
    ['double-click selects a word: the run of non-blank cells', async (c) => {
      for (const step of toAResultPage) await pressStep(c.tab, step);
      const {cells} = await expectScreen(c.tab, nativeScreens(toAResultPage).at(-1), 'a result page');
      const rows = Array.from({length: 25}, (_, r) => cells.slice(r * 80, r * 80 + 80).map((cell) => cell[0]).join(''));
      for (const [word, at] of [['Required', 0], ['1234.00', 3], ['combination', 4], ['(±', 0], ['1228.92', 2]]) {
        const row = rows.findIndex((text) => text.includes(word));
        assert.ok(row >= 0, `"${word}" on the page`);
        const column = rows[row].indexOf(word) + at;
        const [x, y] = await c.tab.evaluate((i) => {
          const r = document.querySelectorAll('#screen .r > span')[i].getBoundingClientRect();
          return [r.x + r.width / 2, r.y + r.height / 2];
        }, row * 80 + column);
        await c.tab.mouse.click(x, y, {count: 2});
        assert.equal(await c.tab.evaluate(() => String(getSelection())), word, `double-click on row ${row + 1}`);
      }
    }],
    ['printed, the screen looks as it does: its black, its rules, nothing but the screen, on one page', async (c) => {
      for (const step of toAResultPage) await pressStep(c.tab, step);
      await expectScreen(c.tab, nativeScreens(toAResultPage).at(-1), 'a result page');
      // Printed as a user prints, background graphics not asked for.
      const picture = pdfPicture(Buffer.from(await c.tab.pdf({printBackground: false})));
      // The screen's black, and within it rows of the rules' grey running
      // most of its width; the paper white all round it (no controls).
      let [black, top, bottom, left, right] = [0, picture.height, 0, picture.width, 0];
      for (let y = 0; y < picture.height; ++y) {
        for (let x = 0; x < picture.width; ++x) {
          if (picture.pixel(x, y).every((v) => v < 8)) {
            ++black;
            [top, bottom, left, right] = [Math.min(top, y), Math.max(bottom, y), Math.min(left, x), Math.max(right, x)];
          }
        }
      }
      const pixels = picture.width * picture.height;
      assert.ok(black > 0.25 * pixels, `${black} black pixels of ${pixels}`);
      assert.deepEqual(picture.pixel(2, 2), [255, 255, 255], 'the paper');
      let ruled = 0;
      for (let y = top; y <= bottom; ++y) {
        let grey = 0;
        for (let x = left; x <= right; ++x) if (picture.pixel(x, y).every((v) => Math.abs(v - 170) < 24)) ++grey;
        if (grey > 0.8 * (right - left)) ++ruled;
      }
      assert.ok(ruled >= 4, `${ruled} pixel rows of rule across the printed screen`);
      assert.ok(right - left > 0.7 * picture.width, `the screen ${right - left} of ${picture.width} pixels wide`);
      const marked = [];
      for (let y = 0; y < picture.height; ++y) {
        for (let x = 0; x < picture.width; ++x) {
          const outside = y < top - 2 || y > bottom + 2 || x < left - 2 || x > right + 2;
          if (outside && picture.pixel(x, y).some((v) => v < 240)) marked.push(`${x},${y}`);
        }
      }
      assert.deepEqual(marked.slice(0, 5), [], `${marked.length} pixels marked outside the printed screen`);
    }],
    ['a resize adds no listener: one for the ratio in force, and the fit follows a new ratio', async (c) => {
      const counting = () => {
        window.ratioListeners = 0;
        const [add, remove] = [MediaQueryList.prototype.addEventListener, MediaQueryList.prototype.removeEventListener];
        MediaQueryList.prototype.addEventListener = function (...a) {
          if (a[0] === 'change') ++window.ratioListeners;
          return add.apply(this, a);
        };
        MediaQueryList.prototype.removeEventListener = function (...a) {
          if (a[0] === 'change') --window.ratioListeners;
          return remove.apply(this, a);
        };
      };
      await c.close();
      const counted = await openPage(c.tab.browser(), pageFile, undefined, counting);
      try {
        const {tab} = counted;
        for (let i = 0; i < 30; ++i) {
          await tab.setViewport({width: 1000 + i % 2 * 7, height: 560});
          await nextFrames(tab);
        }
        assert.equal(await tab.evaluate(() => window.ratioListeners), 1, 'listeners after 30 resizes');
        const width = () => tab.$eval('#screen', (e) => e.getBoundingClientRect().width * devicePixelRatio);
        const before = await width();
        await tab.setViewport({width: 1000, height: 560, deviceScaleFactor: 2});
        await nextFrames(tab);
        const after = await width();
        assert.ok(Math.abs(after - 2 * before) <= 80 * 2, `${before} device px wide at 1, ${after} at 2`);
        assert.equal(await tab.evaluate(() => window.ratioListeners), 1, 'listeners after a new ratio');
      } finally {
        await counted.close();
      }
    }],
  ];
}
