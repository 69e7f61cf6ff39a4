// Game pads on the page, the same in every engine: the browser's Gamepad API is stood in for by
// pads of the test's own (navigator.getGamepads returns them, a 'gamepadconnected' event carries
// each), in the browser's "standard" mapping. The first pad is player 1's and the second player
// 2's: the d-pad of each moves only its player's piece; a pad pulled out and plugged in again
// gets its place back; the status line names the places; a pad in no standard mapping is not
// played. The page's wake-ups on the still title, without a pad and with one lying idle, are the
// figures: the API has no button events, so the page looks at a pad every frame while one is there.

import { fallingPieces } from './pieces.mjs';

// Buttons of the standard mapping.
const Start = 9;
const DpadLeft = 14;
const DpadRight = 15;

// The test's stand-in for the Gamepad API: pads by index, each a plain object shaped as a
// Gamepad, and a counter of the page's timers (the host's waits are its timers).
function installPads(page) {
  return page.evaluate(() => {
    const pads = [];
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => pads.slice() });
    const announce = (type, pad) => {
      const e = new Event(type);
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    };
    const timer = window.setTimeout;
    window.duvoTimers = 0;
    window.setTimeout = function(...args) {
      window.duvoTimers++;
      return timer.apply(window, args);
    };
    window.duvoPads = {
      plug(id, mapping) {
        let index = pads.indexOf(null);
        if (index < 0) index = pads.length;
        const pad = {
          id, index, mapping, connected: true, timestamp: performance.now(),
          buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
          axes: [0, 0, 0, 0],
        };
        pads[index] = pad;
        announce('gamepadconnected', pad);
        return index;
      },
      pull(index) {
        const pad = pads[index];
        pad.connected = false;
        pads[index] = null;
        announce('gamepaddisconnected', pad);
      },
      button(index, button, down) {
        const b = pads[index].buttons[button];
        b.pressed = b.touched = down;
        b.value = down ? 1 : 0;
        pads[index].timestamp = performance.now();
      },
    };
  });
}

const plug = (page, id, mapping = 'standard') =>
  page.evaluate(([i, m]) => window.duvoPads.plug(i, m), [id, mapping]);
const pull = (page, index) => page.evaluate((i) => window.duvoPads.pull(i), index);
const button = (page, index, b, down) =>
  page.evaluate(([i, n, d]) => window.duvoPads.button(i, n, d), [index, b, down]);

// A short press: held long enough for a look of the page at the pad (one frame), not long
// enough for a repeat.
async function tap(page, h, index, b) {
  await button(page, index, b, true);
  await h.pause(80);
  await button(page, index, b, false);
  await h.pause(60);
}

const statusSays = (page, text, ms = 3000) =>
  page.waitFor((t) => window.duvoPage.statuses.includes(t), text, ms);

// The page's timers per second over ms.
async function wakeUps(page, h, ms = 3000) {
  const before = await page.evaluate(() => window.duvoTimers);
  const t0 = Date.now();
  await h.pause(ms);
  const after = await page.evaluate(() => window.duvoTimers);
  return ((after - before) * 1000) / (Date.now() - t0);
}

// Waits until the canvas has not changed for a second (at most ms): the title's animation is over.
async function waitForStill(page, h, ms) {
  const digest = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; i += 64) hash = Math.imul(hash ^ data[i], 16777619);
    return hash;
  });
  const end = Date.now() + ms;
  let last = await digest();
  let stillSince = Date.now();
  while (Date.now() < end) {
    await h.pause(250);
    const now = await digest();
    if (now !== last) stillSince = Date.now();
    last = now;
    if (Date.now() - stillSince >= 1000) return true;
  }
  return false;
}

// A d-pad press of pad index moves player mover's piece (0 or 1) by direction, the other's stays.
async function movesOnly(page, h, index, b, mover, what) {
  const before = await fallingPieces(page);
  await tap(page, h, index, b);
  const after = await fallingPieces(page);
  const other = 1 - mover;
  const moved = b === DpadLeft ? after[mover].x0 < before[mover].x0 : after[mover].x0 > before[mover].x0;
  if (process.env.DUVO_TEST_VERBOSE) console.log(what, JSON.stringify(before), JSON.stringify(after));
  h.check(moved && after[other].x0 === before[other].x0, what);
}

async function titleAndWakeUps(page, h, url) {
  await page.goto(url + '?seed=3');
  await h.waitForGraphics(page);
  await installPads(page);
  h.check(await waitForStill(page, h, 20000), 'the title comes to rest');
  const none = await wakeUps(page, h);
  h.figure('page wake-ups, still title, no pad', none, 'per second');
  await plug(page, 'DUVO Testpad A');
  h.check(await statusSays(page, 'Spieler 1: DUVO Testpad A, Spieler 2: kein Gamepad'),
          'the status line names the first pad as player 1\'s');
  const one = await wakeUps(page, h);
  h.figure('page wake-ups, still title, one pad idle', one, 'per second');
  h.figure('main thread, still title, one pad idle (hooks)', await h.busyShare(page, 3000), '% busy');
  // A pad is looked at about every frame, and only while it is there.
  h.check(one >= 40 && one > none + 20,
          `with a pad the page looks at it every frame (${one.toFixed(0)} wake-ups/s, ${none.toFixed(0)} without)`);
}

async function playing(page, h) {
  await plug(page, 'DUVO Testpad B');
  h.check(await statusSays(page, 'Spieler 1: DUVO Testpad A, Spieler 2: DUVO Testpad B'),
          'the second pad is player 2\'s');
  // A pad the browser maps in no standard way, plugged in twice: told on the console once.
  const wheel = await plug(page, 'DUVO Lenkrad', '');
  await pull(page, wheel);
  await plug(page, 'DUVO Lenkrad', '');
  // The title's Start and the greeting's Start of pad 1 begin the game.
  await page.click('#go');
  await tap(page, h, 0, Start);
  await h.pause(500);
  await tap(page, h, 0, Start);
  await h.waitForGraphics(page);
  await h.pause(300);
  await movesOnly(page, h, 0, DpadLeft, 0, 'pad 1\'s d-pad left moves player 1\'s piece, player 2\'s stays');
  await movesOnly(page, h, 1, DpadLeft, 1, 'pad 2\'s d-pad left moves player 2\'s piece, player 1\'s stays');
  await pull(page, 0);
  h.check(await statusSays(page, 'Spieler 1: kein Gamepad, Spieler 2: DUVO Testpad B'),
          'pad 1 pulled out leaves player 1\'s place free');
  await movesOnly(page, h, 1, DpadRight, 1, 'pad 2 plays on while pad 1 is out');
  const again = await plug(page, 'DUVO Testpad A');
  // The second time the status line says so: the first was before pad 1 was pulled.
  h.check(await page.waitFor((t) => window.duvoPage.statuses.filter((s) => s === t).length === 2,
                             'Spieler 1: DUVO Testpad A, Spieler 2: DUVO Testpad B', 3000),
          'pad 1 plugged in again gets player 1\'s place back');
  await movesOnly(page, h, again, DpadRight, 0, 'pad 1 plugged in again moves player 1\'s piece');
  const named = await page.evaluate(() => window.duvoPage.statuses.some((s) => s.includes('Lenkrad')));
  const told = await page.evaluate(() => window.duvoPage.errors.filter((s) => s.includes('Lenkrad')).length);
  h.check(!named && told === 1,
          `a pad in no standard mapping is not played and told on the console once (${told} times)`);
}

export async function padChecks(engine, url, h) {
  const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await session.newPage();
    await titleAndWakeUps(page, h, url);
    await playing(page, h);
    const errors = await page.errors();
    h.check(errors.length === 0, `no errors on the page with pads (${errors.join(' | ') || 'none'})`);
  } finally {
    await session.close();
  }
}
