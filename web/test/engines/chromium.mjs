// Chromium behind the engines' API: Debian's /usr/bin/chromium (never a downloaded one) through
// Playwright. Besides the API it has the DevTools protocol: page.cdp is the page's own session
// (with Performance enabled), for what only Chromium can measure or do.
//
// The API, the same in every engine (web/test/engines/index.mjs names them):
//   Engine  { name, can: { cdp, recordAudio, tabs, quota }, newSession({ viewport }), close() }
//   Session { newPage(), close() }  — its own storage; its pages are tabs that share it
//   Page    { goto, reload, title, pause, close, evaluate(fn, ...args), waitFor(fn, arg, ms),
//             click, hidden, text, press, down, up, type, germanKey, insertText, errors, raw }
//   Every call returns a promise, errors() too: an engine may have to ask the page for them.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const Args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              '--autoplay-policy=no-user-gesture-required'];

function chromiumPath() {
  for (const name of ['/usr/bin/chromium', 'chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

// A function and its arguments as one expression for the page: the function goes as its source,
// the arguments as JSON, as every engine's page receives them.
export const expression = (fn, args) =>
  `(${fn.toString()})(...${JSON.stringify(args)})`;

// Polls test(arg) in the page until it is truthy or ms have passed; whether it became truthy.
export async function pollPage(page, fn, arg, ms) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if (await page.evaluate(fn, arg)) return true;
    } catch {
      // the page is between two documents: look again
    }
    if (Date.now() >= end) return false;
    await new Promise((r) => setTimeout(r, 50));
  }
}

async function newPage(context) {
  const raw = await context.newPage();
  const errors = [];
  raw.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(raw);
  await cdp.send('Performance.enable');
  const page = {
    raw,
    cdp,
    goto: (url) => raw.goto(url).then(() => {}),
    reload: () => raw.reload().then(() => {}),
    title: () => raw.title(),
    pause: (ms) => new Promise((r) => setTimeout(r, ms)),
    close: () => raw.close(),
    evaluate: (fn, ...args) => raw.evaluate(expression(fn, args)),
    waitFor: (fn, arg, ms = 5000) => pollPage(page, fn, arg, ms),
    click: (selector) => raw.click(selector),
    hidden: (selector) => raw.locator(selector).isHidden(),
    text: async (selector) => (await raw.locator(selector).textContent()) ?? '',
    press: (key) => raw.keyboard.press(key),
    down: (key) => raw.keyboard.down(key),
    up: (key) => raw.keyboard.up(key),
    type: (text) => raw.keyboard.type(text),
    // As a German layout sends a key the runner's own layout lacks: its character and its place.
    germanKey: async (character, code) => {
      const key = { key: character, code, windowsVirtualKeyCode: 186 };
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: character,
                                                 unmodifiedText: character, ...key });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    },
    // Text as an input method commits it: no key events, only the text in the focused element.
    insertText: (text) => cdp.send('Input.insertText', { text }),
    errors: () => [...errors],
  };
  return page;
}

export async function launch({ env } = {}) {
  // Playwright mutes Chromium; given a sound server of its own (the sound check's), it plays.
  const ignoreDefaultArgs = env && env.PULSE_SERVER ? ['--mute-audio'] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: Args, env, ignoreDefaultArgs });
  return {
    name: 'chromium',
    raw: browser,
    // cdp: the DevTools protocol; recordAudio: the page's sound as samples (not here); tabs:
    // pages of a session run side by side, each with its own timers; quota: a test can set the
    // origin's storage quota.
    can: { cdp: true, recordAudio: false, tabs: true, quota: true },
    newSession: async ({ viewport = { width: 1024, height: 800 } } = {}) => {
      const context = await browser.newContext({ viewport });
      return { raw: context, newPage: () => newPage(context), close: () => context.close() };
    },
    close: () => browser.close(),
  };
}
