// WebKitGTK behind the engines' API (see chromium.mjs): Debian's MiniBrowser, driven through its
// WebDriver (WebKitWebDriver) by selenium-webdriver. That driver holds one session at a time, so
// every Session has a driver and a browser of its own, and with them storage of its own (an
// automated MiniBrowser keeps nothing on disk); its pages are the browser's windows, which share
// it as tabs do. Windows, not tabs: MiniBrowser hides every tab but the one in front, and a hidden
// page's timers run about once a second. MiniBrowser has no headless mode: with no DISPLAY the
// engine starts an Xvfb of its own on a free display.
// Every process it starts is ended at close, or when node exits.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { Builder, By, Key } from 'selenium-webdriver';
import input from 'selenium-webdriver/lib/input.js';
import { freePort } from '../check_tools.mjs';

// Debian keeps MiniBrowser in the architecture's own library folder.
function miniBrowser() {
  const inArch = (dir) => join('/usr/lib', dir, 'webkit2gtk-4.1', 'MiniBrowser');
  const found = readdirSync('/usr/lib').map(inArch).find((path) => existsSync(path));
  if (!found) throw new Error('no MiniBrowser (Debian: apt-get install webkit2gtk-driver)');
  return found;
}
const driverPath = '/usr/bin/WebKitWebDriver';
// The page's tones may start from a key press or the program's start alone, as in the other
// engines.
const browserArgs = ['--automation', '--autoplay-policy=allow'];

// Processes to end however node leaves: a failed check or a timeout's signal must not leave a
// browser behind. After a signal node goes on as it would have without us: it dies of it.
const running = new Set();
const stopAll = () => {
  for (const child of running) stop(child);
};
process.on('exit', stopAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    stopAll();
    if (process.listenerCount(signal) === 0) process.kill(process.pid, signal);
  });
}

function stop(child) {
  running.delete(child);
  try {
    process.kill(-child.pid, 'SIGKILL');  // its own group: the browser and its helpers too
  } catch {
    // already gone
  }
}

function start(command, args, options) {
  const child = spawn(command, args, { detached: true, ...options });
  running.add(child);
  child.on('exit', () => running.delete(child));
  return child;
}

// An X server of our own; Xvfb picks a free display itself and writes its number to fd 3.
async function startXvfb() {
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    xvfb.on('error', fail);
    xvfb.on('exit', (code) => fail(new Error(`Xvfb ended at its start (${code})`)));
    let text = '';
    xvfb.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
  });
  return { xvfb, display };
}

async function startDriver(env) {
  const port = await freePort();
  const child = start(driverPath, [`--port=${port}`], { env, stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; ++i) {
    if (child.exitCode !== null) break;
    try {
      if ((await fetch(`${url}/status`)).ok) return { child, url };
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 25));
  }
  stop(child);
  throw new Error('WebKitWebDriver did not start');
}

// The API's key names (Playwright's) in WebDriver's terms; a name not here is its character.
const keyNames = {
  Shift: Key.SHIFT, ShiftLeft: Key.SHIFT, ShiftRight: '\uE050', Control: Key.CONTROL,
  ControlLeft: Key.CONTROL, ControlRight: '\uE051', Alt: Key.ALT, AltLeft: Key.ALT,
  AltRight: '\uE052', Meta: Key.META, Space: ' ', Enter: Key.ENTER, Tab: Key.TAB,
  Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE, Insert: Key.INSERT,
  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Pause: Key.PAUSE,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
};
for (let n = 1; n <= 12; ++n) keyNames[`F${n}`] = Key[`F${n}`];

// The right-hand modifiers press on a keyboard of their own: on the one keyboard, WebKit's
// driver takes the second Shift for the first one, drops its press and hangs at the next.
const rightHand = new Set(['\uE050', '\uE051', '\uE052', '\uE053']);
const rightKeyboard = new input.Keyboard('right-hand');
const keyboardOf = (a, value) => (rightHand.has(value) ? rightKeyboard : a.keyboard());
const keyDown = (a, value) => a.insert(keyboardOf(a, value), keyboardOf(a, value).keyDown(value));
const keyUp = (a, value) => a.insert(keyboardOf(a, value), keyboardOf(a, value).keyUp(value));

function keyName(name) {
  if (name in keyNames) return keyNames[name];
  const letterOrDigit = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(name);
  if (letterOrDigit) return (letterOrDigit[1] || letterOrDigit[2]).toLowerCase();
  if ([...name].length !== 1) throw new Error(`no WebDriver key for '${name}'`);
  return name;
}

// The function goes as its source and its arguments as JSON; the answer comes back as JSON too,
// and an exception in the page comes back as an exception here.
const evaluateScript = `
  const [source, args, done] = [arguments[0], JSON.parse(arguments[1]), arguments[2]];
  Promise.resolve().then(() => (0, eval)('(' + source + ')')(...args)).then(
      (value) => {
        const json = JSON.stringify(value);
        done(json === undefined ? { nothing: true } : { json });
      },
      (e) => done({ error: String(e && e.stack ? e.message + '\\n' + e.stack : e) }));`;

function isHidden(selector) {
  const element = document.querySelector(selector);
  if (!element) return true;
  const style = getComputedStyle(element);
  return style.visibility === 'hidden' || element.getClientRects().length === 0;
}

// A key as a German layout sends one that WebDriver's US keyboard lacks: WebKit gives a typed 'ü'
// the code 'Unidentified', so the events are made in the page, with the character and its place.
function germanKeyInPage(character, code) {
  const target = document.activeElement || document.body;
  for (const type of ['keydown', 'keyup']) {
    target.dispatchEvent(new KeyboardEvent(type, { key: character, code, bubbles: true,
                                                   cancelable: true, composed: true }));
  }
}

// Text as an input method commits it: beforeinput and input in the focused field, no key events.
function insertTextInPage(text) {
  document.execCommand('insertText', false, text);
}

function wrapPage(session, handle) {
  const driver = session.driver;
  const earlier = [];  // errors of the documents this page has left
  // WebDriver talks to one window at a time: every call first makes it this page's.
  const run = (action) => session.serial(async () => {
    if (session.current !== handle) {
      await driver.switchTo().window(handle);
      session.current = handle;
    }
    return action();
  });
  const evaluate = async (fn, ...args) => {
    let answer;
    try {
      answer = await run(() => driver.executeAsyncScript(evaluateScript, fn.toString(),
                                                         JSON.stringify(args)));
    } catch (e) {
      // Selenium's stack names only its own files: say which script of the checks it was.
      const source = fn.toString().replace(/\s+/g, ' ');
      throw new Error(`${e.name}: ${e.message}, in the script ${source.slice(0, 160)}...`);
    }
    if (answer.error !== undefined) throw new Error(answer.error);
    return answer.nothing ? undefined : JSON.parse(answer.json);
  };
  const keepErrors = async () => {
    try {
      earlier.push(...(await evaluate(() => [...(window.duvoErrors || [])])));
    } catch {
      // no document to ask
    }
  };
  const actions = (build) => run(() => build(driver.actions()).perform());
  const page = {
    raw: driver,
    handle,
    goto: async (url) => {
      await keepErrors();
      await run(() => driver.get(url));
    },
    reload: async () => {
      await keepErrors();
      await run(() => driver.navigate().refresh());
    },
    title: () => run(() => driver.getTitle()),
    pause: (ms) => new Promise((r) => setTimeout(r, ms)),
    close: () => session.closePage(handle),
    evaluate,
    waitFor: async (fn, arg, ms = 5000) => {
      const end = Date.now() + ms;
      for (;;) {
        try {
          if (await evaluate(fn, arg)) return true;
        } catch {
          // the page is between two documents: look again
        }
        if (Date.now() >= end) return false;
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    click: (selector) => run(async () => (await driver.findElement(By.css(selector))).click()),
    hidden: (selector) => evaluate(isHidden, selector),
    text: async (selector) =>
      (await evaluate((s) => document.querySelector(s)?.textContent ?? null, selector)) ?? '',
    // 'Shift+J' holds the modifiers down around the last key, as a player does.
    press: (key) => actions((a) => {
      const parts = key.split('+').map(keyName);
      const last = parts.pop();
      for (const modifier of parts) a = keyDown(a, modifier);
      a = keyUp(keyDown(a, last), last);
      for (const modifier of parts.reverse()) a = keyUp(a, modifier);
      return a;
    }),
    down: (key) => actions((a) => keyDown(a, keyName(key))),
    up: (key) => actions((a) => keyUp(a, keyName(key))),
    type: async (text) => {
      for (const c of text) await page.press(c);
    },
    germanKey: (character, code) => evaluate(germanKeyInPage, character, code),
    insertText: (text) => evaluate(insertTextInPage, text),
    errors: async () => {
      let now = [];
      try {
        now = await evaluate(() => [...(window.duvoErrors || [])]);
      } catch {
        // between two documents
      }
      return [...earlier, ...now];
    },
  };
  return page;
}

// The window's outer size that gives the page the viewport asked for (MiniBrowser's toolbar and
// frame take their share).
async function fitViewport(driver, { width, height }) {
  await driver.manage().window().setRect({ width, height });
  for (let i = 0; i < 3; ++i) {
    const [innerWidth, innerHeight] =
        await driver.executeScript('return [window.innerWidth, window.innerHeight]');
    if (innerWidth === width && innerHeight === height) return;
    const rect = await driver.manage().window().getRect();
    await driver.manage().window().setRect({ width: rect.width + width - innerWidth,
                                             height: rect.height + height - innerHeight });
  }
}

async function newSession(env, viewport) {
  const { child, url } = await startDriver(env);
  let driver;
  try {
    driver = await new Builder().usingServer(url).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser(), args: browserArgs },
    }).build();
    // A script of the checks that has not answered in two minutes never will: the error names
    // the call, where the check module's own time limit could only name the module.
    await driver.manage().setTimeouts({ script: 2 * 60 * 1000, pageLoad: 60 * 1000 });
    await fitViewport(driver, viewport);
  } catch (e) {
    stop(child);
    throw e;
  }
  let queue = Promise.resolve();
  const session = {
    driver,
    current: await driver.getWindowHandle(),
    spare: null,  // the first window, until a page takes it; WebDriver ends with its last window
    open: new Set(),
    // One WebDriver call at a time: a page's switch and its call go together.
    serial: (action) => {
      const result = queue.then(action);
      queue = result.catch(() => {});
      return result;
    },
  };
  session.spare = session.current;
  session.closePage = (handle) => session.serial(async () => {
    if (!session.open.has(handle)) return;
    session.open.delete(handle);
    if (session.open.size === 0) {  // the session's last window stays, blank, for the next page
      await driver.switchTo().window(handle);
      await driver.get('about:blank');
      session.current = session.spare = handle;
      return;
    }
    await driver.switchTo().window(handle);
    await driver.close();
    session.current = [...session.open][0];
    await driver.switchTo().window(session.current);
  });
  return {
    raw: driver,
    newPage: async () => {
      const handle = await session.serial(async () => {
        if (session.spare) {
          const spare = session.spare;
          session.spare = null;
          return spare;
        }
        await driver.switchTo().newWindow('window');
        session.current = await driver.getWindowHandle();
        await fitViewport(driver, viewport);
        return session.current;
      });
      session.open.add(handle);
      return wrapPage(session, handle);
    },
    close: async () => {
      try {
        await session.serial(() => driver.quit());
      } catch {
        // the browser is gone already
      }
      stop(child);
    },
  };
}

export async function launch({ env = process.env } = {}) {
  const x = env.DISPLAY ? null : await startXvfb();
  const browserEnv = { ...env, ...(x ? { DISPLAY: x.display } : {}) };
  const sessions = new Set();
  return {
    name: 'webkit',
    // cdp: no DevTools protocol; recordAudio: the page's sound as samples (not by this driver);
    // tabs: pages of a session run side by side, each with its own timers; quota: a test can set
    // the origin's storage quota (not here).
    can: { cdp: false, recordAudio: false, tabs: true, quota: false },
    newSession: async ({ viewport = { width: 1024, height: 800 } } = {}) => {
      const session = await newSession(browserEnv, viewport);
      sessions.add(session);
      const close = session.close;
      session.close = async () => {
        sessions.delete(session);
        await close();
      };
      return session;
    },
    close: async () => {
      for (const session of [...sessions]) await session.close();
      if (x) stop(x.xvfb);
    },
  };
}
