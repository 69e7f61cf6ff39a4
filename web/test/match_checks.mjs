// A network match between the page and the desktop program: a headless DUVO owns the match on a
// nats-server of the committed configuration (net/duvo-nats.conf) and plays player 1 by its
// script, which presses nothing in the game; the page joins as the guest through the server's
// WebSocket port and moves player 2's pieces to the left with Home. The owner's final dump shows
// them there, and the page ends on the very screen of that dump. Written against the engines'
// API, run in every engine.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative, resolve } from 'node:path';
import { randomBytes } from 'node:crypto';

const SourceDir = resolve(new URL('../..', import.meta.url).pathname);
const Crockford = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';

// The owner starts a game at once and then waits (its clock runs with the wall clock in a match)
// while the guest plays; its script used up, it writes the dump final and ends.
const OwnerScript = ['wait 150', 'key Enter', 'wait 80', 'key x', 'wait 900', ''].join('\n');
const HomePresses = 16;

// The fields of the game's screen (640 x 350) as computer_checks.mjs reads them: whether each
// field's frame is there and whether anything is lit in its leftmost cell column.
const Fields = [[64, 223], [416, 575]];
const FieldRows = [45, 298];
const CellWidth = 16;

function nativeProgram() {
  const named = process.env.DUVO_NATIVE;
  for (const path of named ? [named] : ['build/duvo', 'build-test/duvo'])
    if (existsSync(resolve(SourceDir, path))) return resolve(SourceDir, path);
  return null;
}

function natsServerProgram() {
  for (const path of ['/usr/sbin/nats-server', '/usr/bin/nats-server'])
    if (existsSync(path)) return path;
  try {
    return execFileSync('sh', ['-c', 'command -v nats-server']).toString().trim() || null;
  } catch {
    return null;
  }
}

const randomCode = () => Array.from(randomBytes(10), (b) => Crockford[b & 31]).join('');
// nats-server reads a password from its environment as configuration text, where a leading digit
// makes a number of it: each one starts with a letter.
const password = () => `pw${randomBytes(12).toString('hex')}`;

// Lines of a child's standard error as they come; resolves when one matches.
function watchLines(child) {
  const seen = { text: '', waiters: [] };
  child.stderr.on('data', (chunk) => {
    seen.text += chunk.toString();
    seen.waiters = seen.waiters.filter((w) => !(w.pattern.test(seen.text) && (w.done(), true)));
  });
  seen.waitFor = (pattern, ms) => new Promise((done, fail) => {
    if (pattern.test(seen.text)) return done();
    const timer = setTimeout(() => fail(new Error(`not within ${ms} ms: ${pattern}`)), ms);
    seen.waiters.push({ pattern, done: () => { clearTimeout(timer); done(); } });
  });
  return seen;
}

const exited = (child) => new Promise((done) => {
  if (child.exitCode !== null) return done(child.exitCode);
  child.on('exit', (code) => done(code));
});

async function startServer(folder, ports, passwords) {
  const config = join(folder, 'test.conf');
  writeFileSync(config, `include "${relative(folder, join(SourceDir, 'net', 'duvo-nats.conf'))}"\n` +
                        `port: ${ports.client}\n` +
                        `websocket { host: 127.0.0.1, port: ${ports.ws}, no_tls: true }\n`);
  const env = { ...process.env, DUVO_NET_STORE: join(folder, 'store'),
                DUVO_NET_OWNER_PASSWORD: passwords.owner, DUVO_NET_GUEST_PASSWORD: passwords.guest,
                DUVO_NET_WATCHER_PASSWORD: passwords.watcher };
  const server = spawn(natsServerProgram(), ['-c', config], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  const lines = watchLines(server);
  await lines.waitFor(/Server is ready/, 10000);
  return server;
}

// In the page: the owner's dump (a PNG, decoded by the browser) against the canvas, the pixels
// that differ, and on the dump each field's frame and whether its left column has anything lit.
function compareWithDump(page, png) {
  return page.evaluate(async (base64, { Fields, FieldRows, CellWidth }) => {
    const c = document.getElementById('screen');
    const shown = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    const bytes = Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const dump = context.getImageData(0, 0, bitmap.width, bitmap.height);
    let differ = 0;
    if (shown.width !== dump.width || shown.height !== dump.height) {
      differ = shown.width * shown.height || 1;
    } else {
      for (let i = 0; i < dump.data.length; i += 4) {
        if (shown.data[i] !== dump.data[i] || shown.data[i + 1] !== dump.data[i + 1] ||
            shown.data[i + 2] !== dump.data[i + 2]) differ++;
      }
    }
    const { width, data } = dump;
    const px = (x, y) => (y * width + x) * 4;
    const lit = (x, y) => data[px(x, y)] + data[px(x, y) + 1] + data[px(x, y) + 2] > 0;
    const cyan = (x, y) => data[px(x, y)] < 128 && data[px(x, y) + 1] > 200 && data[px(x, y) + 2] > 200;
    const atOwner = Fields.map(([left, right]) => {
      let leftEdge = false;
      for (let y = FieldRows[0]; y <= FieldRows[1] && !leftEdge; ++y)
        for (let x = left + 1; x <= left + CellWidth - 2 && !leftEdge; ++x) leftEdge = lit(x, y);
      return { framed: cyan(left - 1, 150) && cyan(right + 1, 150), leftEdge };
    });
    return { differ, atOwner };
  }, png.toString('base64'), { Fields, FieldRows, CellWidth });
}

async function guestPlays(h, url, owner, room, ports, passwords) {
  const session = await h.newSession();
  const page = await session.newPage();
  // The password as the page keeps it for its tab: set on the page's origin before the match's
  // address is opened in the same tab.
  await page.goto(`${url}?seed=1`);
  await page.evaluate((pw) => sessionStorage.setItem('duvo match password', pw), passwords.guest);
  await page.goto(`${url}?join=${room}&net=ws://127.0.0.1:${ports.ws}`);
  await page.click('#go');
  await page.waitFor(() => document.title.startsWith('DUVO - Raum '), null, 10000);
  const shownRoom = `${room.slice(0, 5)}-${room.slice(5)}`;
  h.check((await page.title()).includes(shownRoom), `the guest's title names the room (${await page.title()})`);
  await h.waitForGraphics(page, 10000);
  await h.pause(400);
  for (let i = 0; i < HomePresses; ++i) {
    await page.press('Home');
    await h.pause(250);
  }
  const status = await exited(owner.child);
  await page.waitFor(() => !window.duvoPage.running, null, 10000);
  const png = readFileSync(join(owner.dumps, 'final.png'));
  const { differ, atOwner } = await compareWithDump(page, png);
  h.check(status === 3 && atOwner.every((p) => p.framed),
          `the owner played a game to the end of its script (status ${status})`);
  h.check(atOwner[1].leftEdge && !atOwner[0].leftEdge,
          'the guest\'s Home moved player 2\'s pieces to the left of its field on the owner; ' +
          'player 1\'s, which nobody moved, are not there');
  h.check(differ === 0, `the page ends on the owner's final screen (${differ} pixels differ)`);
  const ended = await page.evaluate(() => ({ running: window.duvoPage.running, errors: window.duvoPage.errors }));
  h.check(!ended.running, `the guest's program ends with the match (${ended.errors.join(' / ')})`);
  await session.close();
}

export async function matchChecks(engine, url, h) {
  const duvo = nativeProgram();
  const natsServer = natsServerProgram();
  if (!duvo || !natsServer) {
    h.check(false, `a match needs the desktop program (make build) and nats-server (${duvo}, ${natsServer})`);
    return;
  }
  const folder = mkdtempSync(join(tmpdir(), 'duvo-match-'));
  const ports = { client: await h.freePort(), ws: await h.freePort() };
  const passwords = { owner: password(), guest: password(), watcher: password() };
  let server = null;
  let child = null;
  try {
    server = await startServer(folder, ports, passwords);
    const room = randomCode();
    const dumps = join(folder, 'dumps');
    writeFileSync(join(folder, 'owner.txt'), OwnerScript);
    mkdirSync(dumps);
    child = spawn(duvo, [], {
      cwd: folder,
      stdio: ['ignore', 'ignore', 'pipe'],
      env: { ...process.env, DUVO_BACKEND: 'headless', DUVO_HOST_MATCH: '1', DUVO_ROOM: room,
             DUVO_NET: `nats://owner:${passwords.owner}@127.0.0.1:${ports.client}`,
             DUVO_SCRIPT: join(folder, 'owner.txt'), DUVO_DUMP: dumps },
    });
    const lines = watchLines(child);
    await lines.waitFor(/DUVO room /, 10000);
    const helpers = { ...h, newSession: () => engine.newSession({ viewport: { width: 1024, height: 800 } }) };
    await guestPlays(helpers, url, { child, dumps }, room, ports, passwords);
  } catch (e) {
    h.check(false, `the match between the page and the desktop program: ${e.message}`);
  } finally {
    if (child && child.exitCode === null) child.kill();
    if (server) server.kill();
    rmSync(folder, { recursive: true, force: true });
  }
}
