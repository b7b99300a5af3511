// The tones: the program's tone queue kept on the page's clock, each tone a
// square wave through Web Audio, and the mute switch. Browsers let a page
// make sound only after a user's action, so the audio starts at the first.
// Between tones the audio context sleeps (a running one costs CPU even in
// silence): a tone wakes it, the end of the last one lets it sleep again.
const PairohmAudio = (function () {
  'use strict';

  const audio = {
    context: null, output: null, muted: false, lastEnd: 0, timerClock: 0,
    hasRun: false,     // the browser has let the context run (after a user's action)
    oscillators: 0,    // started or waiting to start, not yet ended
  };
  const tones = {queue: [], played: [], end: 0};

  // Lets the context sleep when nothing sounds or waits to sound. A tone
  // placed while it was falling asleep wakes it again.
  function sleepWhenQuiet() {
    const context = audio.context;
    if (!context || context.state !== 'running' || audio.oscillators > 0) return;
    context.suspend().then(() => {
      if (audio.oscillators > 0) context.resume();
    });
  }

  function unlock() {
    if (audio.context === null && typeof AudioContext === 'function') {
      audio.context = new AudioContext();
      audio.output = audio.context.createGain();
      audio.output.gain.value = 0.06;  // a square wave at full scale is harsh
      audio.output.connect(audio.context.destination);
      audio.context.addEventListener('statechange', () => {
        if (audio.context.state !== 'running') return;
        // Allowed to run once, it may be woken from then on without a
        // user's action; woken by a key with nothing to play, it sleeps.
        audio.hasRun = true;
        sleepWhenQuiet();
      });
    }
    if (audio.context && !audio.hasRun && audio.context.state === 'suspended') audio.context.resume();
  }

  function now() { return performance.now() / 1000; }

  // A square wave at the pitch the PC's timer gives (its clock, which the
  // program tells, div frequency), from `start` to `end` on the page's clock.
  function sound(frequency, start, end) {
    const context = audio.context;
    if (!context || audio.muted || context.state === 'closed') return null;
    // Before the browser has let it run, a tone is not kept for later.
    if (context.state !== 'running' && !audio.hasRun) return null;
    // The audio clock stands still while the context sleeps: the tone is
    // placed on it now and sounds as soon as the context is awake.
    if (context.state === 'suspended') context.resume();
    const oscillator = context.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = audio.timerClock / Math.floor(audio.timerClock / frequency);
    oscillator.connect(audio.output);
    ++audio.oscillators;
    oscillator.addEventListener('ended', () => {
      --audio.oscillators;
      sleepWhenQuiet();
    });
    // On the audio clock a tone keeps its length and never begins before
    // the one before it has ended.
    const begin = Math.max(context.currentTime, start + context.currentTime - now(), audio.lastEnd);
    oscillator.start(begin);
    audio.lastEnd = begin + (end - start);
    oscillator.stop(audio.lastEnd);
    return oscillator;
  }

  function dropFinished(at) {
    tones.queue = tones.queue.filter((tone) => tone.end > at);
  }

  function tonesWaiting() {
    const at = now();
    dropFinished(at);
    return tones.queue.filter((tone) => tone.start > at).length;
  }

  function queueTone(frequency, ticks, seconds) {
    const at = now();
    const start = Math.max(at, tones.end);
    const tone = {frequency, ticks, start, end: start + seconds, oscillator: null};
    tone.oscillator = sound(frequency, tone.start, tone.end);
    tones.end = tone.end;
    tones.queue.push(tone);
    tones.played.push(tone);
  }

  function silence() {
    const at = now();
    for (const tone of tones.queue) {
      if (tone.oscillator) tone.oscillator.stop();
      if (tone.start > at) tones.played.splice(tones.played.indexOf(tone), 1);
      else tone.end = Math.min(tone.end, at);
    }
    tones.queue = [];
    tones.end = Math.min(tones.end, at);
    audio.lastEnd = 0;
  }

  // Muting stops what sounds now; the queue keeps its timing.
  function silenceSounding() {
    for (const tone of tones.queue) {
      if (tone.oscillator) tone.oscillator.stop();
      tone.oscillator = null;
    }
  }

  const sleep = (seconds) => new Promise((resolve) => setTimeout(resolve, Math.max(0, seconds) * 1000));

  async function waitForToneRoom(queueLength) {
    while (tonesWaiting() >= queueLength) {
      const waiting = tones.queue.filter((tone) => tone.start > now());
      await sleep(waiting[0].start - now());
    }
  }

  async function waitForTones() {
    while (tones.end > now()) await sleep(tones.end - now());
  }

  // The mute switch, remembered by the page where it may store it.
  function setUpMute(mute) {
    try {
      mute.checked = localStorage.getItem('pairohm-mute') === '1';
    } catch (error) { /* a page without storage starts with sound */ }
    audio.muted = mute.checked;
    mute.addEventListener('change', () => {
      audio.muted = mute.checked;
      if (audio.muted) silenceSounding();
      try {
        localStorage.setItem('pairohm-mute', mute.checked ? '1' : '0');
      } catch (error) { /* remembered for this visit only */ }
    });
  }

  // The tones begun so far, as [frequency, ticks].
  function played() {
    const at = now();
    return tones.played.filter((tone) => tone.start <= at).map((tone) => [tone.frequency, tone.ticks]);
  }

  // The PC timer's input clock, in Hz, as the program tells it.
  function setTimerClock(hertz) { audio.timerClock = hertz; }

  return {
    unlock, tonesWaiting, queueTone, silence, waitForToneRoom, waitForTones, setUpMute, played,
    setTimerClock,
  };
})();
