// The page itself, in every engine: its icon and manifest load, a page visited once starts again
// with no network and takes a new build at the next visit as one whole set, the farewell is shown
// once (the game's screen, the button below it), the start cover's text stays in its box from a
// phone to a 4K monitor with controls that grow with the picture, and a phone without a keyboard
// is told what DUVO needs. Only the network switch and the phone emulation are Chromium's alone.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pageFolder, serve } from './serve.mjs';

// The start button at 3840 x 2160 before the page's controls grew with the picture.
const OldStartButton = { width: 228, height: 41 };
// The picture's sizes the cover is looked at in: a phone upright and across, a laptop, 4K.
const Viewports = [
  { width: 360, height: 640 },
  { width: 640, height: 360 },
  { width: 1024, height: 800 },
  { width: 3840, height: 2160 },
];

function buildFolder(h) {
  if (h.buildDir) return h.buildDir;
  const named = process.argv.slice(2).find((a) => !a.startsWith('--'));
  return resolve(named || 'build-web');
}

async function withPage(engine, viewport, run) {
  const session = await engine.newSession({ viewport });
  try {
    return await run(await session.newPage(), session);
  } finally {
    await session.close();
  }
}

const started = (page, ms = 10000) =>
  page.waitFor(() => window.duvoPage && window.duvoPage.frames > 0, null, ms);

// The icon and the manifest the page names, and the manifest's icons, as the browser fetches them.
function fetchIconsAndManifest() {
  const get = async (href) => {
    const response = await fetch(href, { cache: 'no-store' });
    return { ok: response.ok, type: response.headers.get('Content-Type') || '', response };
  };
  const decoded = (href) => new Promise((done) => {
    const image = new Image();
    image.onload = () => done(image.naturalWidth);
    image.onerror = () => done(0);
    image.src = href;
  });
  return (async () => {
    const icon = document.querySelector('link[rel="icon"]');
    const manifestLink = document.querySelector('link[rel="manifest"]');
    if (!icon || !manifestLink) return { missing: true };
    const iconWidth = await decoded(icon.href);
    const manifestAnswer = await get(manifestLink.href);
    let manifest = null;
    try {
      manifest = await manifestAnswer.response.json();
    } catch {
      // not JSON: reported below
    }
    const icons = [];
    for (const entry of (manifest && manifest.icons) || []) {
      const href = new URL(entry.src, manifestLink.href).href;
      const width = await decoded(href);
      icons.push({ sizes: entry.sizes, width });
    }
    return { iconWidth, manifestOk: manifestAnswer.ok, manifestType: manifestAnswer.type,
             manifest, icons };
  })();
}

async function iconChecks(engine, url, h) {
  await withPage(engine, undefined, async (page) => {
    await page.goto(url);
    const seen = await page.evaluate(fetchIconsAndManifest);
    h.check(!seen.missing && seen.iconWidth === 32,
            `the favicon is the game's icon and loads (${seen.iconWidth} pixels wide)`);
    const m = seen.manifest || {};
    h.check(seen.manifestOk && m.name === 'DUVO' && m.start_url === './' &&
            ['standalone', 'fullscreen'].includes(m.display) && m.background_color === '#000000' &&
            /[a-zäöüß]/.test(m.description || '') && m.lang === 'de',
            `the manifest loads: DUVO, German description, start_url ./, ${m.display}, black`);
    const icons = seen.icons || [];
    const sized = icons.every((i) => i.sizes === `${i.width}x${i.width}`);
    h.check(icons.length >= 2 && sized && icons.some((i) => i.width >= 144),
            `the manifest's icons load at their sizes (${icons.map((i) => i.width).join(', ')})`);
  });
}

// A copy of the page's folder, served by a server of its own, which can be changed and stopped.
async function pageCopy(h) {
  const root = mkdtempSync(join(tmpdir(), 'duvo-page-'));
  cpSync(pageFolder(buildFolder(h)), join(root, 'site'), { recursive: true });
  const server = await serve(root);
  return { root, site: join(root, 'site'), ...server };
}

// A new build of the copy: the page's script marks itself, index.html says the same, and the
// worker has a new version, as the build writes one when any file changed.
function rebuild(site, mark) {
  const edit = (name, change) => writeFileSync(join(site, name), change(readFileSync(join(site, name), 'utf8')));
  edit('duvo-page.js', (text) => `${text}\nwindow.duvoBuildMark = ${mark};\n`);
  edit('index.html', (text) => text.replace('<head>', `<head><meta name="duvo-build" content="${mark}">`));
  edit('duvo-worker.js', (text) => text.replace(/var Version = '([^']*)'/, `var Version = '$1-${mark}'`));
  const version = /var Version = '([^']*)'/.exec(readFileSync(join(site, 'duvo-worker.js'), 'utf8'));
  return version ? `duvo-${version[1]}` : null;
}

const controlled = (page, ms = 10000) =>
  page.waitFor(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller), null, ms);

const buildMarks = (page) => page.evaluate(() => {
  const meta = document.querySelector('meta[name="duvo-build"]');
  return { script: window.duvoBuildMark ?? null, page: meta ? Number(meta.content) : null };
});

const cacheNames = (page) => page.evaluate(() => caches.keys().then((names) =>
  names.filter((name) => name.startsWith('duvo-'))));

// Visited once, the page starts with no server at all; a rebuilt copy is taken at the next visit,
// its page and script of the same build, the old build's cache gone.
async function offlineChecks(engine, h) {
  const copy = await pageCopy(h);
  try {
    await withPage(engine, undefined, async (first, session) => {
      await first.goto(copy.url + '?seed=4');
      if (!(await first.evaluate(() => 'serviceWorker' in navigator))) {
        console.log(`skip [${engine.name}] the offline page: this engine has no service workers here`);
        return;
      }
      h.check(await controlled(first), 'the first visit installs the service worker, which takes the page');
      await first.close();

      const newCache = rebuild(copy.site, 2);
      const second = await session.newPage();
      await second.goto(copy.url + '?seed=4');
      const taken = await second.waitFor(() => window.duvoBuildMark === 2, null, 15000);
      const marks = await buildMarks(second);
      h.check(taken && marks.page === 2, `a rebuilt page is taken at the next visit, page and script alike (${JSON.stringify(marks)})`);
      const names = await cacheNames(second);
      h.check(names.length === 1 && names[0] === newCache,
              `only the new build's cache is kept (${names.join(', ')})`);
      h.check(await started(second), 'the rebuilt page starts the game');
      await second.close();

      await copy.close();
      const offline = await session.newPage();
      await offline.goto(copy.url + '?seed=5');
      const startsOffline = await started(offline);
      const offlineMarks = await buildMarks(offline);
      h.check(startsOffline && offlineMarks.script === 2 && offlineMarks.page === 2,
              'with the server gone the page visited before loads from its cache and the game starts');
      await offline.close();
    });
  } finally {
    await copy.close();
    rmSync(copy.root, { recursive: true, force: true });
  }
}

// Chromium: the browser's own network switch, with the test's ordinary server still there.
async function networkOffChecks(engine, url, h) {
  const context = await engine.raw.newContext({ viewport: { width: 1024, height: 800 } });
  try {
    const page = await context.newPage();
    await page.goto(url + '?seed=6');
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 10000 });
    await context.setOffline(true);
    await page.reload();
    const running = await page.waitForFunction(() => window.duvoPage && window.duvoPage.frames > 0,
                                               null, { timeout: 10000 }).then(() => true, () => false);
    const screen = running ? await page.evaluate(() => window.duvoPage.screenText()) : '';
    h.check(running && screen.trim().length > 0,
            'with the network off (the browser\'s switch) a reload starts the game from the cache');
  } finally {
    await context.close();
  }
}

// The farewell is the game's screen: the page's copy is for screen readers only and nothing lies
// over the picture; the way back into the game is below it.
function farewellLayout() {
  const canvas = document.getElementById('screen').getBoundingClientRect();
  const again = document.getElementById('again').getBoundingClientRect();
  const farewell = document.getElementById('farewell');
  const box = farewell.getBoundingClientRect();
  const over = [];
  for (const fx of [0.1, 0.3, 0.5, 0.7, 0.9]) {
    for (const fy of [0.1, 0.3, 0.5, 0.7, 0.9]) {
      const x = canvas.left + canvas.width * fx;
      const y = canvas.top + canvas.height * fy;
      const top = document.elementFromPoint(x, y);
      if (top && top.id !== 'screen') over.push(top.id || top.tagName);
    }
  }
  return { text: farewell.textContent, copyArea: box.width * box.height, over,
           againBelow: again.top >= canvas.bottom - 0.5 && again.width > 0,
           againShown: !document.getElementById('end').hidden };
}

async function farewellChecks(engine, url, h) {
  await withPage(engine, undefined, async (page) => {
    await page.goto(url + '?seed=3');
    await started(page);
    await h.pause(500);
    await page.press('Escape');
    const ended = await page.waitFor(() => window.duvoPage.exitCode !== null, null, 8000);
    const seen = await page.evaluate(farewellLayout);
    const firstLine = seen.text.split('\n').map((l) => l.trim()).find((l) => /\p{L}{3}/u.test(l)) || '';
    const screen = ended ? await h.screenText(page) : '';
    h.check(ended && firstLine.length > 0 && screen.includes(firstLine),
            `the farewell is on the game's screen (${firstLine})`);
    h.check(seen.text.trim().length > 20 && seen.copyArea <= 1,
            'the page\'s copy of the farewell is there for screen readers, not over the picture');
    h.check(seen.over.length === 0, `nothing of the page lies over the farewell (${seen.over.join(', ')})`);
    h.check(seen.againShown && seen.againBelow, 'the button to play again is below the picture');
    await page.click('#again');
    h.check(await h.waitForGraphics(page, 8000) && (await page.hidden('#end')),
            'the button below the picture starts the game again');
  });
}

// Every piece of the start cover's text and every control inside the cover's box, the box within
// the window, and the box either on the picture or wholly below it.
function coverLayout() {
  const cover = document.getElementById('start');
  const box = cover.getBoundingClientRect();
  const canvas = document.getElementById('screen').getBoundingClientRect();
  const outside = [];
  const inside = (r) => r.width === 0 || (r.left >= box.left - 0.5 && r.right <= box.right + 0.5 &&
                                          r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5);
  const walker = document.createTreeWalker(cover, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const r of range.getClientRects()) {
      if (!inside(r)) outside.push(node.textContent.trim().slice(0, 30));
    }
  }
  for (const control of cover.querySelectorAll('button, select, input, .group')) {
    if (!inside(control.getBoundingClientRect())) outside.push(control.id || control.tagName);
  }
  const size = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { width: r.width, height: r.height };
  };
  // On the picture only below the title's lines, which end at 60 % of its height.
  const onPicture = box.top >= canvas.top + 0.6 * canvas.height - 0.5 &&
                    box.bottom <= canvas.bottom + 0.5;
  const below = box.top >= canvas.bottom - 0.5;
  return { outside, overflows: cover.scrollHeight > cover.clientHeight + 1 ||
                                 cover.scrollWidth > cover.clientWidth + 1,
           inWindow: box.bottom <= innerHeight + 0.5 && box.right <= innerWidth + 0.5 && box.left >= -0.5,
           placed: onPicture || below, go: size('go'), computer: size('computer'),
           fullscreen: size('fullscreen') };
}

async function coverChecks(engine, url, h) {
  const sizes = {};
  for (const viewport of Viewports) {
    await withPage(engine, viewport, async (page) => {
      await page.goto(url);
      await started(page);
      const seen = await page.evaluate(coverLayout);
      const at = `${viewport.width}x${viewport.height}`;
      h.check(seen.outside.length === 0 && !seen.overflows,
              `at ${at} the start cover's text stays within the cover (${seen.outside.join('; ')})`);
      h.check(seen.inWindow && seen.placed,
              `at ${at} the start cover is in the window, below the title's lines or the picture`);
      sizes[at] = seen;
    });
  }
  const big = sizes['3840x2160'];
  const laptop = sizes['1024x800'];
  h.check(big.go.width >= 3 * OldStartButton.width && big.go.height >= 3 * OldStartButton.height,
          `at 3840x2160 the start button is at least three times its old size ` +
          `(${big.go.width.toFixed(0)}x${big.go.height.toFixed(0)})`);
  h.check(big.computer.height >= 2 * laptop.computer.height &&
          big.fullscreen.height >= 2 * laptop.fullscreen.height,
          `at 3840x2160 the cover's choices and the bar's buttons grow with the picture ` +
          `(${laptop.computer.height.toFixed(0)} -> ${big.computer.height.toFixed(0)}, ` +
          `${laptop.fullscreen.height.toFixed(0)} -> ${big.fullscreen.height.toFixed(0)} pixels high)`);
  h.figure('start button at 3840x2160', `${big.go.width.toFixed(0)}x${big.go.height.toFixed(0)}`, 'px');
}

// The line for a device without a keyboard, if it is shown.
const keyboardLineShown = (page) => page.evaluate(() => {
  const line = document.getElementById('no-keyboard');
  return !line.hidden && line.getBoundingClientRect().height > 0 ? line.textContent : '';
});

// Chromium: a phone (touch, no mouse, no keyboard) is told that DUVO needs a keyboard or a pad,
// and a pad put in takes the line away.
async function desktopLineChecks(engine, url, h) {
  const desktop = await withPage(engine, undefined, async (page) => {
    await page.goto(url);
    await started(page);
    return keyboardLineShown(page);
  });
  h.check(desktop === '', 'a desktop with a keyboard is not told to find one');
}

async function phoneChecks(engine, url, h) {
  const context = await engine.raw.newContext({ viewport: { width: 360, height: 640 },
                                                deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    const raw = await context.newPage();
    await raw.goto(url);
    await raw.waitForFunction(() => window.duvoPage && window.duvoPage.frames > 0, null, { timeout: 10000 });
    const line = await keyboardLineShown({ evaluate: (fn) => raw.evaluate(fn) });
    h.check(/Tastatur/.test(line) && /Gamepad/.test(line), `a phone is told what DUVO needs (${line})`);
    const layout = await raw.evaluate(coverLayout);
    h.check(layout.outside.length === 0 && layout.inWindow,
            `on the phone the start cover with that line stays within its box and the window`);
    const afterPad = await raw.evaluate(() => {
      const pad = { connected: true, id: 'test pad', index: 0, buttons: [], axes: [], mapping: 'standard' };
      navigator.getGamepads = () => [pad];
      window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad }));
      return document.getElementById('no-keyboard').hidden;
    });
    h.check(afterPad, 'with a game pad the phone\'s line goes: the pad is a way to play');
  } finally {
    await context.close();
  }
}

// Each group on its own: one that breaks off is a failure and the others still run.
async function group(h, what, run) {
  try {
    await run();
  } catch (error) {
    h.check(false, `${what}: ${error.message.split('\n')[0]}`);
  }
}

export async function pageChecks(engine, url, h) {
  await group(h, 'the icon and the manifest', () => iconChecks(engine, url, h));
  await group(h, 'the farewell', () => farewellChecks(engine, url, h));
  await group(h, 'the start cover', () => coverChecks(engine, url, h));
  await group(h, 'the keyboard line', () => desktopLineChecks(engine, url, h));
  await group(h, 'the page offline', () => offlineChecks(engine, h));
  if (engine.name !== 'chromium') {
    console.log(`skip [${engine.name}] the network switch and the phone: Chromium's emulation alone`);
    return;
  }
  await group(h, 'the network switch', () => networkOffChecks(engine, url, h));
  await group(h, 'the phone', () => phoneChecks(engine, url, h));
}
