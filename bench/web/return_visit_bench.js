// A player's first and return visits in headless Chromium on SwiftShader, on loopback: each
// round opens the page in a new browser profile kept on disk (its cache and the code it keeps
// as a player's browser does), then comes back to it twice in the same profile, and prints the
// time from opening the page to the game's first frame and what the server sent each time.
// Usage: node bench/web/return_visit_bench.js [SITE_DIR] [ROUNDS] [OTHER_SITE_DIR]
// With OTHER_SITE_DIR (an earlier build's site), every round plays that one too, served without
// caching headers as the page's server had none, so that the two are compared in one run.
// ZARNIK_BENCH_TIMINGS=1 prints the page's own marks of each visit.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
if (process.argv[2]) process.env.ZARNIK_WEB_SITE = path.resolve(process.argv[2]);
const s = require('../../tests/web/support.js');

const rounds = Number(process.argv[3] || 3);
const other = process.argv[4] ? path.resolve(process.argv[4]) : null;

async function visit(context, url) {
  const page = await s.openGame(context, url);
  const first = await page.evaluate(() => window.zarnikPage.firstFrameMs);
  if (process.env.ZARNIK_BENCH_TIMINGS) console.log('  ' + JSON.stringify(await page.evaluate(() => window.zarnikPage.timings)));
  await s.waitFrames(page, 30);  // the game settles, its cache entries are written
  await page.waitForTimeout(1000);
  await page.close();
  return first;
}

// One round: a first visit and two return visits in a new profile.
async function round(name, server, figures) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zarnik-profile-'));
  const context = await s.launchProfile(dir, { viewport: { width: 1280, height: 720 } });
  try {
    let before = server.bytesSent();
    const first = await visit(context, server.url);
    const firstBytes = server.bytesSent() - before;
    const back = [];
    const sent = [];
    for (let again = 0; again < 2; again++) {
      before = server.bytesSent();
      back.push(await visit(context, server.url));
      sent.push(server.bytesSent() - before);
    }
    figures.firsts.push(first);
    figures.returns.push(...back);
    console.log(`${name}: first visit ${first} ms (${(firstBytes / 1048576).toFixed(2)} MiB sent), ` +
      `return visits ${back.join(', ')} ms (${sent.map((b) => (b / 1024).toFixed(0) + ' KiB').join(', ')} sent)`);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  const server = await s.startServer();
  const earlier = other ? await s.startServer(other, {}, { caching: false }) : null;
  const figures = { firsts: [], returns: [] };
  const otherFigures = { firsts: [], returns: [] };
  for (let i = 0; i < rounds; i++) {
    if (earlier) await round(`round ${i + 1}, ${other}`, earlier, otherFigures);
    await round(`round ${i + 1}, ${s.site}`, server, figures);
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const sorted = (list) => [...list].sort((a, b) => a - b).join(', ');
  for (const [name, f] of earlier ? [[other, otherFigures], [s.site, figures]] : [[s.site, figures]]) {
    console.log(`${name}: first visit median ${median(f.firsts)} ms (${sorted(f.firsts)}); ` +
      `return visit median ${median(f.returns)} ms (${sorted(f.returns)})`);
  }
  await server.close();
  if (earlier) await earlier.close();
})();
