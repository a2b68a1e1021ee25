// The page in another browser engine: Debian's Firefox ESR reaches the web menu and plays a
// short round of the show (Play, the click that takes the mouse, a shot, a few steps), and its
// screen shows what Chromium's shows for the same round: the same HUD texts, the HUD drawn in
// its places, and no checker pattern of a texture that failed to load.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');
const { launchFirefox } = require('./firefox.js');

const MENU = 'MainMenuWebGL';
const PLAY = 'HTML 5';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The same steps for both browsers: `b` evaluates expressions (their value as JSON), clicks,
// holds keys and takes screenshots.
const state = `(() => {
  const M = window.Module;
  const text = (n) => M.UTF8ToString(M.ccall('zarnik_object_state', 'number', ['string'], [n])).split('\\n')[1] || '';
  return { scene: M.UTF8ToString(M._zarnik_scene_name()), frames: Number(M._zarnik_frame_count()),
    hp: text('HPText'), ammo: text('AmmoText'), score: text('ScoreText'),
    locked: document.pointerLockElement === M.canvas };
})()`;

async function until(b, what, test, timeout = 120000) {
  const end = Date.now() + timeout;
  for (;;) {
    const now = await b.evaluate(what);
    if (test(now)) return now;
    if (Date.now() > end) throw new Error(`waited in vain; last: ${JSON.stringify(now)}`);
    await sleep(100);
  }
}

const frames = async (b, n) => {
  const from = (await b.evaluate(state)).frames;
  await until(b, state, (st) => st.frames >= from + n);
};

async function round(b, base) {
  await b.goto(base);
  await until(b, 'window.zarnikPage ? window.zarnikPage.state : ""', (st) => st === 'running' || st === 'failed');
  assert.strictEqual(await b.evaluate('window.zarnikPage.state'), 'running',
    await b.evaluate('document.getElementById("failure-text").textContent'));
  await until(b, state, (st) => st.scene === MENU);
  await frames(b, 10);
  await b.click(640, 310);  // "Play"
  await until(b, state, (st) => st.scene === PLAY);
  await frames(b, 20);
  // The click on Play may still count for the lock the show asks at once; if not, a click takes it.
  if (!(await b.evaluate(state)).locked) await b.click(640, 360);
  await until(b, state, (st) => st.locked);
  await frames(b, 5);
  await b.click(640, 360);  // a shot at the wall ahead
  await b.key('down', 'w');
  await frames(b, 30);
  await b.key('up', 'w');
  await frames(b, 30);
  return { state: await b.evaluate(state), png: await b.screenshot() };
}

test('Firefox plays a round of the show and shows what Chromium shows', async () => {
  s.requireBuiltPage();
  const server = await s.startServer();
  const router = await s.startRouter();
  const chromium = await s.launch();
  let firefox;
  try {
    firefox = await launchFirefox(router.port);
    const context = await chromium.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const inChromium = await round({
      goto: (url) => page.goto(url),
      evaluate: (js) => page.evaluate(js),
      click: async (x, y) => { await page.mouse.click(x, y, { delay: 80 }); },
      key: (kind, k) => (kind === 'down' ? page.keyboard.down(k) : page.keyboard.up(k)),
      screenshot: () => page.screenshot(),
    }, server.url);
    await firefox.page.setViewport(1280, 720);
    const inFirefox = await round(firefox.page, server.url);
    fs.writeFileSync(path.join(s.shots, 'firefox-show.png'), inFirefox.png);
    fs.writeFileSync(path.join(s.shots, 'firefox-chromium-show.png'), inChromium.png);

    // The same HUD texts: the shot took one bullet in both. (The score depends on the tiles the
    // few steps crossed, which the browsers' frame times decide: only its line is compared.)
    const hud = (st) => ({ hp: st.hp, ammo: st.ammo, score: st.score.replace(/-?\d+/, 'N') });
    assert.deepStrictEqual(hud(inFirefox.state), hud(inChromium.state));
    assert.deepStrictEqual(hud(inFirefox.state), { hp: 'Health:100%', ammo: 'Ammunition:9|10', score: 'Score: N points' });

    // The HUD drawn in its places, and nowhere the magenta of the missing-texture checker.
    const regions = [
      { name: 'healthBar', x: 50, y: 665, w: 260, h: 12, test: 'g > 150 && r < 120 && b < 120' },
      { name: 'healthText', x: 44, y: 634, w: 150, h: 20, test: 'r > 200 && g > 200 && b > 200' },
      { name: 'ammoText', x: 1020, y: 634, w: 215, h: 20, test: 'r > 200 && g > 200 && b > 200' },
      { name: 'streamer', x: 1065, y: 165, w: 60, h: 35, test: 'r > 180 && g > 60 && g < 150 && b < 90' },
      { name: 'checker', x: 0, y: 0, w: 1280, h: 720, test: 'r > 235 && g < 30 && b > 235' },
    ];
    const ff = await s.regionStats(page, inFirefox.png, regions);
    const cr = await s.regionStats(page, inChromium.png, regions);
    for (const r of regions.filter((x) => x.name !== 'checker')) {
      assert.ok(cr[r.name] > 0.05, `Chromium draws ${r.name} (${cr[r.name]})`);
      assert.ok(ff[r.name] > cr[r.name] * 0.6 && ff[r.name] < cr[r.name] / 0.6 + 0.01,
        `Firefox draws ${r.name} as Chromium does (${ff[r.name]} against ${cr[r.name]})`);
    }
    assert.ok(ff.checker < 0.0005 && cr.checker < 0.0005, `no checker pattern (Firefox ${ff.checker}, Chromium ${cr.checker})`);
    await context.close();
    assert.deepStrictEqual(router.outside, [], 'Firefox asked nothing off this machine');
  } finally {
    if (firefox) await firefox.close();
    await chromium.close();
    await router.close();
    await server.close();
  }
});
