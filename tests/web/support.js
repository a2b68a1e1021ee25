// Helpers of the browser tests: a small static server for the built page, Debian's Chromium
// driven headless with WebGL 2 on SwiftShader, and waits on the page's own state.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.ZARNIK_WEB_SITE || path.join(root, 'build-web', 'site');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.mp4': 'video/mp4',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// What the page's own server says of a file's caching (backends/web/serve.py says the same): a
// file whose name carries the hash of its contents ("zarnik_web.0123456789abcdef.wasm") never
// changes and is kept a year without asking again; every other file is asked for again on each
// visit and answered "not modified" while it is the same.
const hashedName = /\.[0-9a-f]{16}\.[a-z]+$/;
function cacheHeaders(pathname, stat) {
  return {
    'Cache-Control': hashedName.test(pathname) ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
    'Last-Modified': new Date(Math.floor(stat.mtimeMs / 1000) * 1000).toUTCString(),
  };
}
function isFresh(req, headers) {
  const tags = req.headers['if-none-match'];
  if (tags !== undefined) return tags.split(',').some((t) => t.trim().replace(/^W\//, '') === headers.ETag);
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Date.parse(headers['Last-Modified']) <= since;
}

// Serves `dir` on a free loopback port; `routes` answers chosen paths itself (path -> handler).
// With { caching: false } it sends no caching headers (as the page's server did before it had
// them, for the benchmarks' before and after).
function startServer(dir = site, routes = {}, options = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const route = routes[url.pathname];
    if (route) return route(req, res);
    const file = path.join(dir, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      return res.end('not found');
    }
    const stat = fs.statSync(file);
    const headers = options.caching === false ? {} : cacheHeaders(url.pathname, stat);
    if (options.caching !== false && isFresh(req, headers)) {
      res.writeHead(304, headers);
      return res.end();
    }
    res.writeHead(200, { ...headers, 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Content-Length': stat.size });
    sent += stat.size;
    sentFiles.push(url.pathname);
    fs.createReadStream(file).pipe(res);
  });
  let sent = 0;  // bytes of files sent
  const sentFiles = [];  // the paths of the files sent whole, in order
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, bytesSent: () => sent, sentFiles, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

function chromiumPath() {
  if (process.env.ZARNIK_CHROMIUM) return process.env.ZARNIK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (_) { /* next */ }
  }
  throw new Error('no chromium on PATH: run scripts/install-deps.sh');
}

// Addresses a page of the tests may ask: this machine's loopback only.
function isLoopback(address) {
  let url;
  try {
    url = new URL(address);
  } catch (_) {
    return false;
  }
  if (!['http:', 'https:', 'ws:', 'wss:'].includes(url.protocol)) return true;  // data:, blob:, about: stay in the page
  const host = url.hostname.replace(/^\[|\]$/g, '');
  return host === 'localhost' || host === '::1' || /^127\.\d+\.\d+\.\d+$/.test(host);
}

// Chromium's own traffic switched off: no background networking, updates, sync, reports or
// pings (Playwright adds its own such switches, the network time among them). What still
// starts on its own (the component updater's check, the account lookups) is sent to a closed
// loopback port instead of its maker's hosts, and every name but loopback's resolves to nothing.
const nowhere = 'http://127.0.0.1:9/';
const quietChromium = [
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--disable-default-apps', '--disable-domain-reliability', '--disable-client-side-phishing-detection',
  '--disable-breakpad', '--no-pings', '--no-first-run', '--disable-quic', '--metrics-recording-only',
  `--component-updater=url-source=${nowhere}`, `--gaia-url=${nowhere}`, `--google-apis-url=${nowhere}`, `--lso-url=${nowhere}`,
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE localhost, EXCLUDE 127.0.0.1',
];

// The router: Chromium sends every request for an address that is not loopback (its own traffic
// included) through this proxy, which refuses it and writes it down; loopback goes straight to
// its server, so the page's own exchanges keep their real answers (CORS included). Closing a
// context fails when its pages asked any, naming them. A test that asks one on purpose takes
// it out of `browser.outside` itself.
async function startRouter() {
  const outside = [];
  const server = http.createServer((req, res) => {
    outside.push(req.url);
    res.writeHead(403, { 'Content-Type': 'text/plain' });
    res.end('refused: the browser tests ask nothing off this machine');
  });
  server.on('connect', (req, socket) => {
    outside.push('https://' + req.url + '/');
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { outside, port: server.address().port, close: () => new Promise((r) => server.close(r)) };
}

function confine(browser, router) {
  browser.outside = router.outside;
  const open = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await open(options);
    const from = router.outside.length;
    const close = context.close.bind(context);
    context.close = async (...rest) => {
      await close(...rest);
      const asked = router.outside.slice(from);
      if (asked.length) throw new Error('the page asked addresses off this machine: ' + asked.join(', '));
    };
    return context;
  };
  const shut = browser.close.bind(browser);
  browser.close = async (...rest) => {
    await shut(...rest);
    await router.close();
  };
  return browser;
}

function chromiumArgs(router, extraArgs) {
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...quietChromium,
    `--proxy-server=http://127.0.0.1:${router.port}`, ...extraArgs];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

async function launch(extraArgs = []) {
  const router = await startRouter();
  return confine(await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumArgs(router, extraArgs) }), router);
}

// A browser with a profile of its own in `dir`, kept on disk as a player's is (its cache, the
// compiled code it keeps), for return visits; confined as launch() is. Closing it fails when
// its pages asked any address off this machine.
async function launchProfile(dir, options = {}, extraArgs = []) {
  const router = await startRouter();
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: chromiumPath(), headless: true, args: chromiumArgs(router, extraArgs), ...options,
  });
  context.outside = router.outside;
  const close = context.close.bind(context);
  context.close = async (...rest) => {
    await close(...rest);
    await router.close();
    if (router.outside.length) throw new Error('the page asked addresses off this machine: ' + router.outside.join(', '));
  };
  return context;
}

// Opens the page at `query` (e.g. "?scene=HTML%205") and waits for the game's first frame.
// The console's lines are collected in page.lines.
async function openGame(context, baseUrl, query = '', timeout = 120000) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  // In front, as a player's tab is: a tab an earlier test opened may have taken the focus, and
  // the browser grants fullscreen and the pointer lock only to the tab in front.
  await page.bringToFront();
  await page.goto(baseUrl + query);
  await page.waitForFunction(() => window.zarnikPage && ['running', 'failed'].includes(window.zarnikPage.state),
    null, { timeout });
  const state = await page.evaluate(() => window.zarnikPage.state);
  if (state !== 'running') {
    const text = await page.textContent('#failure-text');
    throw new Error('the page failed: ' + text + '\n' + page.lines.join('\n'));
  }
  return page;
}

// The scene the game has open.
function sceneName(page) {
  return page.evaluate(() => window.Module.UTF8ToString(window.Module._zarnik_scene_name()));
}

async function waitForScene(page, name, timeout = 60000) {
  await page.waitForFunction((n) => window.Module.UTF8ToString(window.Module._zarnik_scene_name()) === n,
    name, { timeout });
}

// Waits until the game has drawn `frames` more frames.
async function waitFrames(page, frames, timeout = 60000) {
  const start = await page.evaluate(() => Number(window.Module._zarnik_frame_count()));
  await page.waitForFunction((s) => Number(window.Module._zarnik_frame_count()) >= s, start + frames, { timeout });
}

module.exports = { root, site, startServer, launch, isLoopback, quietChromium, openGame, sceneName, waitForScene, waitFrames };

// Colour statistics of screen regions in a PNG screenshot, counted in the page itself:
// regions are {name, x, y, w, h, test} with `test` a JS expression over r, g, b.
async function regionStats(page, png, regions) {
  return page.evaluate(async ({ b64, regions }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const out = {};
    for (const r of regions) {
      const data = ctx.getImageData(r.x, r.y, r.w, r.h).data;
      const test = new Function('r', 'g', 'b', 'return ' + r.test);
      let hits = 0;
      for (let i = 0; i < data.length; i += 4) if (test(data[i], data[i + 1], data[i + 2])) hits++;
      out[r.name] = hits / (r.w * r.h);
    }
    return out;
  }, { b64: png.toString('base64'), regions });
}

// A click at a point of the game's 1280x720 interface (the viewport the tests use).
async function clickAt(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await waitFrames(page, 2);
  await page.mouse.up();
  await waitFrames(page, 2);
}

module.exports.regionStats = regionStats;
module.exports.clickAt = clickAt;

// zarnik-service on a free loopback port, with a certificate made for the run, answering the
// pages of `origins`. Its request log (method, path, status) is collected in `lines`.
// ZARNIK_SERVICE_BIN names the binary (default: the native build's, build/service/).
const serviceBinary = process.env.ZARNIK_SERVICE_BIN || path.join(root, 'build', 'service', 'zarnik-service');

async function startService(origins = []) {
  const { spawn } = require('node:child_process');
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'zarnik-web-service-'));
  const cert = path.join(dir, 'cert.pem');
  const args = ['--port', '0', '--db', path.join(dir, 'service.db'), '--self-signed', cert, '--bcrypt-cost', '4',
    '--log-requests'];
  for (const origin of origins) args.push('--allow-origin', origin);
  const child = spawn(serviceBinary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  child.stderr.on('data', (d) => lines.push(...d.toString().split('\n').filter(Boolean)));
  const port = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (d) => {
      said += d.toString();
      const m = /listening on https:\/\/[^:]+:(\d+)/.exec(said);
      if (m) resolve(Number(m[1]));
    });
    child.on('exit', (code) => reject(new Error(`zarnik-service ended (${code}): ${said}${lines.join('\n')}`)));
  });
  const url = `https://127.0.0.1:${port}`;
  // One request of the test's own, trusting the run's certificate: { status, body }.
  function request(method, pathname) {
    return new Promise((resolve, reject) => {
      const req = require('node:https').request({ host: '127.0.0.1', port, path: pathname, method,
        ca: fs.readFileSync(cert) }, (res) => {
        let body = '';
        res.on('data', (c) => { body += c; });
        res.on('end', () => resolve({ status: res.statusCode, body: JSON.parse(body) }));
      });
      req.on('error', reject);
      req.end();
    });
  }
  return {
    url, port, cert, lines, request,
    close: () => new Promise((r) => {
      child.once('exit', () => { fs.rmSync(dir, { recursive: true, force: true }); r(); });
      child.kill('SIGTERM');
    }),
  };
}

module.exports.serviceBinary = serviceBinary;
module.exports.startService = startService;

// Where the tests keep their screenshots (beside the built page), made on first use.
const shots = path.join(site, '..', 'web-test-shots');
fs.mkdirSync(shots, { recursive: true });

// Fails at once, with what to do, when the page has not been built.
function requireBuiltPage() {
  const index = path.join(site, 'index.html');
  if (!fs.existsSync(index) || !fs.readFileSync(index, 'utf8').includes('window.zarnikFiles')) {
    throw new Error(`no built page in ${site}: run scripts/web.sh first`);
  }
}

// The game's files as the built page names them: { js, wasm, data } (hashed names).
function gameFiles() {
  const m = /window\.zarnikFiles = (\{[^}]*\})/.exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8'));
  if (!m) throw new Error(`the page in ${site} names no game files: run scripts/web.sh first`);
  return JSON.parse(m[1]);
}
module.exports.gameFiles = gameFiles;

module.exports.shots = shots;
module.exports.requireBuiltPage = requireBuiltPage;


module.exports.startRouter = startRouter;
module.exports.cacheHeaders = cacheHeaders;
module.exports.isFresh = isFresh;
module.exports.launchProfile = launchProfile;
