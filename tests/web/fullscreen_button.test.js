// The page's Fullscreen button on a phone's screen, upright and on its side: it stands beside the
// game, never over it (the Options panel's Back button, the show's HUD reach every corner of
// the game's picture), and the game lays itself out on the space it is given.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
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

function widgetBox(page, name) {
  return page.evaluate((n) => window.Module.UTF8ToString(
    window.Module.ccall('zarnik_widget_box', 'number', ['string'], [n])), name);
}

const apart = (a, b) => a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;

const cases = [
  { name: 'phone-portrait-options', width: 390, height: 844, touch: true, scene: 'MainMenuWebGL', open: 'Options Button' },
  { name: 'phone-landscape-options', width: 844, height: 390, touch: true, scene: 'MainMenuWebGL', open: 'Options Button' },
  { name: 'narrow-portrait-show', width: 390, height: 844, touch: false, scene: 'HTML 5' },
  { name: 'narrow-landscape-show', width: 844, height: 390, touch: false, scene: 'HTML 5' },
];

for (const c of cases) {
  test(`the Fullscreen button stands beside the game: ${c.name}`, async () => {
    const context = await browser.newContext({
      viewport: { width: c.width, height: c.height }, hasTouch: c.touch, isMobile: c.touch, deviceScaleFactor: 1,
    });
    try {
      const page = await s.openGame(context, server.url, c.scene === 'MainMenuWebGL' ? '' : '?scene=' + encodeURIComponent(c.scene));
      await s.waitForScene(page, c.scene);
      await s.waitFrames(page, 10);
      if (c.open) {
        const box = await widgetBox(page, c.open);
        assert.ok(box, `"${c.open}" is shown`);
        const [x, y, w, h] = box.split(' ').map(Number);
        await page.touchscreen.tap(x + w / 2, y + h / 2);
        await s.waitFrames(page, 10);
      }
      assert.ok(await page.isVisible('#fullscreen'), 'the page offers fullscreen');
      const button = await page.locator('#fullscreen').boundingBox();
      const canvas = await page.locator('#canvas').boundingBox();
      assert.ok(button.x >= 0 && button.y >= 0 && button.x + button.width <= c.width && button.y + button.height <= c.height,
        `the button is on the screen (${JSON.stringify(button)})`);
      assert.ok(apart(button, canvas), `the button covers none of the game (${JSON.stringify(button)} and ${JSON.stringify(canvas)})`);
      // The game draws on the whole of the space it is given, at its size.
      const drawn = await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]);
      assert.deepStrictEqual(drawn, [Math.round(canvas.width), Math.round(canvas.height)]);
      await page.screenshot({ path: path.join(s.shots, `fullscreen-${c.name}.png`) });
    } finally {
      await context.close();
    }
  });
}
