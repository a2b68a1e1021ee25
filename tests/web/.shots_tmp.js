'use strict';
// A scratch look at the page (not a test): screenshots at phone sizes.
const s = require('./support.js');
(async () => {
  const server = await s.startServer();
  const browser = await s.launch();
  try {
    for (const [name, w, h] of [['portrait', 390, 844], ['landscape', 844, 390]]) {
      for (const q of ['?scene=MainMenuWebGL', '?scene=HTML%205', '?scene=MainMenu']) {
        const context = await browser.newContext({ viewport: { width: w, height: h }, isMobile: false, deviceScaleFactor: 1 });
        const page = await s.openGame(context, server.url, q);
        await s.waitFrames(page, 90);
        const tag = name + '_' + q.replace(/[^A-Za-z0-9]/g, '');
        await page.screenshot({ path: `/tmp/webshots/${tag}.png` });
        if (q === '?scene=MainMenuWebGL' || q === '?scene=MainMenu') {
          const clicked = await page.evaluate(() => window.Module.ccall('zarnik_click', 'number', ['string'], ['Options Button']));
          await s.waitFrames(page, 20);
          await page.screenshot({ path: `/tmp/webshots/${tag}_options.png` });
          console.log(tag, 'options clicked', clicked);
        }
        if (q === '?scene=HTML%205') {
          await s.waitFrames(page, 200);
          await page.screenshot({ path: `/tmp/webshots/${tag}_later.png` });
        }
        await context.close();
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log('outside', browser.outside);
})().catch((e) => { console.error(e); process.exit(1); });
