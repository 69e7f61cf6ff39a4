// What every check module is given (as h): the check and the figure it reports, and the waits
// and looks at the page it shares with the others, written only against the engines' API.
import { createServer } from 'node:net';

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export const screenText = (page) => page.evaluate(() => window.duvoPage.screenText());

// Whether the screen shows text within ms.
export async function waitForText(page, text, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if ((await screenText(page)).includes(text)) return true;
    } catch {
      // the program is not there yet
    }
    if (Date.now() >= end) return false;
    await pause(50);
  }
}

// Whether the canvas has the game's graphics size (640 x 350, not the text screen's) within ms.
export const waitForGraphics = (page, ms = 5000) =>
  page.waitFor(() => document.getElementById('screen').width === 640, null, ms);

// From the title into a game: Enter, the screen that asks for a key, a key, and whether the
// game's graphics came.
export async function startGame(page) {
  await page.press('Enter');
  await waitForText(page, 'Eine Taste');
  await page.press('x');
  return waitForGraphics(page);
}

export function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// The share of ms milliseconds that the main thread spent in the page's callbacks, by the hooks'
// meter (hooks.js), in percent.
export async function busyShare(page, ms = 3000) {
  const before = await page.evaluate(() => window.duvoBusy());
  const t0 = Date.now();
  await pause(ms);
  const after = await page.evaluate(() => window.duvoBusy());
  return ((after - before) / (Date.now() - t0)) * 100;
}

// The same share from Chromium's own task accounting (CDP), which counts all of the main thread.
export async function cdpBusyShare(page, ms = 3000) {
  const taskDuration = async () =>
    (await page.cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskDuration();
  const t0 = Date.now();
  await pause(ms);
  const after = await taskDuration();
  return ((after - before) / ((Date.now() - t0) / 1000)) * 100;
}

// The tools for one engine's run: its checks (printed as they come, the failed ones kept) and its
// figures (kept for the summary, in the order they came).
export function checkTools(engineName) {
  const failures = [];
  const figures = [];
  const h = {
    engineName,
    failures,
    figures,
    check(condition, what) {
      console.log(`${condition ? 'ok  ' : 'FAIL'} [${engineName}] ${what}`);
      if (!condition) failures.push(what);
      return condition;
    },
    figure(name, value, unit) {
      figures.push({ name, value, unit });
    },
    pause,
    waitForText,
    waitForGraphics,
    startGame,
    screenText,
    freePort,
    busyShare,
    cdpBusyShare,
  };
  return h;
}
