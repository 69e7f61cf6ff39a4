// DUVO's page in a real browser: headless Chromium (the one on PATH, never a downloaded one)
// through Playwright, against build-web served on 127.0.0.1. First the game's checks, which must
// hold, then the figures, which are measured and printed.
//
//   node web/test/web_test.mjs [build-web]
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { freePort } from './check_tools.mjs';
import { launchEngine } from './engines/index.mjs';
import { pageFolder, serve } from './serve.mjs';
import { computerChecks } from './computer_checks.mjs';
import { matchChecks } from './match_checks.mjs';
import { storageChecks } from './storage_checks.mjs';

const buildDir = resolve(process.argv[2] || 'build-web');
const failures = [];
const figures = {};

function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures.push(what);
}

// The canvas as the program drew it (native size), in the page.
function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, data: Array.from(data) };
  });
}

const at = (img, x, y) => {
  const i = (y * img.width + x) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
};
const isCyan = ([r, g, b]) => r < 128 && g > 200 && b > 200;
const isBlack = ([r, g, b]) => r + g + b === 0;

// Columns whose pixels are the frame's light cyan from top to bottom of the fields.
function frameColumns(img) {
  const columns = [];
  for (let x = 0; x < img.width; ++x) {
    let run = 0;
    for (let y = 0; y < img.height; ++y) if (isCyan(at(img, x, y))) run++;
    if (run > 200) columns.push(x);
  }
  return columns;
}

// The bounding box of what is not black inside a field (between two frame columns).
function pieceBox(img, left, right) {
  let box = null;
  for (let y = 45; y < 290; ++y) {
    for (let x = left + 2; x < right - 1; ++x) {
      if (isBlack(at(img, x, y))) continue;
      if (!box) box = { x0: x, x1: x, y0: y, y1: y };
      box.x0 = Math.min(box.x0, x);
      box.x1 = Math.max(box.x1, x);
      box.y0 = Math.min(box.y0, y);
      box.y1 = Math.max(box.y1, y);
    }
  }
  return box;
}

function litPixels(img) {
  let lit = 0;
  for (let i = 0; i < img.data.length; i += 4) if (img.data[i] | img.data[i + 1] | img.data[i + 2]) lit++;
  return lit;
}

const screenText = (page) => page.evaluate(() => window.duvoPage.screenText());
const pause = (page, ms) => page.waitForTimeout(ms);

async function waitForText(page, text, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if ((await screenText(page)).includes(text)) return true;
    await pause(page, 50);
  }
  return false;
}

async function waitForGraphics(page, ms = 5000) {
  await page.waitForFunction(() => document.getElementById('screen').width === 640, null,
                             { timeout: ms });
}

// Main-thread busy share over ms milliseconds, from Chromium's own task accounting.
async function busyShare(cdp, page, ms) {
  const taskDuration = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskDuration();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, ms));
  const after = await taskDuration();
  return ((after - before) / ((Date.now() - t0) / 1000)) * 100;
}

// Waits until the canvas has not changed for a second (at most ms): the title's animation is over.
async function waitForStill(page, ms) {
  const end = Date.now() + ms;
  let last = JSON.stringify((await canvasPixels(page)).data);
  let stillSince = Date.now();
  while (Date.now() < end) {
    await pause(page, 250);
    const now = JSON.stringify((await canvasPixels(page)).data);
    if (now !== last) stillSince = Date.now();
    last = now;
    if (Date.now() - stillSince >= 1000) return true;
  }
  return false;
}

// Types text a key at a time, a while apart, and gives for each key the milliseconds from its
// press to the program's next frame: the one that shows the character.
async function typeTimed(page, text) {
  const latencies = [];
  for (const character of text) {
    const from = await page.evaluate(() => window.duvoSeen.keyDownMs.length);
    await page.keyboard.press(character);
    await pause(page, 170);
    latencies.push(await page.evaluate((from) => {
      const pressed = window.duvoSeen.keyDownMs[from];
      const framed = window.duvoSeen.framedMs.find((ms) => ms >= pressed);
      return framed === undefined ? Infinity : framed - pressed;
    }, from));
  }
  return latencies;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function playAGame(api, url) {
  const { raw: page, cdp } = api;
  // The title animation: pieces pile up from below over time.
  await waitForGraphics(page);
  const early = litPixels(await canvasPixels(page));
  await pause(page, 1500);
  const later = litPixels(await canvasPixels(page));
  check(later > early + 2000, `the title animation draws pieces over time (${early} -> ${later} lit pixels)`);
  // The finished title: a still picture while the program polls for a key.
  check(await waitForStill(page, 20000), 'the title animation comes to an end');
  figures.busyTitlePercent = await busyShare(cdp, page, 3000);

  await page.click('#go');
  check(await page.locator('#start').isHidden(), 'the click to start leaves the screen free');
  await page.keyboard.press('Enter');
  await pause(page, 500);
  await page.keyboard.press('x');
  await waitForGraphics(page);
  await pause(page, 300);

  let img = await canvasPixels(page);
  const columns = frameColumns(img);
  // The frame lines of both fields, each one pixel wide, at the game's own places.
  const expected = [63, 224, 415, 576];
  check(JSON.stringify(columns) === JSON.stringify(expected),
        `the frame lines of both fields stand at x = ${expected} (found ${columns})`);
  const [l1, r1, l2, r2] = expected;

  // Each player's keys move that player's piece and leave the other one where it is. The pieces
  // fall fast: the falling piece is looked for in the page, at the top of what is not black.
  const fields = [[l1, r1], [l2, r2]];
  const look = () => page.evaluate((fields) => {
    const c = document.getElementById('screen');
    const img = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    const lit = (x, y) => {
      const i = (y * img.width + x) * 4;
      return img.data[i] + img.data[i + 1] + img.data[i + 2] > 0;
    };
    return fields.map(([left, right]) => {
      let box = null;
      let bottom = 0;
      for (let y = 45; y < 290; ++y) {
        for (let x = left + 2; x < right - 1; ++x) {
          if (!lit(x, y)) continue;
          if (y >= 270) bottom++;
          if (box && y > box.top + 55) continue;
          if (!box) box = { top: y, x0: x, x1: x, y0: y, y1: y };
          box.x0 = Math.min(box.x0, x);
          box.x1 = Math.max(box.x1, x);
          box.y1 = Math.max(box.y1, y);
        }
      }
      return { ...box, bottom };
    });
  }, fields);
  const width = (b) => b.x1 - b.x0;
  const height = (b) => b.y1 - b.y0;
  const press = async (key) => {
    await page.keyboard.press(key);
    await pause(page, 60);
    const seen = await look();
    if (process.env.DUVO_TEST_VERBOSE) console.log(key, JSON.stringify(seen));
    return seen;
  };
  let s0 = await look();
  let s1 = await press('h');
  check(s1[0].x0 < s0[0].x0 && s1[1].x0 === s0[1].x0, 'H moves player 1\'s piece left, player 2\'s stays');
  let s2 = await press('Home');
  check(s2[1].x0 < s1[1].x0 && s2[0].x0 === s1[0].x0, 'Home moves player 2\'s piece left, player 1\'s stays');
  let s3 = await press('j');
  check(width(s3[0]) !== width(s2[0]) && width(s3[1]) === width(s2[1]) && height(s3[1]) === height(s2[1]),
        'J turns player 1\'s piece, player 2\'s keeps its shape');
  let s4 = await press('ArrowUp');
  check(width(s4[1]) !== width(s3[1]) && width(s4[0]) === width(s3[0]) && height(s4[0]) === height(s3[0]),
        'cursor up turns player 2\'s piece, player 1\'s keeps its shape');
  let s5 = await press('Space');
  check(s5[0].bottom > s4[0].bottom && s5[1].bottom === s4[1].bottom,
        'Space drops player 1\'s piece to the bottom, player 2\'s still falls');
  let s6 = await press('Enter');
  check(s6[1].bottom > s5[1].bottom, 'Enter drops player 2\'s piece to the bottom');
  await pause(page, 300);
  s0 = await look();
  s1 = await press('k');
  check(s1[0].x0 > s0[0].x0 && s1[1].x0 === s0[1].x0, 'K moves player 1\'s piece right, player 2\'s stays');
  s2 = await press('PageUp');
  check(s2[1].x0 > s1[1].x0 && s2[0].x0 === s1[0].x0, 'PgUp moves player 2\'s piece right, player 1\'s stays');

  // Both Shift keys: the boss screen. The tab names the editor's file, never the game, until Esc
  // brings the game back, and with it the page's own title.
  const gameTitle = await page.title();
  await page.keyboard.down('ShiftLeft');
  await page.keyboard.down('ShiftRight');
  const editorShown = await waitForText(page, 'NONAME.PAS');
  const bossTitle = await page.title();
  await page.keyboard.up('ShiftRight');
  await page.keyboard.up('ShiftLeft');
  // The boss screen waits for its key.
  figures.busyBossPercent = await busyShare(cdp, page, 3000);
  check(editorShown && bossTitle === 'A:NONAME.PAS - Edit' && !/duvo/i.test(bossTitle),
        `the boss screen's tab names the editor's file, not the game (${bossTitle})`);
  await page.keyboard.press('Escape');
  await waitForGraphics(page);
  const backTitle = await page.title();
  check(gameTitle === 'DUVO' && backTitle === gameTitle,
        `after the boss screen the tab names the game again (${gameTitle} -> ${backTitle})`);

  const sound = await page.evaluate(() => window.duvoSeen);
  check(sound.oscillatorsStarted > 0, `the speaker sounded (${sound.oscillatorsStarted} tones started)`);
  // The PC's timer gives 1193182 / divisor, the divisor a whole number.
  const offRule = sound.frequencies.filter((f) => Math.abs(1193182 / f - Math.round(1193182 / f)) > 1e-6);
  check(sound.frequencies.length > 0 && offRule.length === 0,
        `every tone is one the PC's timer gives (${sound.frequencies.slice(0, 5).map((f) => f.toFixed(2))}...)`);

  // Idle players: the page's main thread while the pieces fall on their own.
  figures.busyRunningPercent = await busyShare(cdp, page, 3000);

  // A hidden tab. Headless Chromium keeps every tab visible, so the page is told it is hidden
  // the way the browser tells it (document.hidden and a visibilitychange); the browser's own
  // throttling of hidden tabs comes on top of this on a desktop.
  const hide = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await pause(page, 300);
  figures.busyHiddenPercent = await busyShare(cdp, page, 3000);
  await hide(false);
  await pause(page, 300);

  // A hidden page held the game: it stands, the page says so, until a key once it is shown again;
  // the Pause key holds it the same way, and Shift does not end that.
  const standing = async (what) => {
    const first = JSON.stringify((await canvasPixels(page)).data);
    await pause(page, 700);
    const still = JSON.stringify((await canvasPixels(page)).data) === first;
    const said = (await page.title()).startsWith('Pause - ') &&
                 (await page.locator('#status').textContent()).startsWith('Pause') &&
                 (await page.evaluate(() => window.duvoPage.paused));
    check(still && said, `${what}: the game stands and the page says Pause (${await page.title()})`);
  };
  const goesOn = async (what) => {
    const first = JSON.stringify((await canvasPixels(page)).data);
    await pause(page, 700);
    const moved = JSON.stringify((await canvasPixels(page)).data) !== first;
    const said = (await page.title()).startsWith('Pause') || (await page.evaluate(() => window.duvoPage.paused));
    check(moved && !said, `${what}: the game goes on and the page no longer says Pause`);
  };
  await standing('the page hidden and shown again');
  await page.keyboard.press('KeyQ');
  await goesOn('a key after the page was back');
  await page.keyboard.press('Pause');
  await standing('the Pause key');
  await page.keyboard.press('ShiftLeft');
  await standing('the Pause key, then Shift');
  await page.keyboard.press('KeyQ');
  await goesOn('a key after the Pause key');
  // The pauses cost the falling pieces their points, as the game's help says: both players drop
  // theirs, and then a fresh one at once, which earns a place in the table again.
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    await pause(page, 300);
  }

  const keys = sound.keys;
  const prevented = (code) => keys.some((k) => k.code === code && k.prevented);
  for (const code of ['Space', 'ArrowUp', 'PageUp', 'Home', 'Enter', 'KeyH'])
    check(prevented(code), `${code} is the game's: the page does not scroll or act on it`);

  // F10 ends the game; a dropped piece has earned a place in the table.
  await page.keyboard.press('F10');
  await pause(page, 500);
  await page.keyboard.press('Tab');
  const typed = (await page.evaluate(() => window.duvoSeen.keys)).filter((k) => k.code === 'F10' || k.code === 'Tab');
  check(typed.length === 2 && typed.every((k) => k.prevented), `F10 and Tab are kept from the browser (${JSON.stringify(typed)})`);
  check(await waitForText(page, 'DIE 100 BESTEN'), 'F10 ends the game and the high-score table appears');
  await pause(page, 500);
  await page.keyboard.press('Shift+J');
  await api.germanKey('ü', 'BracketLeft');
  await page.keyboard.type('rgen');
  check(await waitForText(page, 'Jürgen'), 'a name typed with an umlaut is shown: Jürgen');
  // The table waits for the rest of the name.
  figures.busyTablePercent = await busyShare(cdp, page, 3000);
  await page.keyboard.press('Enter');
  // A key goes on to the second player's place; the table is read again for it, and keys typed
  // before that are dropped.
  await pause(page, 500);
  await page.keyboard.press('Enter');
  await pause(page, 1000);
  // The name entry sleeps long between its looks at the keyboard (until the clock's next step); a
  // key ends that sleep at once and is drawn then, not at the end of the sleep.
  const latencies = await typeTimed(page, 'Zweite');
  figures.keyToFrameMs = median(latencies);
  check(figures.keyToFrameMs < 10,
        `a key typed on the table is drawn at once (${latencies.map((ms) => ms.toFixed(0))} ms)`);
  const second = await waitForText(page, 'Zweite');
  if (!second && process.env.DUVO_TEST_VERBOSE) console.log(await screenText(page));
  check(second, 'the second player types a name too');
  await page.keyboard.press('Enter');
  await pause(page, 1000);
  await page.keyboard.press('Enter');
  await pause(page, 500);
}

async function main() {
  const server = await serve(buildDir);
  const { url } = server;
  const engine = await launchEngine('chromium');
  const browser = engine.raw;
  try {
    const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
    const api = await session.newPage();
    const page = api.raw;
    const { cdp } = api;
    const errors = api.errors();

    await page.goto(url + '?seed=3');
    await page.waitForFunction(() => window.duvoSeen.firstPictureMs !== null, null, { timeout: 5000 });
    figures.firstFrameMs = await page.evaluate(() => window.duvoSeen.firstPictureMs);

    await playAGame(api, url);

    // The table lasts: after a reload the name is still in the browser's storage and in the
    // table the next game ends with.
    await page.reload();
    await waitForGraphics(page);
    const stored = await page.evaluate(() => new Promise((done) => {
      const open = indexedDB.open('/duvo');
      open.onsuccess = () => {
        const db = open.result;
        const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/duvo/dhigh.duv');
        get.onsuccess = () => done(get.result ? get.result.contents.length : 0);
        get.onerror = () => done(-1);
      };
      open.onerror = () => done(-1);
    }));
    check(stored > 0, `dhigh.duv is in the browser's IndexedDB (${stored} bytes)`);
    await page.click('#go');
    await page.keyboard.press('Enter');
    await waitForText(page, 'Eine Taste');
    await page.keyboard.press('x');
    await waitForGraphics(page);
    await pause(page, 300);
    await page.keyboard.press('F10');
    check(await waitForText(page, 'Jürgen'), 'after a reload the table still holds Jürgen');
    // Back to the title, and Esc leaves the program: the page shows the farewell and a way back.
    await pause(page, 500);
    // Enter leaves each player's view of the table.
    for (let i = 0; i < 4 && !(await page.evaluate(() => document.getElementById('screen').width === 640)); ++i) {
      await page.keyboard.press('Enter');
      await pause(page, 700);
    }
    await pause(page, 1000);
    if (process.env.DUVO_TEST_VERBOSE) await page.locator('#screen').screenshot({ path: '/tmp/before-esc.png' });
    await pause(page, 500);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('end').hidden, null, { timeout: 5000 })
      .catch(() => {});
    const farewell = await page.evaluate(() => document.getElementById('farewell').textContent);
    check(!(await page.locator('#end').isHidden()) && farewell.trim().length > 20,
          `Esc on the title ends the program: the farewell is shown in the page (${farewell.trim().split('\n')[0]}...)`);
    await page.click('#again');
    await waitForGraphics(page);
    check(await page.locator('#end').isHidden(), 'the button starts the game again');
    errors.push(...api.errors());
    check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join('; ') : ''}`);

    await storageChecks(browser, url, { check, pause, waitForText, waitForGraphics, screenText });
    await computerChecks(browser, url, { check, pause, waitForText, waitForGraphics });
    await matchChecks(browser, url, { check, pause, waitForGraphics, freePort });
  } finally {
    await engine.close();
    await server.close();
  }

  const folder = pageFolder(buildDir);
  const bytes = ['duvo.js', 'duvo.wasm'].map((f) => statSync(join(folder, f)).size);
  figures.jsBytes = bytes[0];
  figures.wasmBytes = bytes[1];
  figures.totalBytes = bytes[0] + bytes[1];
  figures.matchBytes = ['duvo-net.js', 'nats.js'].map((f) => statSync(join(folder, f)).size);
  console.log('\nFigures (measured, not asserted):');
  console.log(`  first frame with the title:      ${figures.firstFrameMs.toFixed(0)} ms after navigation start`);
  console.log(`  main thread, still title:        ${figures.busyTitlePercent.toFixed(2)} % busy`);
  console.log(`  main thread, game, idle players: ${figures.busyRunningPercent.toFixed(2)} % busy`);
  console.log(`  main thread, boss screen:        ${figures.busyBossPercent.toFixed(2)} % busy`);
  console.log(`  main thread, high-score table:   ${figures.busyTablePercent.toFixed(2)} % busy`);
  console.log(`  main thread, tab hidden:         ${figures.busyHiddenPercent.toFixed(2)} % busy`);
  console.log(`  key on the table to its frame:   ${figures.keyToFrameMs.toFixed(1)} ms (median)`);
  console.log(`  duvo.js + duvo.wasm:             ${figures.jsBytes} + ${figures.wasmBytes} = ${figures.totalBytes} bytes`);
  console.log(`  a match's duvo-net.js + nats.js: ${figures.matchBytes.join(' + ')} bytes (loaded for a match only)`);
  if (failures.length) {
    console.log(`\n${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('\nall checks passed');
}

await main();
