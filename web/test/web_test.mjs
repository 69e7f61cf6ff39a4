// DUVO's page in real browsers: Chromium, Firefox and WebKit, each behind the engines' API
// (engines/), against the page's folder of a web build served on 127.0.0.1 by the test's own
// server. Each engine runs every check module, whose checks must hold, then its figures
// are printed (measured, not asserted); the page's files and their sizes come last. A failing
// engine does not hide another one's results; one that cannot start at all is a failure. The
// engines run at the same time, or one after another with --serial (DUVO_ENGINES_SERIAL=1),
// where the figures of one are not measured beside the work of the others.
//
//   node web/test/web_test.mjs [build-web] [--engines=chromium,firefox,webkit] [--serial]
//   (or DUVO_ENGINES=chromium,webkit; all three when neither is given; DUVO_CHECKS=gameChecks
//   runs only the check modules named)
import { resolve } from 'node:path';
import { checkTools } from './check_tools.mjs';
import { computerChecks } from './computer_checks.mjs';
import { engineNames, launchEngine } from './engines/index.mjs';
import { gameChecks } from './game_checks.mjs';
import { matchChecks } from './match_checks.mjs';
import { padChecks } from './pad_checks.mjs';
import { pageChecks } from './page_checks.mjs';
import { serve, servedFiles } from './serve.mjs';
import { soundChecks } from './sound_checks.mjs';
import { storageChecks } from './storage_checks.mjs';
import { textChecks } from './text_checks.mjs';

// Every check module, in the order they run in each engine.
const Modules = [gameChecks, storageChecks, computerChecks, padChecks, pageChecks, textChecks,
                 matchChecks, soundChecks];
// A module that has not ended after this long is stopped as a failure: the next one still runs.
const ModuleMinutes = 6;

function options(argv) {
  const named = argv.find((a) => a.startsWith('--engines='));
  const list = named ? named.slice('--engines='.length) : process.env.DUVO_ENGINES || engineNames.join(',');
  const engines = list.split(',').map((e) => e.trim()).filter(Boolean);
  const unknown = engines.filter((e) => !engineNames.includes(e));
  if (unknown.length || !engines.length) {
    console.error(`web_test: unknown engine ${unknown.join(', ') || '(none)'}; known: ${engineNames.join(', ')}`);
    process.exit(2);
  }
  const buildDir = resolve(argv.find((a) => !a.startsWith('--')) || 'build-web');
  const serial = argv.includes('--serial') || process.env.DUVO_ENGINES_SERIAL === '1';
  return { buildDir, engines, serial };
}

const withinMinutes = (promise, minutes, what) => {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what} did not end within ${minutes} minutes`)), minutes * 60000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
};

// DUVO_CHECKS=gameChecks,storageChecks runs only the modules named; a name that is none of them
// is refused, so that a mistyped name cannot pass by running nothing.
const only = process.env.DUVO_CHECKS ? process.env.DUVO_CHECKS.split(',') : null;
const unknownChecks = (only || []).filter((name) => !Modules.some((run) => run.name === name));
if (unknownChecks.length) {
  console.error(`web_test: unknown checks ${unknownChecks.join(', ')}; known: ${Modules.map((run) => run.name).join(', ')}`);
  process.exit(2);
}

async function runEngine(name, url) {
  const h = checkTools(name);
  console.log(`== ${name} starts`);
  let engine;
  try {
    engine = await withinMinutes(launchEngine(name), 2, `starting ${name}`);
  } catch (e) {
    h.check(false, `${name} starts: ${e.message.split('\n')[0]}`);
    return h;
  }
  const started = Date.now();
  try {
    for (const run of Modules) {
      if (only && !only.includes(run.name)) continue;
      try {
        await withinMinutes(run(engine, url, h), ModuleMinutes, run.name);
      } catch (e) {
        h.check(false, `${run.name} stopped: ${e.stack ? e.stack.split('\n').slice(0, 3).join(' | ') : e}`);
      }
    }
  } finally {
    await withinMinutes(engine.close(), 1, `closing ${name}`).catch((e) => console.log(`note [${name}] ${e.message}`));
  }
  h.figure('all checks', (Date.now() - started) / 1000, 's');
  return h;
}

const shown = (value) => typeof value !== 'number' ? String(value)
  : Number.isInteger(value) ? String(value) : value.toFixed(value < 10 ? 2 : 0);

function printFigures(results, buildDir) {
  console.log('\nFigures (measured, not asserted):');
  for (const h of results) {
    console.log(`  ${h.engineName}:`);
    if (!h.figures.length) console.log('    (none)');
    const width = Math.max(...h.figures.map((f) => f.name.length), 0) + 1;
    for (const f of h.figures) console.log(`    ${(f.name + ':').padEnd(width)} ${shown(f.value)} ${f.unit}`);
  }
  const files = servedFiles(buildDir);
  console.log('  the page\'s files (everything its folder serves):');
  for (const f of files) console.log(`    ${f.path.padEnd(24)} ${String(f.bytes).padStart(9)} bytes`);
  console.log(`    ${'sum'.padEnd(24)} ${String(files.reduce((sum, f) => sum + f.bytes, 0)).padStart(9)} bytes`);
}

async function main() {
  const { buildDir, engines, serial } = options(process.argv.slice(2));
  const server = await serve(buildDir);
  const results = [];
  try {
    // The engines run side by side: the checks mostly wait for the game's clock, and one after
    // another they would take three times as long.
    if (serial) {
      for (const name of engines) results.push(await runEngine(name, server.url));
    } else {
      results.push(...(await Promise.all(engines.map((name) => runEngine(name, server.url)))));
    }
  } finally {
    await server.close();
  }
  printFigures(results, buildDir);
  const failed = results.filter((h) => h.failures.length);
  for (const h of failed) {
    console.log(`\n${h.engineName}: ${h.failures.length} check(s) failed`);
    for (const what of h.failures) console.log(`  ${what}`);
  }
  if (failed.length) process.exit(1);
  console.log(`\nall checks passed in ${engines.join(', ')}`);
  // A browser's helper left behind must not hold the test open.
  process.exit(0);
}

await main();
