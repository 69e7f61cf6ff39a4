// The game on the page, the same in every engine: the page loads without errors and draws its
// first frame, the title animates and ends, each player's keys move only that player's piece,
// the keys are the game's and not the browser's, both Shift keys show the boss screen and its
// tab title, the speaker sounds at the PC timer's frequencies, a hidden page and the Pause key
// hold the game, F10 ends it with the high-score table, a name with an umlaut from a German
// layout reaches the table, the table survives a reload, and Esc on the title shows the farewell
// and a way back. Written only against the engines' API; the busy figures come from the hooks'
// meter, and on Chromium from its own task accounting as well.

import { FrameColumns, fallingPieces } from './pieces.mjs';

// How many pixels of the canvas are lit (every seventh looked at, as the hooks do).
const litPixels = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let lit = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) lit++;
  return lit;
});

// A digest of the whole canvas: equal digests, an unchanged picture.
const canvasDigest = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let hash = 2166136261;
  for (let i = 0; i < data.length; ++i) hash = Math.imul(hash ^ data[i], 16777619);
  return `${c.width}x${c.height}:${hash >>> 0}`;
});

// Columns whose pixels are the frame's light cyan from top to bottom of the fields.
const frameColumns = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const img = c.getContext('2d').getImageData(0, 0, c.width, c.height);
  const columns = [];
  for (let x = 0; x < img.width; ++x) {
    let run = 0;
    for (let y = 0; y < img.height; ++y) {
      const i = (y * img.width + x) * 4;
      if (img.data[i] < 128 && img.data[i + 1] > 200 && img.data[i + 2] > 200) run++;
    }
    if (run > 200) columns.push(x);
  }
  return columns;
});



// The main thread's busy share over three seconds, by the hooks' meter and, where the engine has
// its own accounting, by that too, both over the same seconds.
async function busyFigure(engine, page, h, what) {
  const [hooks, cdp] = await Promise.all([
    h.busyShare(page, 3000), engine.can.cdp ? h.cdpBusyShare(page, 3000) : null]);
  h.figure(`main thread, ${what} (hooks)`, hooks, '% busy');
  if (cdp !== null) h.figure(`main thread, ${what} (CDP)`, cdp, '% busy');
}

// Waits until the canvas has not changed for a second (at most ms): the title's animation is over.
async function waitForStill(page, h, ms) {
  const end = Date.now() + ms;
  let last = await canvasDigest(page);
  let stillSince = Date.now();
  while (Date.now() < end) {
    await h.pause(250);
    const now = await canvasDigest(page);
    if (now !== last) stillSince = Date.now();
    last = now;
    if (Date.now() - stillSince >= 1000) return true;
  }
  return false;
}

async function title(engine, page, h, url) {
  await page.goto(url + '?seed=3');
  const drawn = await page.waitFor(() => window.duvoSeen.firstPictureMs !== null, null, 5000);
  h.check(drawn, 'the page draws its first frame');
  if (drawn) h.figure('first frame with the title', await page.evaluate(() => window.duvoSeen.firstPictureMs),
                      'ms after navigation start');
  // The title animation: pieces pile up from below over time.
  await h.waitForGraphics(page);
  const early = await litPixels(page);
  await h.pause(1500);
  const later = await litPixels(page);
  h.check(later > early + 2000, `the title animation draws pieces over time (${early} -> ${later} lit pixels)`);
  // The finished title: a still picture while the program polls for a key.
  h.check(await waitForStill(page, h, 20000), 'the title animation comes to an end');
  await busyFigure(engine, page, h, 'still title');
}

// Each player's keys move that player's piece and leave the other one where it is. The pieces
// fall fast: the falling piece is looked for right after each key.
async function playersKeys(page, h) {
  await page.click('#go');
  h.check(await page.hidden('#start'), 'the click to start leaves the screen free');
  await h.startGame(page);
  await h.pause(300);
  const columns = await frameColumns(page);
  h.check(JSON.stringify(columns) === JSON.stringify(FrameColumns),
          `the frame lines of both fields stand at x = ${FrameColumns} (found ${columns})`);
  const width = (b) => b.x1 - b.x0;
  const height = (b) => b.y1 - b.y0;
  const press = async (key) => {
    await page.press(key);
    await h.pause(60);
    const seen = await fallingPieces(page);
    if (process.env.DUVO_TEST_VERBOSE) console.log(key, JSON.stringify(seen));
    return seen;
  };
  let s0 = await fallingPieces(page);
  let s1 = await press('h');
  h.check(s1[0].x0 < s0[0].x0 && s1[1].x0 === s0[1].x0, 'H moves player 1\'s piece left, player 2\'s stays');
  let s2 = await press('Home');
  h.check(s2[1].x0 < s1[1].x0 && s2[0].x0 === s1[0].x0, 'Home moves player 2\'s piece left, player 1\'s stays');
  const s3 = await press('j');
  h.check(width(s3[0]) !== width(s2[0]) && width(s3[1]) === width(s2[1]) && height(s3[1]) === height(s2[1]),
          'J turns player 1\'s piece, player 2\'s keeps its shape');
  const s4 = await press('ArrowUp');
  h.check(width(s4[1]) !== width(s3[1]) && width(s4[0]) === width(s3[0]) && height(s4[0]) === height(s3[0]),
          'cursor up turns player 2\'s piece, player 1\'s keeps its shape');
  const s5 = await press('Space');
  h.check(s5[0].bottom > s4[0].bottom && s5[1].bottom === s4[1].bottom,
          'Space drops player 1\'s piece to the bottom, player 2\'s still falls');
  const s6 = await press('Enter');
  h.check(s6[1].bottom > s5[1].bottom, 'Enter drops player 2\'s piece to the bottom');
  await h.pause(300);
  s0 = await fallingPieces(page);
  s1 = await press('k');
  h.check(s1[0].x0 > s0[0].x0 && s1[1].x0 === s0[1].x0, 'K moves player 1\'s piece right, player 2\'s stays');
  s2 = await press('PageUp');
  h.check(s2[1].x0 > s1[1].x0 && s2[0].x0 === s1[0].x0, 'PgUp moves player 2\'s piece right, player 1\'s stays');
}

// Both Shift keys: the boss screen. The tab names the editor's file, never the game, until Esc
// brings the game back, and with it the page's own title.
async function bossScreen(engine, page, h) {
  const gameTitle = await page.title();
  await page.down('ShiftLeft');
  await page.down('ShiftRight');
  const editorShown = await h.waitForText(page, 'NONAME.PAS');
  const bossTitle = await page.title();
  await page.up('ShiftRight');
  await page.up('ShiftLeft');
  // The boss screen waits for its key.
  await busyFigure(engine, page, h, 'boss screen');
  h.check(editorShown && bossTitle === 'A:NONAME.PAS - Edit' && !/duvo/i.test(bossTitle),
          `the boss screen's tab names the editor's file, not the game (${bossTitle})`);
  await page.press('Escape');
  await h.waitForGraphics(page);
  const backTitle = await page.title();
  h.check(gameTitle === 'DUVO' && backTitle === gameTitle,
          `after the boss screen the tab names the game again (${gameTitle} -> ${backTitle})`);
}

async function tones(page, h) {
  const sound = await page.evaluate(() => window.duvoSeen);
  h.check(sound.tonesStarted > 0, `the speaker sounded (${sound.tonesStarted} tones started)`);
  // The PC's timer gives 1193182 / divisor, the divisor a whole number.
  const offRule = sound.frequencies.filter((f) => Math.abs(1193182 / f - Math.round(1193182 / f)) > 1e-6);
  h.check(sound.frequencies.length > 0 && offRule.length === 0,
          `every tone is one the PC's timer gives (${sound.frequencies.slice(0, 5).map((f) => f.toFixed(2))}...)`);
}

// A hidden page held the game: it stands, the page says so, until a key once it is shown again;
// the Pause key holds it the same way, and Shift does not end that. A headless browser keeps its
// page visible, so the page is told it is hidden the way the browser tells it (document.hidden
// and a visibilitychange); a desktop browser's own throttling of hidden tabs comes on top.
async function pauses(engine, page, h) {
  const hide = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await h.pause(300);
  await busyFigure(engine, page, h, 'page hidden');
  await hide(false);
  await h.pause(300);
  const standing = async (what) => {
    const first = await canvasDigest(page);
    await h.pause(700);
    const still = (await canvasDigest(page)) === first;
    const pageTitle = await page.title();
    const said = pageTitle.startsWith('Pause - ') && (await page.text('#status')).startsWith('Pause') &&
                 (await page.evaluate(() => window.duvoPage.paused));
    h.check(still && said, `${what}: the game stands and the page says Pause (${pageTitle})`);
  };
  const goesOn = async (what) => {
    const first = await canvasDigest(page);
    await h.pause(700);
    const moved = (await canvasDigest(page)) !== first;
    const said = (await page.title()).startsWith('Pause') || (await page.evaluate(() => window.duvoPage.paused));
    h.check(moved && !said, `${what}: the game goes on and the page no longer says Pause`);
  };
  await standing('the page hidden and shown again');
  await page.press('KeyQ');
  await goesOn('a key after the page was back');
  await page.press('Pause');
  await standing('the Pause key');
  await page.press('ShiftLeft');
  await standing('the Pause key, then Shift');
  await page.press('KeyQ');
  await goesOn('a key after the Pause key');
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Types text a key at a time, a while apart, and gives for each key the milliseconds from its
// press to the program's next frame: the one that shows the character.
async function typeTimed(page, h, text) {
  const latencies = [];
  for (const character of text) {
    const from = await page.evaluate(() => window.duvoSeen.keyDownMs.length);
    await page.press(character);
    await h.pause(170);
    latencies.push(await page.evaluate((from) => {
      const pressed = window.duvoSeen.keyDownMs[from];
      const framed = window.duvoSeen.framedMs.find((ms) => ms >= pressed);
      return framed === undefined ? null : framed - pressed;
    }, from));
  }
  return latencies.map((ms) => ms === null ? Infinity : ms);
}

// F10 ends the game; a dropped piece has earned a place in the table, which takes a name with
// an umlaut from a German layout and draws each key at once.
async function table(engine, page, h) {
  // The pauses cost the falling pieces their points, as the game's help says: both players drop
  // theirs, and then a fresh one at once, which earns a place in the table again.
  for (let i = 0; i < 2; ++i) {
    await page.press('Space');
    await page.press('Enter');
    await h.pause(300);
  }
  const keys = await page.evaluate(() => window.duvoSeen.keys);
  const prevented = (code) => keys.some((k) => k.code === code && k.prevented);
  for (const code of ['Space', 'ArrowUp', 'PageUp', 'Home', 'Enter', 'KeyH'])
    h.check(prevented(code), `${code} is the game's: the page does not scroll or act on it`);

  await page.press('F10');
  await h.pause(500);
  await page.press('Tab');
  await h.pause(50);
  const typed = (await page.evaluate(() => window.duvoSeen.keys)).filter((k) => k.code === 'F10' || k.code === 'Tab');
  h.check(typed.length === 2 && typed.every((k) => k.prevented),
          `F10 and Tab are kept from the browser (${JSON.stringify(typed)})`);
  h.check(await h.waitForText(page, 'DIE 100 BESTEN'), 'F10 ends the game and the high-score table appears');
  await h.pause(500);
  await page.press('Shift+J');
  await page.germanKey('ü', 'BracketLeft');
  await page.type('rgen');
  h.check(await h.waitForText(page, 'Jürgen'), 'a name typed with an umlaut is shown: Jürgen');
  // The table waits for the rest of the name.
  await busyFigure(engine, page, h, 'high-score table');
  await page.press('Enter');
  // A key goes on to the second player's place; the table is read again for it, and keys typed
  // before that are dropped.
  await h.pause(500);
  await page.press('Enter');
  await h.pause(1000);
  // The name entry sleeps long between its looks at the keyboard (until the clock's next step); a
  // key ends that sleep at once and is drawn then, not at the end of the sleep.
  const latencies = await typeTimed(page, h, 'Zweite');
  const keyToFrame = median(latencies);
  h.figure('key on the table to its frame', keyToFrame, 'ms (median)');
  h.check(keyToFrame < 10, `a key typed on the table is drawn at once (${latencies.map((ms) => ms.toFixed(0))} ms)`);
  const second = await h.waitForText(page, 'Zweite');
  if (!second && process.env.DUVO_TEST_VERBOSE) console.log(await h.screenText(page));
  h.check(second, 'the second player types a name too');
  await page.press('Enter');
  await h.pause(1000);
  await page.press('Enter');
  await h.pause(500);
}

// The bytes of the table in the page's IndexedDB, 0 when it is not there, -1 when it cannot be read.
const storedTableBytes = (page) => page.evaluate(() => new Promise((done) => {
  const open = indexedDB.open('/duvo');
  open.onsuccess = () => {
    const db = open.result;
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/duvo/dhigh.duv');
    get.onsuccess = () => done(get.result ? get.result.contents.length : 0);
    get.onerror = () => done(-1);
  };
  open.onerror = () => done(-1);
}));

// The table lasts: after a reload the name is still in the browser's storage and in the table the
// next game ends with. Then back to the title, where Esc leaves the program: the page shows the
// farewell and a way back.
async function reloadAndFarewell(page, h) {
  await page.reload();
  await h.waitForGraphics(page);
  const stored = await storedTableBytes(page);
  h.check(stored > 0, `dhigh.duv is in the browser's IndexedDB (${stored} bytes)`);
  await page.click('#go');
  await h.startGame(page);
  await h.pause(300);
  await page.press('F10');
  h.check(await h.waitForText(page, 'Jürgen'), 'after a reload the table still holds Jürgen');
  await h.pause(500);
  // Enter leaves each player's view of the table.
  for (let i = 0; i < 4 && !(await page.evaluate(() => document.getElementById('screen').width === 640)); ++i) {
    await page.press('Enter');
    await h.pause(700);
  }
  await h.pause(1500);
  await page.press('Escape');
  await page.waitFor(() => !document.getElementById('end').hidden, null, 5000);
  const farewell = await page.text('#farewell');
  h.check(!(await page.hidden('#end')) && farewell.trim().length > 20,
          `Esc on the title ends the program: the farewell is shown in the page (${farewell.trim().split('\n')[0]}...)`);
  await page.click('#again');
  await h.waitForGraphics(page);
  h.check(await page.hidden('#end'), 'the button starts the game again');
}

export async function gameChecks(engine, url, h) {
  const session = await engine.newSession({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await session.newPage();
    await title(engine, page, h, url);
    await playersKeys(page, h);
    await bossScreen(engine, page, h);
    await tones(page, h);
    // Idle players: the page's main thread while the pieces fall on their own.
    await busyFigure(engine, page, h, 'game, idle players');
    await pauses(engine, page, h);
    await table(engine, page, h);
    await reloadAndFarewell(page, h);
    const errors = await page.errors();
    h.check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join('; ') : ''}`);
  } finally {
    await session.close();
  }
}
