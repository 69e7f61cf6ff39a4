// The browser checks' Engine for Debian's Firefox ESR, headless, driven by puppeteer-core over
// WebDriver BiDi. A session is a browser context of its own (its own storage); its pages share
// it, each in a window of its own: Firefox hides a tab behind another one and slows its timers to
// one a second, where the checks' tabs run side by side as Chromium's do. Each launch gets a fresh
// temporary profile (puppeteer's, removed at close) whose preferences keep Firefox quiet: no
// updates, reports, studies or probes to Mozilla, and the page's sound may start without a click.
import puppeteer from 'puppeteer-core';

const executablePath = '/usr/bin/firefox-esr';
const nowhere = 'http://127.0.0.1:9/';

const preferences = {
  // The page's tones start from a key press or the program's start alone.
  'media.autoplay.default': 0,
  'media.autoplay.blocking_policy': 0,
  'media.autoplay.block-webaudio': false,
  // No update, telemetry, study, report or remote settings.
  'app.update.auto': false,
  'app.update.enabled': false,
  'app.update.service.enabled': false,
  'app.update.staging.enabled': false,
  'app.update.url': nowhere,
  'app.normandy.enabled': false,
  'app.shield.optoutstudies.enabled': false,
  'datareporting.healthreport.uploadEnabled': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.usage.uploadEnabled': false,
  'toolkit.telemetry.enabled': false,
  'toolkit.telemetry.unified': false,
  'toolkit.telemetry.archive.enabled': false,
  'toolkit.telemetry.server': nowhere,
  'toolkit.telemetry.shutdownPingSender.enabled': false,
  'toolkit.telemetry.firstShutdownPing.enabled': false,
  'toolkit.telemetry.newProfilePing.enabled': false,
  'toolkit.telemetry.updatePing.enabled': false,
  'toolkit.telemetry.bhrPing.enabled': false,
  'browser.ping-centre.telemetry': false,
  'browser.crashReports.unsubmittedCheck.enabled': false,
  'breakpad.reportURL': '',
  'messaging-system.rsexperimentloader.enabled': false,
  'nimbus.enabled': false,
  // Remote settings off: a release build takes this address only with the variable below set.
  'services.settings.server': 'data:,#remote-settings-dummy/v1',
  'extensions.blocklist.enabled': false,
  'extensions.getAddons.cache.enabled': false,
  'extensions.systemAddon.update.enabled': false,
  'browser.discovery.enabled': false,
  'browser.region.network.url': '',
  'browser.region.update.enabled': false,
  'browser.topsites.contile.enabled': false,
  'browser.newtabpage.activity-stream.feeds.topsites': false,
  'browser.newtabpage.activity-stream.telemetry': false,
  // No lists of unsafe sites fetched or asked about.
  'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false,
  'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.downloads.remote.enabled': false,
  'browser.safebrowsing.blockedURIs.enabled': false,
  'browser.safebrowsing.provider.google.updateURL': '',
  'browser.safebrowsing.provider.google4.updateURL': '',
  'browser.safebrowsing.provider.mozilla.updateURL': '',
  // No probes of the network or guesses ahead of the page.
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'network.dns.disablePrefetch': true,
  'network.prefetch-next': false,
  'network.predictor.enabled': false,
  'network.http.speculative-parallel-limit': 0,
  'network.trr.mode': 5,
  'captivedetect.canonicalURL': '',
  'geo.enabled': false,
  'browser.search.geoip.url': '',
  'browser.search.suggest.enabled': false,
  // No first-run, default-browser or what's-new pages.
  'browser.aboutwelcome.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'browser.startup.homepage_override.mstone': 'ignore',
  'trailhead.firstrun.didSeeAboutWelcome': true,
};

// The API's key names that puppeteer's BiDi keyboard does not know or takes for another key, in
// WebDriver's terms: its Enter is the keypad's (code 'NumpadEnter'), Return the main one.
const keyNames = {
  Space: ' ',
  Enter: '\uE006'
};
const keyName = (name) => keyNames[name] ?? name;

// The right-hand modifiers go through an input source of their own, as on a keyboard, where each
// Shift key is a key of its own: Firefox keeps a source's pressed keys by their name, so with
// both Shift keys down on one source the second one's release never reaches the page and Shift
// stays held for every key after it (WebDriver's values for the right-hand keys).
const rightHand = {
  ShiftRight: '\uE050',
  ControlRight: '\uE051',
  AltRight: '\uE052',
  MetaRight: '\uE053'
};

async function keyAction(page, source, actions) {
  await page.mainFrame().browsingContext.performActions([{type: 'key', id: source, actions}]);
}

function down(page, key) {
  if (!rightHand[key]) return page.keyboard.down(keyName(key));
  return keyAction(page, 'duvo-right-hand', [{type: 'keyDown', value: rightHand[key]}]);
}

function up(page, key) {
  if (!rightHand[key]) return page.keyboard.up(keyName(key));
  return keyAction(page, 'duvo-right-hand', [{type: 'keyUp', value: rightHand[key]}]);
}

// A key that a US layout lacks, as a German layout sends it: BiDi takes the character as the key
// value. Firefox then gives the page's keydown the key 'ü' and the code '' (no US key has it),
// so the code the layout would have named (the API's second argument) cannot be sent along.
async function germanKey(page, character) {
  await keyAction(
      page, 'duvo-german',
      [{type: 'keyDown', value: character}, {type: 'keyUp', value: character}]);
}

// 'Shift+J' holds the modifiers down around the last key, as a player does.
async function press(page, key) {
  const parts = key.split('+');
  const last = parts.pop();
  for (const modifier of parts) await down(page, modifier);
  await down(page, last);
  await up(page, last);
  for (const modifier of parts.reverse()) await up(page, modifier);
}

// fn(...args) in the page, its result back as JSON text: BiDi's own form of a value spells out
// every element of an array as an object, which takes seconds for a megabyte of bytes.
async function evaluate(page, fn, args) {
  const text = await page.evaluate(
      `(async () => JSON.stringify(await (${fn.toString()})(...${JSON.stringify(args)})))()`);
  return text === undefined ? undefined : JSON.parse(text);
}

// Polls fn(arg) in the page until it is truthy; an evaluation during a navigation counts as not
// yet.
async function waitFor(page, fn, arg, ms) {
  const end = Date.now() + ms;
  for (;;) {
    try {
      if (await evaluate(page, fn, [arg])) return true;
    } catch {
      // the page is changing
    }
    if (Date.now() >= end) return false;
    await new Promise((r) => setTimeout(r, 50));
  }
}

function isHidden(selector) {
  const element = document.querySelector(selector);
  if (!element) return true;
  const style = getComputedStyle(element);
  return style.visibility === 'hidden' || element.getClientRects().length === 0;
}

// Uncaught errors and unhandled rejections come as BiDi's log entries, those of every document
// the page has shown, at once and in order (the hooks' window.duvoErrors holds the same, but only
// the current document's, and only an evaluation could read it).
function wrapPage(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return {
    raw: page,
    goto: async (url) => {
      await page.goto(url, {waitUntil: 'load'});
    },
    reload: async () => {
      await page.reload({waitUntil: 'load'});
    },
    title: () => page.title(),
    pause: (ms) => new Promise((r) => setTimeout(r, ms)),
    close: () => page.close(),
    evaluate: (fn, ...args) => evaluate(page, fn, args),
    waitFor: (fn, arg, ms = 5000) => waitFor(page, fn, arg, ms),
    click: (selector) => page.click(selector),
    hidden: (selector) => page.evaluate(isHidden, selector),
    text: async (selector) => (await page.$eval(selector, (e) => e.textContent)) ?? '',
    press: (key) => press(page, key),
    down: (key) => down(page, key),
    up: (key) => up(page, key),
    type: async (text) => {
      for (const c of text) await page.keyboard.press(c);
    },
    germanKey: (character) => germanKey(page, character),
    // Text put in as an input method commits it: no key events, an input event in the focused
    // element (Firefox's execCommand fires no beforeinput).
    insertText: (text) => page.evaluate(
        (t) => {
          document.execCommand('insertText', false, t);
        },
        text),
    errors: () => [...errors],
  };
}

function wrapSession(context, viewport) {
  return {
    raw: context,
    newPage: async () => {
      const page = await context.newPage({type: 'window'});
      await page.setViewport(viewport);
      return wrapPage(page);
    },
    close: () => context.close(),
  };
}

// MOZ_DISABLE_NONLOCAL_CONNECTIONS: Firefox connects to nothing beyond this machine (it stops
// at an attempt, so a service the preferences missed shows at once); the checks' pages and
// servers are all on 127.0.0.1.
export async function launch({env = process.env} = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath,
    headless: true,
    env: {...process.env, ...env, MOZ_DISABLE_NONLOCAL_CONNECTIONS: '1'},
    extraPrefsFirefox: preferences,
  });
  return {
    name: 'firefox',
    raw: browser,
    // cdp: none (BiDi only); recordAudio: Firefox plays through PulseAudio, so the page's sound
    // reaches the server PULSE_SERVER names; tabs: its pages are windows, each running at full
    // pace; quota: no test can set an origin's quota while Firefox runs.
    can: {cdp: false, recordAudio: true, tabs: true, quota: false},
    newSession: async ({viewport = { width: 1024, height: 800 }} = {}) =>
        wrapSession(await browser.createBrowserContext(), viewport),
    close: () => browser.close(),
  };
}
