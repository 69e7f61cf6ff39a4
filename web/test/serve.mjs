// The checks' own web server: the page's folder on 127.0.0.1, the same for every engine. The
// folder is WEB_BUILD/site when the build has one, else WEB_BUILD itself (then only its files
// at the top, never the build's own folders). index.html gets the test's hooks (hooks.js,
// served as __test/hooks.js) as the first script of its head, so that they are there before any
// script of the page, in every engine alike. Folders are never listed.
import { createServer } from 'node:http';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { extname, join, relative, resolve, sep } from 'node:path';

const HooksPath = new URL('./hooks.js', import.meta.url).pathname;
export const HooksAddress = '__test/hooks.js';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.map': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.woff2': 'font/woff2',
};

// In a build folder that has no site/, the page's files are those of these kinds at its top: its
// cache (.txt) and compile commands (.json) are the build's, not the page's.
const TopTypes = ['.html', '.js', '.mjs', '.css', '.wasm', '.webmanifest', '.png', '.svg', '.ico'];
const served = (root, buildDir, name) =>
  Boolean(Types[extname(name)]) && (root !== buildDir || TopTypes.includes(extname(name)));

export function pageFolder(buildDir) {
  const site = join(buildDir, 'site');
  return existsSync(site) && statSync(site).isDirectory() ? site : buildDir;
}

// Every file the server hands out, with its size: the page's files as a browser can load them.
export function servedFiles(folder) {
  const buildDir = resolve(folder);
  const root = resolve(pageFolder(buildDir));
  const deep = root !== buildDir;
  const files = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) {
        if (deep) walk(path);
      } else if (entry.isFile() && served(root, buildDir, entry.name)) {
        files.push({ path: relative(root, path), bytes: statSync(path).size });
      }
    }
  };
  walk(root);
  return files;
}

const withHooks = (html) => {
  const tag = `<script src="${HooksAddress}"></script>`;
  const head = /<head[^>]*>/i.exec(html);
  return head ? html.slice(0, head.index + head[0].length) + tag + html.slice(head.index + head[0].length)
              : tag + html;
};

// The file an address names, or null: inside the folder, one the server hands out.
function fileFor(buildDir, pathname) {
  const root = resolve(pageFolder(buildDir));
  let name;
  try {
    name = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const path = resolve(root, '.' + name);
  if (path !== root && !path.startsWith(root + sep)) return null;
  if (!served(root, resolve(buildDir), path) || !existsSync(path) || !statSync(path).isFile()) return null;
  if (root === resolve(buildDir) && relative(root, path).includes(sep)) return null;
  return path;
}

function answer(buildDir, request, response) {
  const { pathname } = new URL(request.url, 'http://localhost');
  const send = (status, type, body) => {
    response.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length,
                                 'Cache-Control': 'no-store' });
    response.end(request.method === 'HEAD' ? undefined : body);
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, Types['.txt'], Buffer.from('no\n'));
  if (pathname === '/' + HooksAddress) return send(200, Types['.js'], readFileSync(HooksPath));
  const path = fileFor(buildDir, pathname);
  if (!path) return send(404, Types['.txt'], Buffer.from('not here\n'));
  const type = Types[extname(path)];
  const body = readFileSync(path);
  send(200, type, extname(path) === '.html' ? Buffer.from(withHooks(body.toString('utf8'))) : body);
}

// Serves buildDir's page on a free port of 127.0.0.1: { url, close() }.
export function serve(buildDir) {
  const server = createServer((request, response) => answer(buildDir, request, response));
  return new Promise((done, fail) => {
    server.on('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/`;
      done({ url, close: () => new Promise((closed) => {
        server.close(() => closed());
        server.closeAllConnections();
      }) });
    });
  });
}
