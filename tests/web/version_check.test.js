// The page's start: the version check asks the page's own server for the version document,
// then the web menu opens with the news published beside the page; a failed fetch shows the
// network-error panel with the browser's reason, an answer other than yes the outdated panel.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');

const shots = s.shots;

let server;
let browser;

test.before(async () => {
  s.requireBuiltPage();
  server = await s.startServer(s.site);
  browser = await s.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// An object of the open scene: { active, text }, or null when the scene has none of that name.
async function objectState(page, name) {
  const state = await page.evaluate((n) => window.Module.UTF8ToString(window.Module.ccall(
    'zarnik_object_state', 'number', ['string'], [n])), name);
  if (!state) return null;
  const [active, ...text] = state.split('\n');
  return { active: active === 'active', text: text.join('\n') };
}

// A page whose version document is answered by `route` (none: the page's own file).
async function openWith(route) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  if (route) await context.route('**/online/version.txt', route);
  const page = await s.openGame(context, server.url);
  return { context, page };
}

test('the page checks its version, then opens the web menu with the news filled in', async () => {
  const { context, page } = await openWith(null);
  try {
    assert.strictEqual(await s.sceneName(page), 'VersionCheck', 'the page opens on the version check');
    await s.waitForScene(page, 'MainMenuWebGL', 60000);
    assert.ok(page.lines.some((l) => l.includes('Fine!')), 'the yes was heard:\n' + page.lines.join('\n'));
    const highlight = fs.readFileSync(path.join(s.site, 'online', 'news', 'highlight.txt'), 'utf8');
    await page.waitForFunction(() => window.Module.UTF8ToString(window.Module.ccall(
      'zarnik_object_state', 'number', ['string'], ['ThisVersion'])).split('\n')[1] !== '', null, { timeout: 30000 });
    assert.deepStrictEqual(await objectState(page, 'Highlight'), { active: true, text: highlight },
      'the news line is the page\'s document, untrimmed');
    const version = await objectState(page, 'ThisVersion');
    assert.match(version.text, /^This Version: \d+\.\d+\.\d+$/);
    // The picture is the last document; the panel stays only when it came and was read.
    await s.waitFrames(page, 60);
    assert.ok((await objectState(page, 'NewsBody')) !== null, 'the panel is still there');
    const png = await page.screenshot({ path: path.join(shots, 'menu-with-news.png') });
    const stats = await s.regionStats(page, png, [
      { name: 'picture', x: 920, y: 156, w: 88, h: 88, test: 'r > 150 || g > 150 || b > 150' },
      // the renderer's magenta checker for a picture it could not draw
      { name: 'checker', x: 920, y: 156, w: 88, h: 88, test: 'r > 200 && g < 60 && b > 200' },
    ]);
    assert.ok(stats.picture > 0.2 && stats.checker < 0.05, `the news picture is drawn (${JSON.stringify(stats)})`);
  } finally {
    await context.close();
  }
});

test('a version document that cannot be fetched shows the network-error panel', async () => {
  const { context, page } = await openWith((r) => r.abort('connectionrefused'));
  try {
    await page.waitForFunction(() => window.Module.UTF8ToString(window.Module.ccall(
      'zarnik_object_state', 'number', ['string'], ['NetworkErrorPanel'])).startsWith('active'), null, { timeout: 60000 });
    assert.strictEqual(await s.sceneName(page), 'VersionCheck', 'the game goes no further');
    assert.ok(page.lines.some((l) => l.includes('Network error!')), page.lines.join('\n'));
    const reason = await objectState(page, 'NetworkErrorText');
    assert.ok(reason.text.length > 0, 'the request\'s error text is shown');
    assert.strictEqual((await objectState(page, 'BadVersionPanel')).active, false);
    await s.waitFrames(page, 5);
    const png = await page.screenshot({ path: path.join(shots, 'network-error.png') });
    // The panel's dark box stands in the middle of the screen.
    const stats = await s.regionStats(page, png, [
      { name: 'box', x: 400, y: 240, w: 480, h: 40, test: 'Math.abs(r - 0x16) < 24 && Math.abs(g - 0x12) < 24 && Math.abs(b - 0x2a) < 24' },
    ]);
    assert.ok(stats.box > 0.3, `the error box is drawn (${stats.box})`);
  } finally {
    await context.close();
  }
});

test('an answer other than the exact yes shows the outdated-version panel', async () => {
  const { context, page } = await openWith((r) => r.fulfill({ status: 200, contentType: 'text/plain', body: 'True' }));
  try {
    await page.waitForFunction(() => window.Module.UTF8ToString(window.Module.ccall(
      'zarnik_object_state', 'number', ['string'], ['BadVersionPanel'])).startsWith('active'), null, { timeout: 60000 });
    assert.strictEqual(await s.sceneName(page), 'VersionCheck');
    assert.strictEqual((await objectState(page, 'NetworkErrorPanel')).active, false);
  } finally {
    await context.close();
  }
});
