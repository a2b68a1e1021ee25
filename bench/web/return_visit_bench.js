// A player's first and return visits in headless Chromium on SwiftShader, on loopback: each
// round opens the page in a new browser profile kept on disk (its cache and the code it keeps
// as a player's browser does), then comes back to it twice in the same profile, and prints the
// time from opening the page to the game's first frame and what the server sent each time.
// Usage: node bench/web/return_visit_bench.js [SITE_DIR] [ROUNDS]   (after scripts/web.sh)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
if (process.argv[2]) process.env.ZARNIK_WEB_SITE = path.resolve(process.argv[2]);
const s = require('../../tests/web/support.js');

const rounds = Number(process.argv[3] || 3);

async function visit(context, url) {
  const page = await s.openGame(context, url);
  const first = await page.evaluate(() => window.zarnikPage.firstFrameMs);
  if (process.env.ZARNIK_BENCH_TIMINGS) console.log('  ' + JSON.stringify(await page.evaluate(() => window.zarnikPage.timings)));
  await s.waitFrames(page, 30);  // the game settles, its cache entries are written
  await page.waitForTimeout(1000);
  await page.close();
  return first;
}

(async () => {
  // ZARNIK_BENCH_NO_CACHING=1: a server that sends no caching headers, as the page's had none.
  const server = await s.startServer(s.site, {}, { caching: !process.env.ZARNIK_BENCH_NO_CACHING });
  const firsts = [];
  const returns = [];
  const sent = [];
  for (let round = 0; round < rounds; round++) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarnik-profile-'));
    const context = await s.launchProfile(dir, { viewport: { width: 1280, height: 720 } });
    try {
      let before = server.bytesSent();
      firsts.push(await visit(context, server.url));
      const firstBytes = server.bytesSent() - before;
      const back = [];
      for (let again = 0; again < 2; again++) {
        before = server.bytesSent();
        back.push(await visit(context, server.url));
        sent.push(server.bytesSent() - before);
      }
      returns.push(...back);
      console.log(`round ${round + 1}: first visit ${firsts[round]} ms (${(firstBytes / 1048576).toFixed(2)} MiB sent), ` +
        `return visits ${back.join(', ')} ms (${sent.slice(-2).map((b) => (b / 1024).toFixed(0) + ' KiB').join(', ')} sent)`);
    } finally {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  console.log(`first visit: median ${median(firsts)} ms; return visit: median ${median(returns)} ms ` +
    `(${[...returns].sort((a, b) => a - b).join(', ')})`);
  await server.close();
})();
