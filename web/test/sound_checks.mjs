// Sound that lasts: in a game where both players drop a piece every 0.7 s, every key press is a
// click of the speaker, half a wave long. The engine plays into a private PulseAudio sink
// (audio_sink.mjs), whose recording is compared with the tones the page began: the clicks heard
// of the clicks begun from 10 s into the game on, and whether they are still heard after 20 s.
// The engine is started again for this, with the sink in its environment.
import { clickOnsets, startAudioSink } from './audio_sink.mjs';
import { launchEngine } from './engines/index.mjs';

const GameMs = 24000;
const PeriodMs = 700;
const LastPartFromMs = 10000;  // the part of the game whose clicks are counted
const LateFromMs = 20000;      // "still heard": the clicks begun from here on
const MergeMs = 25;            // tones begun closer than this are one burst in the recording
const ToleranceMs = 15;        // a sound heard this close to where a click was expected is that click
const NeighbourMs = 1500;      // the clicks around one by which its delay is found
// Player 2 drops half a period after player 1, moved by a little more each time, so that the
// clicks are not evenly spaced: a recording taken as later by whole steps then matches badly.
const Jitter = [0, 90, -60, 150, -120, 40];

// A note in the page of every tone begun, at the page's clock: through the page's hook
// window.duvoOnTone, and the oscillators started, by which an older page that starts one for
// each tone can be measured too.
function watchTones() {
  const check = { begun: [], oscillators: [], origin: performance.timeOrigin };
  window.duvoSoundCheck = check;
  const before = window.duvoOnTone;
  window.duvoOnTone = (hz, atMs) => {
    check.begun.push(atMs);
    if (typeof before === 'function') before(hz, atMs);
  };
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function(...args) {
    check.oscillators.push(performance.now());
    return start.apply(this, args);
  };
}

// Tones begun within MergeMs of the one before are one burst.
function bursts(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted.filter((t, i) => i === 0 || t - sorted[i - 1] >= MergeMs);
}

// The delay of the recording behind the page's clock at each click: the one (in 2 ms steps over
// what a browser's output may take) that puts the most heard onsets within ToleranceMs of the
// clicks begun around it. It is found anew for each click, as a browser's output falls behind
// by a few milliseconds now and then, when it could not keep up.
function recordingDelays(begun, heard) {
  const near = (list, t, before, after) => list.filter((x) => x >= t - before && x <= t + after);
  return begun.map((t) => {
    const clicks = near(begun, t, NeighbourMs, NeighbourMs);
    const onsets = near(heard, t, NeighbourMs + 200, NeighbourMs + 800);
    let best = { delay: 0, count: 0 };
    for (let delay = -200; delay <= 800; delay += 2) {
      const matches = (c) => onsets.some((o) => Math.abs(o - c - delay) <= ToleranceMs);
      const count = clicks.filter(matches).length;
      if (count > best.count) best = { delay, count };
    }
    return best.delay;
  });
}

// Which of the clicks begun were heard, and the recording's delay (the median of theirs).
function heardClicks(begun, heard) {
  const delays = recordingDelays(begun, heard);
  const wasHeard = begun.map((t, i) => heard.some((o) => Math.abs(o - t - delays[i]) <= ToleranceMs));
  const theirs = delays.filter((_, i) => wasHeard[i]).sort((a, b) => a - b);
  return { wasHeard, delay: theirs.length ? theirs[theirs.length >> 1] : NaN };
}

// Waits in the page until its clock shows ms.
const until = (page, ms) =>
  page.evaluate((ms) => new Promise((r) => setTimeout(r, Math.max(0, ms - performance.now()))), ms);

// Plays GameMs of a game, both players dropping every PeriodMs; when it began (page ms).
async function playDrops(page) {
  const from = await page.evaluate(() => performance.now());
  for (let i = 0; i * PeriodMs < GameMs; ++i) {
    await until(page, from + i * PeriodMs);
    await page.press('Space');
    await until(page, from + i * PeriodMs + PeriodMs / 2 + Jitter[i % Jitter.length]);
    await page.press('Enter');
  }
  return from;
}

async function startGame(page, url, h) {
  await page.goto(url);
  await h.waitForGraphics(page, 10000);
  await page.click('#go');
  return h.startGame(page);
}

// A game played with the sink recording: the clicks begun (page ms), the onsets heard (page ms
// but for the recording's delay), when the game began, the loudest sample and the oscillators
// started during the game.
async function listen(engine, url, h, sink) {
  const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await session.newPage();
    const recording = sink.record();
    h.check(await recording.ready(), 'the recording of the sound sink began');
    h.check(await startGame(page, url, h), 'the sound check\'s game began');
    await page.evaluate(watchTones);
    const from = await playDrops(page);
    await h.pause(500);
    const samples = await recording.stop();
    const { begun, oscillators, origin } = await page.evaluate(() => window.duvoSoundCheck);
    const heard = clickOnsets(samples).map((s) => recording.firstAtMs - origin + s * 1000);
    let loudest = 0;
    for (const v of samples) loudest = Math.max(loudest, Math.abs(v));
    return { from, begun: bursts(begun.length ? begun : oscillators), heard, loudest,
             oscillators: oscillators.length };
  } finally {
    await session.close();
  }
}

// Clicks begun and heard in each second of the game, for DUVO_TEST_VERBOSE.
function perSecond(engineName, from, begun, wasHeard) {
  const table = {};
  begun.forEach((t, i) => {
    const row = (table[Math.floor((t - from) / 1000)] ||= [0, 0]);
    row[0]++;
    if (wasHeard[i]) row[1]++;
  });
  console.log(`[${engineName}] clicks begun and heard in each second: ${JSON.stringify(table)}`);
}

function judge(engineName, { from, begun, heard, loudest, oscillators }, h) {
  const late = begun.filter((t) => t >= from + LastPartFromMs);
  if (!h.check(late.length > 10, `the game's keys began clicks (${late.length} from 10 s on)`)) return;
  // A click of its own oscillator, shorter than an audio block, is what WebKit stops playing.
  h.check(oscillators <= 1, `the clicks come from one oscillator that keeps running (${oscillators} ` +
          'started during the game)');
  if (loudest === 0) {
    console.log(`skip [${engineName}] the sound heard in a game: the engine played nothing into ` +
                'PulseAudio (it has no sound output here)');
    return;
  }
  const { wasHeard, delay } = heardClicks(begun, heard);
  if (process.env.DUVO_TEST_VERBOSE) perSecond(engineName, from, begun, wasHeard);
  const count = (fromMs) => {
    const which = begun.map((t, i) => i).filter((i) => begun[i] >= from + fromMs);
    return { begun: which.length, heard: which.filter((i) => wasHeard[i]).length };
  };
  const lastPart = count(LastPartFromMs);
  const after20 = count(LateFromMs);
  h.figure('clicks heard of clicks begun, from 10 s into a game', `${lastPart.heard} / ${lastPart.begun}`, '');
  h.check(after20.heard >= 0.9 * after20.begun && lastPart.heard >= 0.9 * lastPart.begun,
          `the clicks are still heard 20 s into a game (${after20.heard} of ${after20.begun} after ` +
          `20 s, ${lastPart.heard} of ${lastPart.begun} from 10 s on, the recording about ${delay} ms late)`);
}

export async function soundChecks(engine, url, h) {
  const sink = await startAudioSink();
  if (!sink.env) {
    console.log(`skip [${engine.name}] the sound heard in a game: ${sink.why}`);
    return;
  }
  let player = null;
  try {
    player = await launchEngine(engine.name, { env: { ...process.env, ...sink.env } });
    judge(engine.name, await listen(player, url, h, sink), h);
  } finally {
    if (player) await player.close();
    await sink.close();
  }
}
