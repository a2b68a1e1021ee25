// What a return visit needs: the page's servers (backends/web/serve.py, and the tests' own in
// support.js) let the browser keep the game's hashed files for good and ask again for the rest,
// answering "not modified" while they are the same; the built page names each file by its
// contents' hash; and a browser coming back to the page asks for none of the game's files again.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const s = require('./support.js');

const HASHED = 'zarnik_web.0123456789abcdef.wasm';

// A small site: the page, a script and a hashed and an unhashed code file.
function smallSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarnik-site-'));
  for (const name of ['index.html', 'shell.js', HASHED, 'zarnik_web.wasm']) fs.writeFileSync(path.join(dir, name), name);
  return dir;
}

async function startServePy(dir) {
  const child = spawn('python3', [path.join(s.root, 'backends', 'web', 'serve.py'), '0', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    child.stdout.on('data', (d) => {
      said += d;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(said);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`serve.py ended (${code}): ${said}`)));
  });
  return { url, close: () => new Promise((r) => { child.once('exit', r); child.kill('SIGTERM'); }) };
}

function get(base, pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(new URL(pathname, base), { headers }, (res) => {
      res.resume();
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers }));
    }).on('error', reject);
  });
}

const servers = {
  'backends/web/serve.py': startServePy,
  'the tests\' server': (dir) => s.startServer(dir),
};

for (const [name, start] of Object.entries(servers)) {
  test(`${name} lets hashed files be kept and has the rest asked again`, async () => {
    const dir = smallSite();
    const server = await start(dir);
    try {
      const page = await get(server.url, '/');
      assert.strictEqual(page.status, 200);
      assert.ok(page.headers['last-modified'], 'the page has a validator');
      const later = new Date(Date.parse(page.headers['last-modified']) + 60000).toUTCString();
      const earlier = new Date(Date.parse(page.headers['last-modified']) - 60000).toUTCString();
      const cases = [
        { what: 'the page', path: '/', status: 200, cache: 'no-cache' },
        { what: 'an unhashed script', path: '/shell.js', status: 200, cache: 'no-cache' },
        { what: 'the code without a hash in its name', path: '/zarnik_web.wasm', status: 200, cache: 'no-cache' },
        { what: 'the hashed code', path: '/' + HASHED, status: 200, cache: 'public, max-age=31536000, immutable', type: 'application/wasm' },
        { what: 'the page, unchanged since', path: '/', headers: { 'If-Modified-Since': page.headers['last-modified'] }, status: 304 },
        { what: 'the page, unchanged since a later time', path: '/', headers: { 'If-Modified-Since': later }, status: 304 },
        { what: 'the page, changed since', path: '/index.html', headers: { 'If-Modified-Since': earlier }, status: 200 },
      ];
      for (const c of cases) {
        const answer = await get(server.url, c.path, c.headers);
        assert.strictEqual(answer.status, c.status, `${c.what}: status`);
        if (c.cache) assert.strictEqual(answer.headers['cache-control'], c.cache, `${c.what}: Cache-Control`);
        if (c.type) assert.strictEqual(answer.headers['content-type'], c.type, `${c.what}: Content-Type`);
      }
    } finally {
      await server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test('the built page names each of the game\'s files by the hash of its contents', () => {
  s.requireBuiltPage();
  const files = s.gameFiles();
  for (const kind of ['js', 'wasm', 'data']) {
    const name = files[kind];
    const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(s.site, name))).digest('hex').slice(0, 16);
    assert.strictEqual(name, `zarnik_web.${hash}.${kind}`, `the ${kind} file's name`);
  }
  const leftovers = fs.readdirSync(s.site).filter((f) => /^zarnik_web\./.test(f) && !Object.values(files).includes(f));
  assert.deepStrictEqual(leftovers, [], 'no other build\'s files are left in the site');
});

test('a return visit asks for none of the game\'s files again and reaches its first frame', async () => {
  s.requireBuiltPage();
  const files = Object.values(s.gameFiles()).map((f) => '/' + f);
  const server = await s.startServer();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarnik-profile-'));
  const context = await s.launchProfile(dir, { viewport: { width: 1280, height: 720 } });
  try {
    const first = await s.openGame(context, server.url);
    await s.waitFrames(first, 10);
    await first.close();
    assert.deepStrictEqual(files.filter((f) => !server.sentFiles.includes(f)), [], 'the first visit downloaded every file');
    const before = server.sentFiles.length;
    const again = await s.openGame(context, server.url);
    await s.waitFrames(again, 10);
    const asked = server.sentFiles.slice(before);
    assert.deepStrictEqual(asked.filter((f) => files.includes(f)), [], 'the game\'s files came from the browser\'s cache');
    const state = await again.evaluate(() => ({ ...window.zarnikPage }));
    assert.strictEqual(state.state, 'running');
    assert.strictEqual(state.percent, 100, 'the bar reached its end on the return visit too');
    console.log(`# return visit: first frame after ${state.firstFrameMs} ms; sent again: ${asked.join(', ') || 'nothing'}`);
    await again.close();
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
