// The page's figures in headless Chromium on SwiftShader: what a player downloads, the time
// from opening the page to the game's first frame, and frames per second in the arena at
// 1280x720. Usage: node bench/web/page_bench.js [SITE_DIR]   (after scripts/web.sh)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
if (process.argv[2]) process.env.ZARNIK_WEB_SITE = path.resolve(process.argv[2]);
const s = require('../../tests/web/support.js');

(async () => {
  const game = s.gameFiles();
  const files = ['index.html', 'shell.js', 'shell.css', 'bcrypt.min.js', game.js, game.wasm, game.data];
  let total = 0;
  for (const f of files) {
    const size = fs.statSync(path.join(s.site, f)).size;
    total += size;
    console.log(`${f.padEnd(34)} ${(size / 1024).toFixed(0).padStart(7)} KiB`);
  }
  console.log(`${'page in all'.padEnd(34)} ${(total / 1048576).toFixed(2).padStart(7)} MiB`);

  const server = await s.startServer();
  const browser = await s.launch();
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await s.openGame(context, server.url);
    firsts.push(await page.evaluate(() => window.zarnikPage.firstFrameMs));
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame: ${firsts.join(', ')} ms (median ${firsts[1]} ms)`);

  // ZARNIK_BENCH_SIZE=640x360 measures a smaller page, to tell drawing from the game's own work.
  const [width, height] = (process.env.ZARNIK_BENCH_SIZE || '1280x720').split('x').map(Number);
  const context = await browser.newContext({ viewport: { width, height } });
  const page = await s.openGame(context, server.url, '?scene=ScoreMode');
  await page.waitForTimeout(10000);  // the spawner fills the arena
  const a = await page.evaluate(() => [Number(window.Module._zarnik_frame_count()), performance.now()]);
  await page.waitForTimeout(10000);
  const b = await page.evaluate(() => [Number(window.Module._zarnik_frame_count()), performance.now()]);
  const fps = ((b[0] - a[0]) * 1000) / (b[1] - a[1]);
  console.log(`arena at ${width}x${height}: ${fps.toFixed(1)} frames per second over ${((b[1] - a[1]) / 1000).toFixed(1)} s`);
  await page.screenshot({ path: path.join(s.site, '..', 'bench-arena.png') });
  await browser.close();
  await server.close();
})();
