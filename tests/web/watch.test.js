// A round played on the page, verified by the native service and watched on the page: the page
// signs in from the web menu, plays a round of the show to its end (the score goes up with its
// run), the service replays the run and lists the score on its board of verified ones, and the
// leaderboard's Watch plays the run under the timeline until Escape brings the menu back.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');

const WEB_MENU = 'MainMenuWebGL';
const SHOW = 'HTML 5';
const USER = 'watchplayer';

let pages;
let service;
let browser;

test.before(async () => {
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

async function waitForLine(page, text, timeout = 60000) {
  const until = Date.now() + timeout;
  while (!page.lines.some((l) => l.includes(text))) {
    if (Date.now() > until) throw new Error(`no "${text}" on the page's console:\n${page.lines.join('\n')}`);
    await s.waitFrames(page, 5);
  }
}

// The centre of a widget of the open scene, in the page's pixels.
async function centreOf(page, name) {
  const box = await page.evaluate((n) => window.Module.UTF8ToString(
    window.Module.ccall('zarnik_widget_box', 'number', ['string'], [n])), name);
  const [x, y, w, h] = box.split(' ').map(Number);
  assert.ok(w > 0, `"${name}" is shown`);
  return [x + w / 2, y + h / 2];
}

function heading(page) {
  return page.evaluate(() => window.Module.ccall('zarnik_object_heading', 'number', ['string'], ['FPSController']));
}

// Holds a key for some of the game's frames.
async function hold(page, key, frames) {
  await page.keyboard.down(key);
  await s.waitFrames(page, frames);
  await page.keyboard.up(key);
}

// Turns the view by `degrees` to the right under the pointer lock, in small mouse steps.
async function turn(page, degrees) {
  const goal = (await heading(page)) + degrees;
  const off = async () => ((goal - (await heading(page))) % 360 + 540) % 360 - 180;
  let x = 640;
  for (let i = 0; i < 200 && Math.abs(await off()) > 1; ++i) {
    x += Math.sign(await off()) * Math.max(1, Math.min(20, Math.abs(await off())));
    await page.mouse.move(x, 360);
    await s.waitFrames(page, 1);
  }
}

// The watched run as the page tells its tests (zarnik_watch_state), in the page's scripts.
function watchStateScript() {
  window.state = () => window.Module.UTF8ToString(window.Module.ccall('zarnik_watch_state', 'number', [], []));
}

async function watchState(page) {
  const [frame, length, paused, speed, x, y, width, height] = (await page.evaluate(() => state())).split(' ').map(Number);
  return { frame, length, paused: paused === 1, speed, track: { x, y, width, height } };
}

test('a round played on the page is verified by the service, and Watch plays it under the timeline', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ignoreHTTPSErrors: true });
  await context.addInitScript(watchStateScript);
  try {
    const service_ = `&service=${encodeURIComponent(service.url)}`;
    const menu = await s.openGame(context, pages.url, `?scene=${WEB_MENU}${service_}`);
    await s.clickAt(menu, ...(await centreOf(menu, 'Sign In Button')));
    await menu.keyboard.type(USER);
    await s.waitFrames(menu, 3);
    await menu.keyboard.press('Tab');
    await s.waitFrames(menu, 3);
    await menu.keyboard.type('watch-token-5');
    await s.waitFrames(menu, 3);
    await menu.keyboard.press('Enter');
    await menu.waitForFunction((u) => (localStorage.getItem('zarnik.settings') || '').includes(`"${u}"`),
      USER, { timeout: 30000 });
    await menu.close();

    // The show's round, as its walkthrough plays it: down the corridor, a few shots from the
    // stage, then into the drop in the north-east corner, which ends the round.
    const show = await s.openGame(context, pages.url, `?scene=${encodeURIComponent(SHOW)}${service_}`);
    await s.waitFrames(show, 20);
    await s.clickAt(show, 640, 360);  // takes the pointer lock
    await show.waitForFunction(() => document.pointerLockElement === window.Module.canvas);
    await hold(show, 'KeyW', 168);
    await s.waitFrames(show, 10);
    for (let i = 0; i < 6; ++i) {
      await s.clickAt(show, 640, 360);
      await s.waitFrames(show, 30);
    }
    await turn(show, 34);
    await show.keyboard.down('KeyW');
    await waitForLine(show, 'Score Add');
    await show.keyboard.up('KeyW');
    assert.ok(show.lines.some((l) => l.includes('Score Add Successful.')), show.lines.join('\n'));
    // The round is kept among the replays in the browser's storage, there for the next visit.
    const kept = await show.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('zarnik.replays/'))
      .map((k) => JSON.parse(localStorage.getItem(k))));
    assert.ok(kept.some((d) => d.scene === SHOW), JSON.stringify(kept).slice(0, 400));
    await show.close();

    // The service replayed the page's run natively: the board of verified scores lists it.
    let board;
    for (let i = 0; i < 100; ++i) {
      board = await service.request('GET', '/v1/leaderboard?table=0&limit=10');
      if (board.body.top && board.body.top.some((r) => r.user === USER)) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    const entry = board.body.top.find((r) => r.user === USER);
    assert.ok(entry, 'the page\'s round is on the board of verified scores: ' + JSON.stringify(board.body));
    assert.strictEqual(entry.verified, true);

    // Watch on the web menu's leaderboard plays it under the timeline.
    const watch = await s.openGame(context, pages.url, `?scene=${WEB_MENU}${service_}`);
    await s.clickAt(watch, ...(await centreOf(watch, 'Leaderboards Button')));
    await s.waitFrames(watch, 60);
    await watch.screenshot({ path: path.join(s.shots, 'watch-board.png') });
    // The entry's Watch (the game's own frames stop once the run plays: the timeline is waited for).
    await watch.mouse.move(992, 194);
    await watch.mouse.down();
    await s.waitFrames(watch, 2);
    await watch.mouse.up();
    await watch.waitForFunction(() => state() !== '' && Number(state().split(' ')[0]) > 30, null, { timeout: 30000 });
    const playing = await watchState(watch);
    assert.ok(playing.length > 0 && !playing.paused, JSON.stringify(playing));
    await watch.screenshot({ path: path.join(s.shots, 'watch-timeline-playing.png') });

    // Dragging the handle seeks: two thirds of the way along the track, then back to a fifth.
    const y = playing.track.y + playing.track.height / 2;
    const at = (t) => playing.track.x + playing.track.width * t;
    // The handle follows the mouse to its frame (within the track's width of a few frames).
    const near = (t) => watch.waitForFunction(([t, length]) => Math.abs(Number(state().split(' ')[0]) - length * t) < length * 0.03,
      [t, playing.length], { timeout: 10000 });
    await watch.mouse.move(at(0.05), y);
    await watch.mouse.down();
    for (const t of [0.2, 0.4, 0.66]) {
      await watch.mouse.move(at(t), y);
      await near(t);
    }
    await watch.screenshot({ path: path.join(s.shots, 'watch-timeline-dragged.png') });
    await watch.mouse.move(at(0.2), y);
    await near(0.2);
    await watch.mouse.up();

    // Space pauses, Up plays faster.
    await watch.keyboard.press('Space');
    await watch.waitForFunction(() => state().split(' ')[2] === '1', null, { timeout: 10000 });
    await watch.keyboard.press('ArrowUp');
    await watch.waitForFunction((speed) => Number(state().split(' ')[3]) === speed + 1, playing.speed, { timeout: 10000 });
    const paused = await watchState(watch);
    await watch.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
    assert.strictEqual((await watchState(watch)).frame, paused.frame, 'paused, the run stays on its frame');
    await watch.screenshot({ path: path.join(s.shots, 'watch-timeline-paused.png') });

    // Escape brings the menu back.
    await watch.keyboard.press('Escape');
    await watch.waitForFunction(() => state() === '');
    await s.waitFrames(watch, 10);
    assert.strictEqual(await s.sceneName(watch), WEB_MENU);
    await watch.screenshot({ path: path.join(s.shots, 'watch-left.png') });
  } finally {
    await context.close();
  }
});
