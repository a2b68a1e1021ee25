// The game as a page in headless Chromium (WebGL 2 on SwiftShader): loading, the web menu,
// the streamer show's HUD, videos drawn into the game's screens, settings across a reload, web requests and their errors, the
// page's bcrypt, and the message for a browser without WebGL 2.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const s = require('./support.js');

const MENU = 'MainMenuWebGL';
const PLAY = 'HTML 5';
const shots = s.shots;

let server;
let browser;

test.before(async () => {
  s.requireBuiltPage();
  server = await s.startServer(s.site, {
    '/probe/text': (req, res) => { res.writeHead(200, { 'Content-Type': 'text/plain' }); res.end('\ufeffTrue'); },
    '/probe/missing': (req, res) => { res.writeHead(404, { 'Content-Type': 'text/plain' }); res.end('no such page'); },
    '/probe/not-png': (req, res) => { res.writeHead(200, { 'Content-Type': 'image/png' }); res.end('GIF89a'); },
    '/probe/echo': (req, res) => {
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => {
        res.writeHead(200, { 'Content-Type': 'text/plain' });
        res.end(req.method + ' ' + req.headers['content-type'] + '\n' + body);
      });
    },
  });
  browser = await s.launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

async function freshPage(query = '') {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await s.openGame(context, server.url, query);
  return { context, page };
}

// The page opens on the web start scene; a version check in front of the menu leads on to it.
async function reachMenu(page) {
  const first = await s.sceneName(page);
  if (first !== MENU) await s.waitForScene(page, MENU, 60000);
  console.log(`# the page opened on "${first}"` + (first === MENU ? '' : ` and went on to "${MENU}"`));
  await s.waitFrames(page, 10);
}

test('the page loads with a full progress bar and opens the web menu', async () => {
  const { context, page } = await freshPage();
  try {
    const state = await page.evaluate(() => ({ ...window.zarnikPage }));
    assert.strictEqual(state.state, 'running');
    assert.strictEqual(state.percent, 100, 'the bar reached its end');
    assert.ok(state.downloadBytes > 1000000, `the download was counted (${state.downloadBytes} bytes)`);
    assert.ok(await page.isHidden('#loading'), 'the loading screen made way for the game');
    console.log(`# download ${(state.downloadBytes / 1048576).toFixed(2)} MB, first frame after ${state.firstFrameMs} ms`);
    await reachMenu(page);
    const png = await page.screenshot({ path: path.join(shots, 'menu.png') });
    const stats = await s.regionStats(page, png, [
      { name: 'title', x: 480, y: 70, w: 320, h: 70, test: 'r > 200 && g > 150 && b < 110' },  // "ZARNIK" in yellow
      { name: 'play', x: 500, y: 285, w: 280, h: 50, test: 'Math.abs(r - 0x37) < 30 && Math.abs(g - 0x47) < 30 && Math.abs(b - 0x4f) < 30 || r > 200 && g > 200 && b > 200' },
    ]);
    assert.ok(stats.title > 0.15, `the title is drawn (${stats.title})`);
    assert.ok(stats.play > 0.6, `the play button is drawn (${stats.play})`);
  } finally {
    await context.close();
  }
});

test('play starts the streamer show and its HUD is on screen', async () => {
  const { context, page } = await freshPage();
  try {
    await reachMenu(page);
    await s.clickAt(page, 640, 310);  // "Play"
    await s.waitForScene(page, PLAY);
    await s.waitFrames(page, 30);
    const png = await page.screenshot({ path: path.join(shots, 'show.png') });
    const stats = await s.regionStats(page, png, [
      { name: 'healthBar', x: 50, y: 665, w: 260, h: 12, test: 'g > 150 && r < 120 && b < 120' },
      { name: 'healthText', x: 44, y: 634, w: 150, h: 20, test: 'r > 200 && g > 200 && b > 200' },
      { name: 'streamer', x: 1065, y: 165, w: 60, h: 35, test: 'r > 180 && g > 60 && g < 150 && b < 90' },
    ]);
    assert.ok(stats.healthBar > 0.8, `the health bar is full and green (${stats.healthBar})`);
    assert.ok(stats.healthText > 0.08, `the health line is written (${stats.healthText})`);
    assert.ok(stats.streamer > 0.3, `the streamer's picture is drawn (${stats.streamer})`);
  } finally {
    await context.close();
  }
});

test('in the show the player walks, looks, shoots and pauses, and the pause menu leads to the web menu', async () => {
  const { context, page } = await freshPage('?scene=' + encodeURIComponent(PLAY));
  try {
    await s.waitFrames(page, 20);
    const before = await page.screenshot();
    await page.mouse.move(640, 360);
    await s.clickAt(page, 640, 360);  // a shot, and the page's pointer lock asked for
    await page.keyboard.down('w');
    await s.waitFrames(page, 60);
    await page.keyboard.up('w');
    for (let i = 1; i <= 10; i++) {
      await page.mouse.move(640 + 25 * i, 360);
      await s.waitFrames(page, 1);
    }
    const moved = await page.screenshot({ path: path.join(shots, 'show-moved.png') });
    assert.notDeepStrictEqual(moved, before, 'walking and looking changed the view');
    await page.keyboard.press('Escape');
    await s.waitFrames(page, 10);
    const paused = await page.screenshot({ path: path.join(shots, 'show-paused.png') });
    const stats = await s.regionStats(page, paused, [
      { name: 'title', x: 540, y: 165, w: 200, h: 45, test: 'r > 220 && g > 220 && b > 220' },
      { name: 'exit', x: 500, y: 363, w: 280, h: 50, test: 'Math.abs(r - 0x37) < 30 && Math.abs(g - 0x47) < 30 && Math.abs(b - 0x4f) < 30 || r > 200 && g > 200 && b > 200' },
    ]);
    assert.ok(stats.title > 0.15, `"Paused" is written (${stats.title})`);
    assert.ok(stats.exit > 0.6, `the exit button is drawn (${stats.exit})`);
    await s.clickAt(page, 640, 388);  // "Exit to menu"
    await s.waitForScene(page, MENU);
  } finally {
    await context.close();
  }
});

test('the game follows the page\'s size and goes fullscreen on request', async () => {
  const { context, page } = await freshPage();
  try {
    await s.waitFrames(page, 5);
    assert.deepStrictEqual(await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]), [1280, 720]);
    await page.setViewportSize({ width: 960, height: 540 });
    await s.waitFrames(page, 5);
    assert.deepStrictEqual(await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]), [960, 540]);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'canvas');
    // The button goes while the game fills the screen.
    await page.waitForSelector('#fullscreen', { state: 'hidden' });
  } finally {
    await context.close();
  }
});

// A tab that opened is not said to be blocked; one the browser blocked is (played here by a
// window.open that answers null, as a browser's popup blocker does).
for (const { name, blocked } of [{ name: 'opens the configured page in a new tab', blocked: false },
  { name: 'says so when the browser blocks the new tab', blocked: true }]) {
  test(`the download button ${name}`, async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    if (blocked) await context.addInitScript(() => { window.open = () => null; });
    try {
      const page = await s.openGame(context, server.url);
      await reachMenu(page);
      const expected = JSON.parse(fs.readFileSync(path.join(s.root, 'assets', 'game.json'), 'utf8')).settings.DownloadPageURL;
      // The configured page is answered here: nothing leaves the machine.
      await context.route((url) => !s.isLoopback(url.href), (route) => route.fulfill({ body: 'elsewhere' }));
      const tab = blocked ? null : context.waitForEvent('page');
      await s.clickAt(page, 640, 554);  // "Get the full game"
      if (tab) {
        const opened = await tab;
        await opened.waitForURL(expected);
        assert.strictEqual(await opened.evaluate(() => window.opener), null, 'the new tab cannot reach back into the game');
      }
      await page.waitForFunction(() => window.zarnikPage.openedUrls.length > 0);
      await s.waitFrames(page, 5);
      assert.deepStrictEqual(await page.evaluate(() => window.zarnikPage.openedUrls), [expected]);
      assert.deepStrictEqual(await page.evaluate(() => window.zarnikPage.notices),
        blocked ? [`The browser blocked a new tab for ${expected}`] : []);
      assert.strictEqual(await s.sceneName(page), MENU, 'the game stays where it was');
      // The new tab's own address, answered above, is the one address off the machine it may ask
      // (the browser connects ahead to its host).
      const host = new URL(expected).host;
      for (let i = browser.outside.length - 1; i >= 0; i--) {
        if (new URL(browser.outside[i]).host.replace(/:443$/, '') === host) browser.outside.splice(i, 1);
      }
    } finally {
      await context.close();
    }
  });
}

test('Home\'s screenshot is offered as a download of the picture', async () => {
  const { context, page } = await freshPage('?scene=' + encodeURIComponent(PLAY));
  try {
    await s.waitFrames(page, 20);
    const offered = page.waitForEvent('download');
    await page.keyboard.press('Home');
    const download = await offered;
    assert.match(download.suggestedFilename(), /^Zarnik_\d+\.png$/);
    const bytes = fs.readFileSync(await download.path());
    assert.strictEqual(bytes.subarray(1, 4).toString(), 'PNG');
    // The picture is the game's view, at the canvas's size.
    assert.deepStrictEqual([bytes.readUInt32BE(16), bytes.readUInt32BE(20)], [1280, 720]);
  } finally {
    await context.close();
  }
});

// The frame-time overlay's green line, counted over the whole page.
async function overlayShare(page) {
  const png = await page.screenshot();
  const stats = await s.regionStats(page, png, [
    { name: 'overlay', x: 0, y: 0, w: 1280, h: 720, test: 'g > 220 && r > 120 && r < 180 && b > 120 && b < 180' },
  ]);
  return stats.overlay;
}

test('F3 shows and hides the frame-time overlay, Alt+Enter enters and leaves fullscreen', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  // What the page asks of the browser, written down before the browser answers.
  await context.addInitScript(() => {
    window.fullscreenAsked = [];
    const enter = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...rest) {
      window.fullscreenAsked.push('enter ' + this.id);
      return enter.apply(this, rest);
    };
    const leave = Document.prototype.exitFullscreen;
    Document.prototype.exitFullscreen = function (...rest) {
      window.fullscreenAsked.push('leave');
      return leave.apply(this, rest);
    };
  });
  try {
    const page = await s.openGame(context, server.url);
    await reachMenu(page);
    const shares = [];
    for (let i = 0; i < 3; i++) {
      shares.push(await overlayShare(page));
      await page.keyboard.press('F3');
      await s.waitFrames(page, 5);
    }
    // Its line is small: a hundred or so pixels of its green against none before and after.
    assert.ok(shares[0] < 0.00001 && shares[2] < 0.00001, `no overlay before F3 nor after the second (${shares})`);
    assert.ok(shares[1] > 0.00005, `the overlay after the first F3 (${shares})`);

    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => window.fullscreenAsked.length === 1);
    await page.waitForFunction(() => document.fullscreenElement || window.zarnikPage.notices.length > 0);
    if (await page.evaluate(() => document.fullscreenElement === null)) {
      // The browser may refuse (a headless one whose window lost the focus to an earlier test's
      // tab): the page says so, and the game stays as it was.
      assert.match((await page.evaluate(() => window.zarnikPage.notices))[0], /^Fullscreen was refused: /);
      console.log('# the browser refused fullscreen here; the refusal was said on the page');
      return;
    }
    assert.deepStrictEqual(await page.evaluate(() => window.fullscreenAsked), ['enter canvas']);
    await s.waitFrames(page, 5);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.deepStrictEqual(await page.evaluate(() => window.fullscreenAsked), ['enter canvas', 'leave']);
    assert.deepStrictEqual(await page.evaluate(() => window.zarnikPage.notices), []);
  } finally {
    await context.close();
  }
});

// Headless Chromium lets sound start without a click, so only the running sound is checked here;
// in a browser a player opens, the page's sound starts with the first click or key.
test('the game\'s sound runs once the player has clicked', async () => {
  const { context, page } = await freshPage();
  try {
    await reachMenu(page);
    await s.clickAt(page, 640, 680);  // on the menu, away from its buttons
    await page.waitForFunction(() => window.Module._zarnik_audio_running() === 1);
  } finally {
    await context.close();
  }
});

// The videos: a hidden <video> element per playing player, its frames drawn into the player's
// screen in the game (the desktop menu's full-screen video here), nothing of it over the canvas.
const MENU_VIDEO_SCENE = 'MainMenu';
// Right of the menu's shade, under the news line, left of the news panel and above the locked
// Score Mode's hint: only the backdrop or the video shows there.
const SCREEN = { x: 540, y: 70, w: 260, h: 270 };
const BACKDROP = 'Math.abs(r - 0x1a) < 14 && g < 14 && Math.abs(b - 0x33) < 14';  // the menu's own colour

// What the page's <video> elements are: the game's players, none of them shown by the page.
function videoElements(page) {
  return page.evaluate(() => ({
    players: [...window.zarnikPage.players].map(([id, v]) => ({
      id, src: v.dataset.url, loop: v.loop, muted: v.muted, paused: v.paused, readyState: v.readyState, time: v.currentTime,
    })),
    shownOnPage: [...document.querySelectorAll('video')].filter((v) => {
      const box = v.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(v).visibility !== 'hidden';
    }).length,
  }));
}

async function waitForVideoTime(page, seconds) {
  await page.waitForFunction((t) => [...window.zarnikPage.players.values()].some((v) => v.readyState >= 2 && v.currentTime >= t),
    seconds, { timeout: 30000 });
}

// Until the video is `by` seconds away from `from`, either way (a loop goes back to its start).
async function waitForVideoMoved(page, from, by) {
  await page.waitForFunction(({ from, by }) => [...window.zarnikPage.players.values()].some((v) =>
    v.readyState >= 2 && Math.abs(v.currentTime - from) >= by), { from, by }, { timeout: 30000 });
}

async function screenStats(page, name) {
  const png = await page.screenshot(name ? { path: path.join(shots, name) } : {});
  const stats = await s.regionStats(page, png, [{ name: 'backdrop', ...SCREEN, test: BACKDROP }]);
  return { png, backdrop: stats.backdrop };
}

// The pixels of the screen region that differ between two screenshots, counted in the page.
function changedShare(page, a, b) {
  return page.evaluate(async ({ a, b, r }) => {
    const read = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(r.x, r.y, r.w, r.h).data;
    };
    const [pa, pb] = [await read(a), await read(b)];
    let changed = 0;
    for (let i = 0; i < pa.length; i += 4) {
      if (Math.abs(pa[i] - pb[i]) + Math.abs(pa[i + 1] - pb[i + 1]) + Math.abs(pa[i + 2] - pb[i + 2]) > 48) changed++;
    }
    return changed / (r.w * r.h);
  }, { a: a.toString('base64'), b: b.toString('base64'), r: SCREEN });
}

test('the menu video plays inside the game\'s screen, its own picture shown until the first frame', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  // The video file is held back until the screen has been looked at without it.
  let release;
  const held = new Promise((r) => { release = r; });
  await context.route('**/media/**', async (route) => { await held; await route.continue(); });
  try {
    const page = await s.openGame(context, server.url, '?scene=' + encodeURIComponent(MENU_VIDEO_SCENE));
    await page.waitForFunction(() => window.zarnikPage.players.size > 0, null, { timeout: 30000 });
    await s.waitFrames(page, 10);
    const before = await screenStats(page, 'menu-video-before.png');
    assert.ok(before.backdrop > 0.97, `before its first frame the screen shows the menu's own colour (${before.backdrop})`);
    release();

    await waitForVideoTime(page, 0.5);
    await s.waitFrames(page, 3);
    const first = await screenStats(page, 'menu-video.png');
    const playedTo = (await videoElements(page)).players[0].time;
    await waitForVideoMoved(page, playedTo, 1.5);
    await s.waitFrames(page, 3);
    const later = await screenStats(page, 'menu-video-later.png');
    assert.ok(first.backdrop < 0.6 && later.backdrop < 0.6,
      `the video's pictures cover the screen (backdrop left: ${first.backdrop}, ${later.backdrop})`);
    const changed = await changedShare(page, first.png, later.png);
    assert.ok(changed > 0.1, `the screen changes as the video plays (${changed} of its pixels)`);

    const videos = await videoElements(page);
    assert.strictEqual(videos.players.length, 1);
    assert.strictEqual(videos.players[0].src, server.url + 'media/Quirbo_01%20(1).mp4');
    assert.ok(videos.players[0].loop, 'the menu video loops');
    assert.strictEqual(videos.shownOnPage, 0, 'no <video> element shows over the canvas');
    assert.ok(!page.lines.some((l) => /cannot (be played|be drawn|load texture)/.test(l)), page.lines.join('\n'));
  } finally {
    await context.close();
  }
});

test('a browser that refuses a video\'s sound before the first click plays it muted and says so', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  // Headless Chromium lets everything play: the refusal of a browser a player opens, played here.
  await context.addInitScript(() => {
    let clicked = false;
    window.addEventListener('pointerdown', () => { clicked = true; }, true);
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () {
      if (!this.muted && !clicked) {
        return Promise.reject(new DOMException('sound needs a click first', 'NotAllowedError'));
      }
      return play.call(this);
    };
  });
  try {
    const page = await s.openGame(context, server.url, '?scene=' + encodeURIComponent(MENU_VIDEO_SCENE));
    await waitForVideoTime(page, 1.0);
    let videos = await videoElements(page);
    assert.ok(videos.players[0].muted && !videos.players[0].paused, 'it plays, muted');
    assert.ok(page.lines.includes('zarnik: video "Quirbo_01 (1).mp4" plays muted until the first click or key (the browser refused its sound)'),
      page.lines.join('\n'));
    await s.waitFrames(page, 3);
    const shown = await screenStats(page);
    assert.ok(shown.backdrop < 0.6, `the muted video is drawn all the same (${shown.backdrop})`);
    await s.clickAt(page, 640, 700);  // away from the menu's buttons
    videos = await videoElements(page);
    assert.ok(!videos.players[0].muted, 'the click gives it its sound');
  } finally {
    await context.close();
  }
});

test('each playing video has its own hidden element, which follows the game\'s clock and goes when it stops', async () => {
  const { context, page } = await freshPage();
  try {
    const video = (file, play) => page.evaluate(({ file, play }) =>
      window.Module.ccall('zarnik_video', null, ['string', 'number'], [file, play]), { file, play });
    await video('Angery_1 (1).mp4', 1);
    await video('Quirbo_01 (1).mp4', 1);
    await page.waitForFunction(() => window.zarnikPage.players.size === 2 &&
      [...window.zarnikPage.players.values()].every((v) => v.readyState >= 2), null, { timeout: 20000 });
    let videos = await videoElements(page);
    assert.deepStrictEqual(videos.players.map((v) => v.src).sort(),
      [server.url + 'media/Angery_1%20(1).mp4', server.url + 'media/Quirbo_01%20(1).mp4']);
    assert.strictEqual(videos.shownOnPage, 0);

    // The game's clock: standing holds the picture, a clock far away is followed, the end is the end.
    const angry = videos.players.find((v) => v.src.includes('Angery_1')).id;
    const sync = (seconds) => page.evaluate(({ id, seconds }) => {
      window.zarnikPage.syncVideo(id, seconds);
      const v = window.zarnikPage.videoElement(id);
      return { paused: v.paused, time: v.currentTime };
    }, { id: angry, seconds });
    await sync(0.25);
    assert.strictEqual((await sync(0.25)).paused, true, 'a clock that stands holds the video');
    const followed = await sync(2.0);
    assert.strictEqual(followed.paused, false, 'a clock that runs again plays it on');
    assert.ok(Math.abs(followed.time - 2.0) < 0.05, `it went to the clock's time (${followed.time})`);
    await page.waitForFunction((id) => window.zarnikPage.videoElement(id).ended, angry, { timeout: 10000 });
    await sync(9.0);
    const ended = await sync(9.5);
    assert.ok(ended.paused && Math.abs(ended.time - 2.96) < 0.1, `a clip that does not loop stays at its end (${ended.time})`);

    await video('Angery_1 (1).mp4', 0);
    videos = await videoElements(page);
    assert.deepStrictEqual(videos.players.map((v) => v.src), [server.url + 'media/Quirbo_01%20(1).mp4'], 'the other plays on');
    await video('Quirbo_01 (1).mp4', 0);
    assert.deepStrictEqual((await videoElements(page)).players, []);
    assert.deepStrictEqual(await page.evaluate(() => window.zarnikPage.videos), ['Angery_1 (1).mp4', 'Quirbo_01 (1).mp4']);
  } finally {
    await context.close();
  }
});

test('quitting the game shows the page\'s start screen, and it plays again from there', async () => {
  const { context, page } = await freshPage();
  try {
    await reachMenu(page);
    await page.evaluate(() => window.Module._zarnik_quit());
    await page.waitForFunction(() => window.zarnikPage.state === 'quit');
    assert.ok(await page.isVisible('#start'));
    const frames = await page.evaluate(() => Number(window.Module._zarnik_frame_count()));
    await page.waitForTimeout(300);
    assert.strictEqual(await page.evaluate(() => Number(window.Module._zarnik_frame_count())), frames, 'the game stopped');
    await Promise.all([page.waitForNavigation(), page.click('#play-again')]);
    await page.waitForFunction(() => window.zarnikPage && window.zarnikPage.state === 'running', null, { timeout: 120000 });
    await reachMenu(page);
  } finally {
    await context.close();
  }
});

test('a switch changed in the menu survives a reload of the page', async () => {
  const { context, page } = await freshPage();
  try {
    await reachMenu(page);
    const musicOff = () => page.evaluate(() => window.Module.ccall('zarnik_setting_int', 'number', ['string'], ['MusicOFF']));
    assert.strictEqual(await musicOff(), 0);
    await s.clickAt(page, 790, 610);  // "Music: ON"
    assert.strictEqual(await musicOff(), 1);
    const stored = await page.evaluate(() => window.localStorage.getItem('zarnik.settings'));
    assert.match(stored, /"MusicOFF":\s*1/);
    await page.reload();
    await page.waitForFunction(() => window.zarnikPage && window.zarnikPage.state === 'running', null, { timeout: 120000 });
    await reachMenu(page);
    assert.strictEqual(await musicOff(), 1, 'the game read the stored switch after the reload');
    assert.strictEqual(await page.evaluate(() => window.Module.ccall('zarnik_setting_int', 'number', ['string'], ['HTMLFirstTime'])), 0);
  } finally {
    await context.close();
  }
});

test('options changed on the page are kept in the browser\'s storage and read after a reload', async () => {
  const { context, page } = await freshPage('?scene=MainMenu');
  try {
    const click = (name) => page.evaluate((n) => window.Module.ccall('zarnik_click', 'number', ['string'], [n]), name);
    const label = () => page.evaluate(() => window.Module.UTF8ToString(window.Module.ccall(
      'zarnik_object_state', 'number', ['string'], ['Field of view Label'])).split('\n')[1]);
    await s.waitFrames(page, 5);
    assert.strictEqual(await click('Options Button'), 1);
    await s.waitFrames(page, 2);
    const before = await label();
    assert.strictEqual(await click('Field of view Down'), 1);
    await s.waitFrames(page, 2);
    const after = await label();
    assert.notStrictEqual(after, before, 'the field of view changed');
    const stored = JSON.parse(await page.evaluate(() => window.localStorage.getItem('zarnik.options')));
    assert.strictEqual(`Field of view: ${stored.fieldOfView}`, after, 'written to the browser\'s storage at once');
    await page.reload();
    await page.waitForFunction(() => window.zarnikPage && window.zarnikPage.state === 'running', null, { timeout: 120000 });
    await s.waitFrames(page, 5);
    assert.strictEqual(await click('Options Button'), 1);
    await s.waitFrames(page, 2);
    assert.strictEqual(await label(), after, 'read back after the reload');
  } finally {
    await context.close();
  }
});

test('storage that cannot be written is said on the page and the game runs on', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException('full', 'QuotaExceededError');
    };
  });
  try {
    const page = await s.openGame(context, server.url);
    await reachMenu(page);
    await s.clickAt(page, 490, 610);  // "Subtitles: ON"
    await page.waitForFunction(() => window.zarnikPage.notices.length > 0, null, { timeout: 20000 });
    const notices = await page.evaluate(() => window.zarnikPage.notices);
    assert.deepStrictEqual(notices, ['Settings are kept for this visit only: the browser\'s storage is full.']);
    assert.ok(await page.isVisible('#notice'));
    assert.ok(page.lines.some((l) => l.includes('Settings could not be saved: the browser\'s storage is full')), 'the log says it too');
    const subOff = await page.evaluate(() => window.Module.ccall('zarnik_setting_int', 'number', ['string'], ['SubOFF']));
    assert.strictEqual(subOff, 1, 'the setting is kept in memory');
    const before = await page.evaluate(() => Number(window.Module._zarnik_frame_count()));
    await s.waitFrames(page, 10);
    assert.ok(Number(await page.evaluate(() => window.Module._zarnik_frame_count())) > before);
  } finally {
    await context.close();
  }
});

test('storage switched off altogether is said on the page and the game starts all the same', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('switched off', 'SecurityError'); },
    });
  });
  try {
    const page = await s.openGame(context, server.url);
    await reachMenu(page);
    assert.deepStrictEqual(await page.evaluate(() => window.zarnikPage.notices),
      ['Settings are kept for this visit only: the browser\'s storage is not available.']);
    await s.clickAt(page, 790, 610);  // "Music: ON"
    const musicOff = await page.evaluate(() => window.Module.ccall('zarnik_setting_int', 'number', ['string'], ['MusicOFF']));
    assert.strictEqual(musicOff, 1, 'the switch works for the visit');
  } finally {
    await context.close();
  }
});

test('web requests answer as the native client does, errors included', async () => {
  const { context, page } = await freshPage();
  try {
    const request = async (kind, url, fields = '') => {
      await page.evaluate(({ kind, url, fields }) =>
        window.Module.ccall('zarnik_request_start', null, ['number', 'string', 'string'], [kind, url, fields]),
      { kind, url, fields });
      await page.waitForFunction(() => window.Module.UTF8ToString(window.Module._zarnik_request_state()) !== 'pending',
        null, { timeout: 30000 });
      const state = await page.evaluate(() => window.Module.UTF8ToString(window.Module._zarnik_request_state()));
      const [head, error, ...body] = state.split('\n');
      return { head, error, body: body.join('\n') };
    };
    const cases = [
      { kind: 0, url: server.url + 'probe/text', head: 'done ok 200', error: '', body: '\ufeffTrue' },
      { kind: 0, url: server.url + 'probe/missing', head: 'done failed 404', error: 'HTTP/1.1 404', body: 'no such page' },
      { kind: 1, url: server.url + 'probe/not-png', head: 'done failed 200', error: 'the answer is not a PNG picture', body: '' },
      // Nothing listens on port 9 of the loopback: the network error.
      { kind: 0, url: 'http://127.0.0.1:9/none', head: 'done failed 0', error: "Couldn't connect to server", body: '' },
      { kind: 0, url: 'ftp://127.0.0.1/file', head: 'done failed 0', error: 'Unsupported protocol', body: '' },
      { kind: 2, url: server.url + 'probe/echo', fields: 'name=Zed Ar\nscore=12\nsign=a+b/c',
        head: 'done ok 200', error: '', body: 'POST application/x-www-form-urlencoded\nname=Zed%20Ar&score=12&sign=a%2Bb%2Fc' },
    ];
    for (const c of cases) {
      const got = await request(c.kind, c.url, c.fields);
      assert.deepStrictEqual(got, { head: c.head, error: c.error, body: c.body }, c.url);
    }
  } finally {
    await context.close();
  }
});

test('the page hashes passwords with bcrypt "$2a$" as the native build does', async () => {
  const { context, page } = await freshPage();
  try {
    const hash = (password, salt) => page.evaluate(({ password, salt }) =>
      window.Module.ccall('zarnik_hash_2a', 'string', ['string', 'string'], [password, salt]), { password, salt });
    // The same published vectors the native hasher's test checks.
    assert.strictEqual(await hash('U*U', '$2a$05$CCCCCCCCCCCCCCCCCCCCC.'), '$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW');
    assert.strictEqual(await hash('', '$2a$05$CCCCCCCCCCCCCCCCCCCCC.'), '$2a$05$CCCCCCCCCCCCCCCCCCCCC.7uG0VCzI2bS7j6ymqJi9CdcdxiRTWNy');
    assert.strictEqual(await hash('U*U', '$1$salt'), '', 'only the $2a$ variant');
    assert.strictEqual(await hash('U*U', '$2a$05$short'), '', 'a malformed salt gives nothing');
  } finally {
    await context.close();
  }
});

test('a browser without WebGL 2 gets a clear message instead of the game', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.zarnikPage && window.zarnikPage.state === 'failed');
    assert.match(await page.textContent('#failure-text'), /needs WebGL 2/);
    assert.ok(await page.isHidden('#loading'));
    assert.strictEqual(await page.evaluate(() => typeof window.Module), 'undefined', 'the game was not even downloaded');
  } finally {
    await context.close();
  }
});
