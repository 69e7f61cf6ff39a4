// A quick look at one engine behind the API, in seconds rather than the checks' minutes: what the
// page's keydown sees for each of the API's key names, the viewport, text inserted, hidden
// elements, waits and errors (a session's storage is the storage checks' to look at). It prints
// what it found and ends with status 1 if the engine does not do what the API says.
//
//   node web/test/engines/smoke.mjs [chromium|firefox|webkit]
import {readFileSync} from 'node:fs';

import {launchEngine} from './index.mjs';

// The checks' hooks come first, as the test's server puts them into the game's page.
const Hooks = readFileSync(new URL('../hooks.js', import.meta.url), 'utf8');
const Page =
    'data:text/html;charset=utf-8,' +
    encodeURIComponent(
        `<head><script>${Hooks}</script></head><input id="field"><p id="gone" hidden>x</p>` +
        '<p id="shown">DUVO</p><script>window.seen = [];' +
        'window.throwSoon = () => setTimeout(() => { throw new Error("thrown by the page"); });' +
        'for (const type of ["keydown", "keyup"]) addEventListener(type, (e) => seen.push(' +
        '[type, e.key, e.code, e.shiftKey]), true);' +
        'document.getElementById("field").addEventListener("input", (e) => seen.push(["input", e.data]));' +
        '</script>');

// Each key name and what the page's keydown events must show for it: [key, code, shiftKey].
const Keys = [
  ['h', [['h', 'KeyH', false]]],
  ['Home', [['Home', 'Home', false]]],
  ['ArrowUp', [['ArrowUp', 'ArrowUp', false]]],
  ['Space', [[' ', 'Space', false]]],
  ['Enter', [['Enter', 'Enter', false]]],
  ['Shift+J', [['Shift', 'ShiftLeft', true], ['J', 'KeyJ', true]]],
  ['ShiftRight', [['Shift', 'ShiftRight', true]]],
  ['F10', [['F10', 'F10', false]]],
  ['Tab', [['Tab', 'Tab', false]]],
  ['Escape', [['Escape', 'Escape', false]]],
  ['Pause', [['Pause', 'Pause', false]]],
  ['PageUp', [['PageUp', 'PageUp', false]]],
  ['KeyQ', [['q', 'KeyQ', false]]],
];

const failures = [];
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures.push(what);
}

const taken = (page) => page.evaluate(() => window.seen.splice(0));
const downs = (events) => events.filter((e) => e[0] === 'keydown').map((e) => e.slice(1));

async function keys(page) {
  for (const [name, wanted] of Keys) {
    await page.press(name);
    const got = downs(await taken(page));
    check(JSON.stringify(got) === JSON.stringify(wanted), `${name}: ${JSON.stringify(got)}`);
  }
  // Both Shift keys held, then let go: no Shift is left held for the next key.
  await page.down('ShiftLeft');
  await page.down('ShiftRight');
  await page.up('ShiftRight');
  await page.up('ShiftLeft');
  await page.press('h');
  const both = await taken(page);
  check(
      both.filter((e) => e[0] === 'keyup' && e[1] === 'Shift').length === 2 &&
          JSON.stringify(downs(both).pop()) === JSON.stringify(['h', 'KeyH', false]),
      `both Shift keys down and up, then h: ${JSON.stringify(both)}`);
  await page.germanKey('ü', 'BracketLeft');
  const german = downs(await taken(page));
  // The code is the engine's to give: Chromium's is the layout's, Firefox's is ''.
  check(
      german.length === 1 && german[0][0] === 'ü',
      `ü as a German layout sends it: ${JSON.stringify(german)}`);
}

async function main() {
  const name = process.argv[2] || 'firefox';
  const engine = await launchEngine(name);
  try {
    const one = await engine.newSession({viewport: {width: 800, height: 600}});
    const page = await one.newPage();
    await page.goto(Page);
    check(
        (await page.evaluate(() => [innerWidth, innerHeight])).join('x') === '800x600',
        'the viewport');
    await keys(page);
    await page.evaluate(() => document.getElementById('field').focus());
    await page.insertText('Grüße');
    check(
        JSON.stringify(await taken(page)) === '[["input","Grüße"]]',
        'inserted text is input, no keys');
    check(
        await page.hidden('#gone') && !(await page.hidden('#shown')) && await page.hidden('#none'),
        'hidden: a hidden element and a missing one, not a shown one');
    check((await page.text('#shown')) === 'DUVO', 'text');
    check(
        await page.waitFor((n) => n === 3, 3, 500) && !(await page.waitFor((n) => n === 3, 4, 200)),
        'waitFor is true when its test becomes true, false at its time');
    // Thrown by the page's own script: an engine may hide what an evaluated one throws.
    await page.evaluate(() => window.throwSoon());
    await page.pause(300);
    const errors = await page.errors();
    check(
        errors.some((e) => e.includes('thrown by the page')),
        `errors() has an uncaught error: ${JSON.stringify(errors)}`);
    await page.close();
    await one.close();
  } finally {
    await engine.close();
  }
  console.log(
      failures.length ? `${name}: ${failures.length} failed` : `${name}: all as the API says`);
  process.exit(failures.length ? 1 : 0);
}

await main();
