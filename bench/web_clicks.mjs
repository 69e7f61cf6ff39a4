// The key clicks heard of those the page began, in each browser engine: a game in which both
// players drop a piece every 0.7 s, played into a private PulseAudio sink and recorded (the
// sound check of web-test, web/test/sound_checks.mjs, run alone and repeated). Needs a browser
// build (make web) and the packages of make web-test.
//
//   node bench/web_clicks.mjs [build-web] [--engines=chromium,firefox,webkit] [--runs=1]
import { resolve } from 'node:path';
import { checkTools } from '../web/test/check_tools.mjs';
import { engineNames } from '../web/test/engines/index.mjs';
import { serve } from '../web/test/serve.mjs';
import { soundChecks } from '../web/test/sound_checks.mjs';

const options = Object.fromEntries(process.argv.slice(2).filter((a) => a.startsWith('--'))
  .map((a) => a.slice(2).split('=')));
const buildDir = resolve(process.argv.slice(2).find((a) => !a.startsWith('--')) || 'build-web');
const engines = options.engines ? options.engines.split(',') : engineNames;
const runs = Number(options.runs || 1);

const server = await serve(buildDir);
const results = [];
let failed = false;
try {
  for (const name of engines) {
    for (let run = 0; run < runs; ++run) {
      const h = checkTools(name);
      try {
        await soundChecks({ name }, server.url, h);
      } catch (error) {
        h.check(false, `the sound check ran (${error.message})`);
      }
      failed ||= h.failures.length > 0;
      for (const { name: what, value } of h.figures) results.push(`  ${name}: ${what}: ${value}`);
    }
  }
} finally {
  await server.close();
}
console.log(`\nClicks heard (${buildDir}):\n${results.join('\n') || '  none measured'}`);
process.exit(failed ? 1 : 0);
