// The page on a phone (touch emulation, landscape and portrait): the web menu worked by tapping,
// the show played with the on-screen controls (stick, dragging to look, the attack and pause
// buttons) to a death in the drop, and the try-again button starting the show again.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const s = require('./support.js');

const MENU = 'MainMenuWebGL';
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

const game = {
  text: (page, name) => page.evaluate((n) => window.Module.UTF8ToString(
    window.Module.ccall('zarnik_object_state', 'number', ['string'], [n])), name),
  box: async (page, name) => {
    const box = await page.evaluate((n) => window.Module.UTF8ToString(
      window.Module.ccall('zarnik_widget_box', 'number', ['string'], [n])), name);
    assert.ok(box, `"${name}" is shown`);
    const [x, y, w, h] = box.split(' ').map(Number);
    return { x, y, w, h, cx: x + w / 2, cy: y + h / 2 };
  },
  heading: (page) => page.evaluate(() => window.Module.ccall('zarnik_object_heading', 'number', ['string'], ['FPSController'])),
  z: (page) => page.evaluate(() => window.Module.UTF8ToString(window.Module._zarnik_touch_mode())),
};

// A finger on the screen, through the browser's own touch input: down, moves, up.
async function finger(cdp, id, points, page, framesBetween = 2) {
  const at = ([x, y]) => [{ x, y, id }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(points[0]) });
  for (const p of points.slice(1)) {
    await s.waitFrames(page, framesBetween);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
  }
  return async () => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
}

async function centre(page, selector) {
  const b = await page.locator(selector).boundingBox();
  assert.ok(b, `${selector} is on the page`);
  return [b.x + b.width / 2, b.y + b.height / 2, b];
}

async function tap(page, x, y) {
  await page.touchscreen.tap(x, y);
  await s.waitFrames(page, 4);
}

// Boxes that overlap, among the HUD's lines.
function overlapping(boxes) {
  const out = [];
  const names = Object.keys(boxes);
  for (let i = 0; i < names.length; i++) {
    for (let j = i + 1; j < names.length; j++) {
      const a = boxes[names[i]];
      const b = boxes[names[j]];
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) out.push(`${names[i]} / ${names[j]}`);
    }
  }
  return out;
}

for (const phone of [{ name: 'landscape', width: 844, height: 390 }, { name: 'portrait', width: 390, height: 844 }]) {
  test(`a phone held ${phone.name} plays a round of the show by touch, to a death and a restart`, async () => {
    const context = await browser.newContext({
      viewport: { width: phone.width, height: phone.height }, hasTouch: true, isMobile: true, deviceScaleFactor: 1,
    });
    try {
      const page = await s.openGame(context, server.url);
      await s.waitForScene(page, MENU);
      await s.waitFrames(page, 10);
      const cdp = await context.newCDPSession(page);

      // The menu by tapping: "Play".
      const play = await game.box(page, 'Play Button');
      await tap(page, play.cx, play.cy);
      await s.waitForScene(page, PLAY);
      await s.waitFrames(page, 20);
      assert.match(await game.z(page), /^play/, 'in play');
      assert.ok(await page.isVisible('#touch-stick') && await page.isVisible('#touch-attack') && await page.isVisible('#touch-pause'),
        'the stick and the buttons are shown');
      for (const selector of ['#touch-attack', '#touch-jump', '#touch-pause', '#touch-stick']) {
        const [, , b] = await centre(page, selector);
        assert.ok(b.width >= 44 && b.height >= 44, `${selector} is finger-sized (${b.width}x${b.height})`);
        assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= phone.width && b.y + b.height <= phone.height, `${selector} is on the screen`);
      }
      // The HUD's lines keep apart from each other and from the controls over them.
      const boxes = {};
      for (const name of ['HPText', 'HPSlider', 'AmmoText', 'LiveBadge', 'QuirboBadge', 'Commentary', 'Heart_1']) {
        boxes[name] = await game.box(page, name);
      }
      assert.deepStrictEqual(overlapping(boxes), [], 'the HUD\'s lines keep apart');
      for (const selector of ['#touch-stick', '#touch-buttons', '#touch-pause']) {
        const [, , b] = await centre(page, selector);
        const controls = { [selector]: { x: b.x, y: b.y, w: b.width, h: b.height } };
        for (const name of ['HPText', 'HPSlider', 'AmmoText', 'Commentary']) {
          assert.deepStrictEqual(overlapping({ ...controls, [name]: boxes[name] }), [], `${selector} leaves ${name} free`);
        }
      }
      assert.ok(!(await page.isVisible('#fullscreen')), 'the page\'s fullscreen button stays off the HUD in play');
      await page.screenshot({ path: path.join(s.shots, `touch-${phone.name}.png`) });

      // The attack button: a shot at the wall ahead (one bullet less).
      const [ax, ay] = await centre(page, '#touch-attack');
      assert.strictEqual((await game.text(page, 'AmmoText')).split('\n')[1], 'Ammunition:10|10');
      await tap(page, ax, ay);
      await s.waitFrames(page, 10);
      assert.strictEqual((await game.text(page, 'AmmoText')).split('\n')[1], 'Ammunition:9|10', 'the attack button shot');

      // The stick forward down the corridor onto the stage, as the demo round walks.
      const [sx, sy, stick] = await centre(page, '#touch-stick');
      const liftStick = await finger(cdp, 1, [[sx, sy], [sx, sy - stick.height * 0.45]], page);
      await page.waitForFunction(() => window.Module._zarnik_frame_count() > 0);
      await s.waitFrames(page, 170);
      await liftStick();
      await s.waitFrames(page, 5);

      // A drag on the open screen turns to the drop in the north-east corner.
      const before = await game.heading(page);
      const lx = phone.width * 0.5;
      const ly = phone.height * 0.35;
      const steps = [];
      for (let i = 0; i <= 10; i++) steps.push([lx + i * 17, ly]);
      const liftLook = await finger(cdp, 2, steps, page, 1);
      await liftLook();
      await s.waitFrames(page, 5);
      const turned = (await game.heading(page)) - before;
      assert.ok(Math.abs(turned) > 20, `dragging turned the view (${turned.toFixed(1)} degrees)`);

      // The stick forward again, into the drop: the round ends on the death panel.
      const liftAgain = await finger(cdp, 3, [[sx, sy], [sx, sy - stick.height * 0.45]], page);
      await page.waitForFunction(() => window.Module.UTF8ToString(window.Module._zarnik_touch_mode()) === 'dead',
        null, { timeout: 60000 });
      await liftAgain();
      await s.waitFrames(page, 10);
      assert.ok(await page.isVisible('#touch-again'), 'the death panel has a try-again button');
      assert.ok(!(await page.isVisible('#touch-stick')), 'the play controls are gone');
      await page.screenshot({ path: path.join(s.shots, `touch-${phone.name}-dead.png`) });

      // Try again: the show starts over, in play with full health.
      const frames = await page.evaluate(() => Number(window.Module._zarnik_frame_count()));
      const [tx, ty] = await centre(page, '#touch-again');
      await tap(page, tx, ty);
      await page.waitForFunction(() => window.Module.UTF8ToString(window.Module._zarnik_touch_mode()).startsWith('play'),
        null, { timeout: 30000 });
      assert.strictEqual(await s.sceneName(page), PLAY);
      assert.strictEqual((await game.text(page, 'HPText')).split('\n')[1], 'Health:100%');
      assert.ok(await page.evaluate((f) => Number(window.Module._zarnik_frame_count()) > f, frames));

      // Pause by its button; the pause menu by tapping: "Exit to menu".
      const [px, py] = await centre(page, '#touch-pause');
      await tap(page, px, py);
      await page.waitForFunction(() => window.Module.UTF8ToString(window.Module._zarnik_touch_mode()) === '');
      assert.ok(!(await page.isVisible('#touch-stick')), 'no play controls over the pause menu');
      await s.waitFrames(page, 40);  // the pause menu takes no input for a moment after it opens
      const exit = await game.box(page, 'Exit Button');
      await tap(page, exit.cx, exit.cy);
      await s.waitForScene(page, MENU);
    } finally {
      await context.close();
    }
  });
}
