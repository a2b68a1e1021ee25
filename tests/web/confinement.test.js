// The browser tests let nothing leave the machine: their router refuses every address that is
// not loopback, and a test whose page asks one fails. Here the page asks on purpose.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const s = require('./support.js');

let server;
let browser;

test.before(async () => {
  s.requireBuiltPage();
  server = await s.startServer();
  browser = await s.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

test('an address off this machine is refused, and the test that asked it fails naming it', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await s.openGame(context, server.url);
  const cases = [
    { url: 'http://192.0.2.1/news.txt', asked: 'http://192.0.2.1/news.txt' },
    { url: 'https://games.example/v1/health', asked: 'https://games.example:443/' },
  ];
  for (const c of cases) {
    await page.evaluate((url) => window.Module.ccall('zarnik_request_start', null, ['number', 'string', 'string'], [0, url, '']), c.url);
    await page.waitForFunction(() => window.Module.UTF8ToString(window.Module._zarnik_request_state()) !== 'pending',
      null, { timeout: 30000 });
    const state = await page.evaluate(() => window.Module.UTF8ToString(window.Module._zarnik_request_state()));
    assert.match(state, /^done failed/, `the game heard no answer from ${c.url}: ${state}`);
    assert.ok(browser.outside.includes(c.asked), `the router wrote down ${c.asked}: ${browser.outside}`);
  }
  await assert.rejects(context.close(), (e) => cases.every((c) => e.message.includes(c.asked)));
  // Asked on purpose: the list is emptied so that the run's later tests start clean.
  browser.outside.length = 0;
  // Loopback still answers: the page's own server.
  const again = await browser.newContext();
  const other = await again.newPage();
  const answer = await other.goto(server.url + 'shell.css');
  assert.strictEqual(answer.status(), 200);
  await again.close();
});
