// The page and our own game service: a zarnik-service on loopback, made for the run, answers
// the page's origin; the page signs in through the service's window, keeps its session across
// a reload and uploads the best score, from the main menu and from the web menu; an address off this machine and an origin the service
// does not allow are each said on the page.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');

const MENU = 'MainMenu';  // the menu with the account buttons
const SIGN_IN = [930, 430];
const LEADERBOARDS = [930, 485];
const SYNC = [1140, 485];
// The web menu's account buttons, in a column at its left.
const WEB_MENU = 'MainMenuWebGL';
const WEB_SIGN_IN = [160, 279];
const WEB_SYNC = [160, 441];
const USER = 'webplayer';
const TOKEN = 'page-token-7';
const shots = s.shots;

let pages;
let service;
let browser;

test.before(async (t) => {
  s.requireBuiltPage();
  assert.ok(fs.existsSync(s.serviceBinary), `no ${s.serviceBinary}: build natively or set ZARNIK_SERVICE_BIN`);
  pages = await s.startServer();
  service = await s.startService([pages.url.replace(/\/$/, '')]);
  browser = await s.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (service) await service.close();
  if (pages) await pages.close();
});

// The browser is told to take the run's own certificate, as a player accepts it once.
function newContext() {
  return browser.newContext({ viewport: { width: 1280, height: 720 }, ignoreHTTPSErrors: true });
}

async function waitForLine(page, text, timeout = 30000) {
  const until = Date.now() + timeout;
  while (!page.lines.some((l) => l.includes(text))) {
    if (Date.now() > until) throw new Error(`no "${text}" on the page's console:\n${page.lines.join('\n')}`);
    await s.waitFrames(page, 5);
  }
}

async function click(page, [x, y]) {
  await s.clickAt(page, x, y);
  await s.waitFrames(page, 5);
}

// Whether the service's request log (one JSON line per request) holds "METHOD PATH STATUS".
function logged(request) {
  return service.lines.some((l) => {
    try {
      const j = JSON.parse(l);
      return `${j.method} ${j.path} ${j.status}` === request;
    } catch {
      return false;
    }
  });
}

test('the page signs in to the service, keeps its session over a reload and uploads the best score', async () => {
  const context = await newContext();
  try {
    const query = `?scene=${MENU}&service=${encodeURIComponent(service.url)}`;
    const page = await s.openGame(context, pages.url, query);
    assert.ok(page.lines.includes(`zarnik: the game service is the server at ${service.url}`), page.lines.join('\n'));
    await waitForLine(page, 'Session Check Failed');  // nobody has signed in on this page yet

    // The service's own sign-in window, typed into as a player does.
    await click(page, SIGN_IN);
    await page.keyboard.type(USER);
    await s.waitFrames(page, 3);
    await page.keyboard.press('Tab');
    await s.waitFrames(page, 3);
    await page.keyboard.type(TOKEN);
    await s.waitFrames(page, 3);
    await page.keyboard.press('Enter');
    await page.waitForFunction((user) => (localStorage.getItem('zarnik.settings') || '').includes(`"${user}"`),
      USER, { timeout: 30000 });
    await page.screenshot({ path: path.join(shots, 'service-signed-in.png') });
    assert.ok(logged('OPTIONS /v1/signin 204'), 'the browser asked first:\n' + service.lines.join('\n'));
    assert.ok(logged('POST /v1/signin 201'), 'the account was made:\n' + service.lines.join('\n'));
    const stored = await page.evaluate(() => ({ ...localStorage }));
    const session = stored[`zarnik.service-session ${service.url}`];
    assert.match(session || '', /^[0-9a-f]{64}$/, 'the session is kept in the page\'s storage under its service');
    const said = page.lines.join('\n');
    assert.ok(!said.includes(session) && !said.includes(TOKEN), 'neither the session nor the game token is logged');
    await page.keyboard.press('Enter');  // closes the window
    await s.waitFrames(page, 5);

    // A reload keeps the session: the menu's check asks the service and hears yes.
    page.lines.length = 0;
    await page.reload();
    await page.waitForFunction(() => window.zarnikPage && window.zarnikPage.state === 'running', null, { timeout: 120000 });
    await waitForLine(page, 'Session True');
    assert.ok(logged('GET /v1/session 200'), service.lines.join('\n'));

    // Sync sends the best score; the service's board of every score then has it (a score that
    // comes without the run that made it is kept unverified, off the board of verified ones).
    await click(page, SYNC);
    await waitForLine(page, 'Score Add Successful.');
    const board = await service.request('GET', '/v1/leaderboard?table=0&limit=10&all=1');
    assert.strictEqual(board.status, 200);
    assert.deepStrictEqual(board.body.top.map((r) => r.user), [USER]);
    assert.match(board.body.top[0].extra, /^Cheating\? No\.$/);
  } finally {
    await context.close();
  }
});

test('the web menu signs in through the service\'s window and its Sync uploads the best score', async () => {
  const context = await newContext();
  const user = 'webmenuplayer';
  try {
    const page = await s.openGame(context, pages.url, `?scene=${WEB_MENU}&service=${encodeURIComponent(service.url)}`);
    await click(page, WEB_SYNC);
    await waitForLine(page, 'Session Check Failed');  // nobody has signed in on this page yet
    await click(page, WEB_SIGN_IN);
    await page.keyboard.type(user);
    await s.waitFrames(page, 3);
    await page.keyboard.press('Tab');
    await s.waitFrames(page, 3);
    await page.keyboard.type('web-menu-token-3');
    await s.waitFrames(page, 3);
    await page.keyboard.press('Enter');
    await page.waitForFunction((u) => (localStorage.getItem('zarnik.settings') || '').includes(`"${u}"`),
      user, { timeout: 30000 });
    await page.keyboard.press('Enter');  // closes the window
    await s.waitFrames(page, 5);
    await click(page, WEB_SYNC);
    await waitForLine(page, 'Score Add Successful.');
    await page.screenshot({ path: path.join(shots, 'service-web-menu-synced.png') });
    const board = await service.request('GET', '/v1/leaderboard?table=0&limit=10&all=1');
    assert.strictEqual(board.status, 200);
    assert.ok(board.body.top.some((r) => r.user === user), JSON.stringify(board.body.top));
  } finally {
    await context.close();
  }
});

test('a ?service= address off this machine is refused on the page and the game plays offline', async () => {
  const context = await newContext();
  try {
    const page = await s.openGame(context, pages.url, `?scene=${MENU}&service=https://games.example:8443`);
    const notices = await page.evaluate(() => window.zarnikPage.notices);
    assert.ok(notices.some((n) => n.includes('must be a game service on this machine')), notices.join('\n'));
    assert.ok(!page.lines.some((l) => l.includes('the game service is the server')), page.lines.join('\n'));
    await waitForLine(page, 'Session Check Failed');
  } finally {
    await context.close();
  }
});

// A free loopback port that nothing listens on.
async function closedPort() {
  const net = require('node:net');
  const probe = net.createServer();
  await new Promise((r) => probe.listen(0, '127.0.0.1', r));
  const { port } = probe.address();
  await new Promise((r) => probe.close(r));
  return port;
}

// The page is told which of the two it is: the service refused this page's origin (403), or
// nothing answered (no server, or a certificate not yet accepted). Each notice says what to do.
for (const { name, setup, said, logged: refusal } of [
  {
    name: 'a page whose origin the service does not allow is told the refusal and how to allow it',
    // The same page from another port is another origin.
    setup: async () => ({ pages: await s.startServer(), serviceUrl: service.url }),
    said: (origin, url) => [`The game service at ${url} refuses this page (403: its address ${origin}`,
      `Start the service with --allow-origin ${origin}`],
    logged: true,
  },
  {
    name: 'a service that does not answer is told as such, with the certificate to accept',
    setup: async () => ({ pages: await s.startServer(), serviceUrl: `https://127.0.0.1:${await closedPort()}` }),
    said: (origin, url) => [`The game service at ${url} does not answer this page`, `open ${url}/v1/health once`],
    logged: false,
  },
]) {
  test(name, async () => {
    const { pages: other, serviceUrl } = await setup();
    const context = await newContext();
    try {
      const page = await s.openGame(context, other.url, `?scene=${MENU}&service=${encodeURIComponent(serviceUrl)}`);
      await waitForLine(page, 'Session Check Failed');
      await click(page, LEADERBOARDS);  // the leaderboard asks the service even without a sign-in
      await page.waitForFunction(() => window.zarnikPage.notices.some((n) => n.startsWith('The game service at')),
        null, { timeout: 30000 });
      const notices = (await page.evaluate(() => window.zarnikPage.notices)).filter((n) => n.startsWith('The game service at'));
      assert.strictEqual(notices.length, 1, 'said once: ' + notices.join('\n'));
      for (const part of said(other.url.replace(/\/$/, ''), serviceUrl)) assert.ok(notices[0].includes(part), `"${part}" in: ${notices[0]}`);
      if (refusal) {
        assert.ok(logged('GET /v1/leaderboard 403') || logged('OPTIONS /v1/leaderboard 403'), service.lines.join('\n'));
      }
    } finally {
      await context.close();
      await other.close();
    }
  });
}
