// The page's figures, measured in headless Chromium (a benchmark, not a
// test: it reports, it does not judge):
//
//   - the size of the page, and gzipped (as a web server may send it);
//   - the time from opening the page to the title screen painted;
//   - a key's change painted: from the key going down to the frame that
//     shows it, against the browser's frame interval;
//   - a whole request (four values, both passes, back to the about screen),
//     typed at once, in the page against the same request native on the
//     virtual terminal (pairohm_screen_steps --time), as a ratio;
//   - at rest for 5 s, at a value prompt (the cursor blinking) and at a
//     continue prompt after tones: the page's style recalculations, layouts
//     and main-thread time (Chromium's counters), and the CPU time of all
//     the browser's processes (from /proc).
//
//   node bench.mjs PAGE SCREEN_STEPS
import fs from 'node:fs';
import os from 'node:os';
import zlib from 'node:zlib';
import {execFileSync} from 'node:child_process';
import {openBrowser, openPage, pressStep} from './browser.mjs';

const [pageFile, screenSteps] = process.argv.slice(2);
if (!pageFile || !screenSteps) {
  console.error('usage: node bench.mjs PAGE SCREEN_STEPS');
  process.exit(2);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const markTime = (tab, name) => tab.evaluate((n) => performance.getEntriesByName(n).at(-1)?.startTime ?? null, name);

// The CPU time of the browser and every process under it, in ms.
function browserCpuMs(root) {
  const processes = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.set(Number(pid), {parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12])});
    } catch {
      // ended meanwhile
    }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, {parent}] of processes) {
      if (!tree.has(pid) && tree.has(parent)) grew = tree.add(pid);
    }
  }
  const ticks = [...tree].reduce((sum, pid) => sum + (processes.get(pid)?.ticks ?? 0), 0);
  return ticks * 1000 / Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
}

// What the page and the browser do in 5 s of rest.
async function atRest(browser, tab, where) {
  const [cpuBefore, before] = [browserCpuMs(browser.process().pid), await tab.metrics()];
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const [cpuAfter, after] = [browserCpuMs(browser.process().pid), await tab.metrics()];
  const ms = (name) => ((after[name] - before[name]) * 1000).toFixed(1);
  console.log(`at rest, ${where.padEnd(16)}${after.RecalcStyleCount - before.RecalcStyleCount} style recalculations, ` +
              `${after.LayoutCount - before.LayoutCount} layouts, script ${ms('ScriptDuration')} ms, ` +
              `main-thread tasks ${ms('TaskDuration')} ms, CPU ${(cpuAfter - cpuBefore).toFixed(0)} ms ` +
              `(all the browser's processes; ${os.cpus().length} cores) in 5 s`);
}

const {browser, close} = await openBrowser();
try {
  const bytes = fs.statSync(pageFile).size;
  const gzipped = zlib.gzipSync(fs.readFileSync(pageFile), {level: 9}).length;
  console.log(`page size                 ${(bytes / 1024).toFixed(0)} KiB (${bytes} bytes; ${gzipped} gzipped), ` +
              'one file');

  // Opening: from the start of navigation to the title screen's paint.
  const openings = [];
  for (let i = 0; i < 10; ++i) {
    const opened = await openPage(browser, pageFile);
    openings.push(await markTime(opened.tab, 'pairohm-first-screen'));
    await opened.close();
  }
  console.log(`open -> title painted     ${median(openings).toFixed(1)} ms (median of ${openings.length}; ` +
              `slowest ${Math.max(...openings).toFixed(1)} ms)`);

  // Key -> paint at a value prompt: a digit typed, then erased, and so on.
  const {tab, close: closePage} = await openPage(browser, pageFile);
  await pressStep(tab, 'Space');
  await pressStep(tab, 'Space');
  const frame = await tab.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => {
      times.push(t);
      if (times.length < 31) requestAnimationFrame(step);
      else resolve((times[30] - times[0]) / 30);
    };
    requestAnimationFrame(step);
  }));
  const keyToPaint = [];
  for (let i = 0; i < 40; ++i) {
    await tab.keyboard.press(i % 2 ? 'Backspace' : '7');
    await tab.waitForFunction((k) => (performance.getEntriesByName('pairohm-paint').at(-1)?.startTime ?? 0) >
                                     (performance.getEntriesByName('pairohm-key').at(-1)?.startTime ?? 0) &&
                                     window.pairohm.cells()[9 * 80 + 29][0] === (k ? ' ' : '7'),
                             {polling: 'raf'}, i % 2);
    keyToPaint.push(await markTime(tab, 'pairohm-paint') - await markTime(tab, 'pairohm-key'));
  }
  console.log(`key -> painted            ${median(keyToPaint).toFixed(1)} ms (median of ${keyToPaint.length}; ` +
              `slowest ${Math.max(...keyToPaint).toFixed(1)} ms; a frame every ${frame.toFixed(1)} ms)`);
  await atRest(browser, tab, 'value prompt');

  // A whole request at once, from the paste to the program waiting again at
  // the about screen. The first run warms the page up and is not counted.
  const request = '134\n1\n1\n1\n  ';
  const runs = [];
  for (let i = 0; i < 21; ++i) {
    const text = i === 0 ? request : ` ${request}`;
    // Each request queues three tones; they are heard out first, so that the
    // queue of 32 never makes the program wait for room.
    await new Promise((resolve) => setTimeout(resolve, 250));
    await tab.evaluate((t) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    }, text);
    await tab.waitForFunction(() => (performance.getEntriesByName('pairohm-idle').at(-1)?.startTime ?? 0) >=
                                    (performance.getEntriesByName('pairohm-key').at(-1)?.startTime ?? 0) &&
                                    window.pairohm.cells()[0][0] === 'A');
    if (i > 0) runs.push(await markTime(tab, 'pairohm-idle') - await markTime(tab, 'pairohm-key'));
  }
  // The about screen's continue prompt, its tone heard out.
  await new Promise((resolve) => setTimeout(resolve, 250));
  await atRest(browser, tab, 'continue prompt');
  await closePage();
  const web = median(runs);

  // Native: the same keys on the virtual terminal, less the way to the
  // first prompt, which both sides share.
  const nativeMs = (script, times) => Number(execFileSync(screenSteps, ['--time', String(times)],
                                                        {input: script, encoding: 'utf8'}));
  const cycles = 20;
  const requestKeys = '134 Enter 1 Enter 1 Enter 1 Enter Space Space';
  const withRequests = 'Space\nSpace\n' + `${requestKeys}\n` + `Space ${requestKeys}\n`.repeat(cycles - 1);
  const native = (nativeMs(withRequests, 20) - nativeMs('Space\nSpace\n', 20)) / cycles;
  console.log(`whole request             page ${web.toFixed(2)} ms, native ${native.toFixed(3)} ms: ` +
              `${(web / native).toFixed(1)} x native`);
} finally {
  await close();
}
