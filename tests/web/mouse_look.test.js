// Mouse look on the page: the game takes the browser's pointer lock from the player's click on
// the game (that click fires no shot), the view then turns without end, and losing the lock in
// play pauses the game.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const s = require('./support.js');

const PLAY = 'HTML 5';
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

// Headless Chromium grants the lock to any request; a browser a player opens grants it only
// while a click or key of the player is fresh (a few seconds). That rule, played here.
function lockOnlyOnAClick() {
  const real = Element.prototype.requestPointerLock;
  let lastGesture = -Infinity;
  for (const kind of ['mousedown', 'keydown']) {
    window.addEventListener(kind, (e) => { if (e.isTrusted) lastGesture = performance.now(); }, true);
  }
  window.lockRequests = { granted: 0, refused: 0 };
  Element.prototype.requestPointerLock = function (...rest) {
    if (performance.now() - lastGesture > 5000) {
      window.lockRequests.refused++;
      return Promise.reject(new DOMException('the pointer lock needs a click', 'NotAllowedError'));
    }
    window.lockRequests.granted++;
    return real.apply(this, rest);
  };
}

async function openShow() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(lockOnlyOnAClick);
  const page = await s.openGame(context, server.url, '?scene=' + encodeURIComponent(PLAY));
  await s.waitFrames(page, 20);
  return { context, page };
}

function look(page) {
  return page.evaluate(() => {
    const text = (name) => window.Module.UTF8ToString(window.Module.ccall('zarnik_object_state', 'number', ['string'], [name]));
    return {
      wanted: window.zarnikPage.lockWanted,
      locked: document.pointerLockElement === window.Module.canvas,
      ammo: text('AmmoText').split('\n')[1],
      paused: text('PausePanel').startsWith('active'),
      heading: window.Module.ccall('zarnik_object_heading', 'number', ['string'], ['FPSController']),
      requests: window.lockRequests,
    };
  });
}

test('the click that takes the pointer lock fires no shot; the next click shoots', async () => {
  const { context, page } = await openShow();
  try {
    const before = await look(page);
    assert.strictEqual(before.wanted, true, 'in play the game wants the lock');
    assert.strictEqual(before.locked, false, 'no lock without a click');
    assert.ok(before.requests.refused >= 1, 'the page asked at once and was refused');
    assert.strictEqual(before.ammo, 'Ammunition:10|10');

    await s.clickAt(page, 640, 360);
    await page.waitForFunction(() => document.pointerLockElement === window.Module.canvas);
    await s.waitFrames(page, 20);
    assert.strictEqual((await look(page)).ammo, 'Ammunition:10|10', 'taking the lock fired no shot');

    await s.clickAt(page, 640, 360);
    await s.waitFrames(page, 20);
    assert.strictEqual((await look(page)).ammo, 'Ammunition:9|10', 'a click under the lock shoots at the wall ahead');
  } finally {
    await context.close();
  }
});

test('under the lock the mouse turns the view past a full turn, without stopping at the page\'s edge', async () => {
  const { context, page } = await openShow();
  try {
    await s.clickAt(page, 640, 360);
    await page.waitForFunction(() => document.pointerLockElement === window.Module.canvas);
    // The heading added up step by step (each step well under half a turn), the mouse carried on
    // far beyond the page's right edge.
    let previous = (await look(page)).heading;
    let turned = 0;
    for (let x = 660; x <= 640 + 2600; x += 40) {
      await page.mouse.move(x, 360);
      await s.waitFrames(page, 1);
      const now = (await look(page)).heading;
      let step = now - previous;
      if (step > 180) step -= 360;
      if (step < -180) step += 360;
      turned += step;
      previous = now;
    }
    assert.ok(Math.abs(turned) > 360, `the view turned ${turned.toFixed(0)} degrees`);
    assert.strictEqual((await look(page)).locked, true, 'the lock held all the while');
    await page.screenshot({ path: path.join(s.shots, 'mouse-look-turned.png') });
  } finally {
    await context.close();
  }
});

// Escape is the browser's key for ending the lock; the browser also ends it by itself (another
// window took the focus). Either way the game is paused, and play goes on under the lock again
// from the pause menu's Resume.
for (const [how, release] of [
  ['Escape', (page) => page.keyboard.press('Escape')],
  ['the browser', (page) => page.evaluate(() => document.exitPointerLock())],
]) {
  test(`the lock ended by ${how} opens the pause menu, and Resume takes it again`, async () => {
    const { context, page } = await openShow();
    try {
      await s.clickAt(page, 640, 360);
      await page.waitForFunction(() => document.pointerLockElement === window.Module.canvas);
      await s.waitFrames(page, 5);
      await release(page);
      await page.waitForFunction(() => !window.zarnikPage.lockWanted);
      await s.waitFrames(page, 5);
      const paused = await look(page);
      assert.deepStrictEqual([paused.locked, paused.paused], [false, true], 'the lock is gone and the pause menu open');
      await page.screenshot({ path: path.join(s.shots, `lock-ended-by-${how.replace(/ /g, '-')}.png`) });

      await s.clickAt(page, 640, 260);  // "Resume"
      await page.waitForFunction(() => document.pointerLockElement === window.Module.canvas);
      const resumed = await look(page);
      assert.deepStrictEqual([resumed.paused, resumed.ammo], [false, 'Ammunition:10|10'],
        'play goes on under the lock, and neither click shot');
    } finally {
      await context.close();
    }
  });
}
