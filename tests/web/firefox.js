// Debian's Firefox ESR for the browser tests, driven through WebDriver BiDi (the browsers'
// standard protocol, over npm's `ws`). Headless it offers no WebGL 2 here, so it runs in a
// window of an Xvfb of its own. Its profile is thrown away after the run: WebGL forced on, its
// own traffic (updates, reports, safe browsing, remote settings, captive-portal and
// connectivity checks, prefetching) switched off or sent to a closed loopback port, and every
// address that is not loopback through the tests' router.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const WebSocket = require('ws');

function firefoxPath() {
  if (process.env.ZARNIK_FIREFOX) return process.env.ZARNIK_FIREFOX;
  for (const name of ['firefox-esr', 'firefox']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (_) { /* next */ }
  }
  throw new Error('no firefox-esr on PATH: run scripts/install-deps.sh');
}

// Xvfb on a display it picks itself (a free one): { display, close }.
async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let said = '';
    child.stdio[3].on('data', (d) => {
      said += d.toString();
      if (said.includes('\n')) resolve(':' + said.trim());
    });
    child.on('error', (e) => reject(new Error('Xvfb could not start (scripts/install-deps.sh installs it): ' + e.message)));
    child.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
  const stop = (c) => new Promise((r) => { if (c.exitCode !== null || c.signalCode) return r(); c.once('exit', r); c.kill('SIGTERM'); });
  return { display, close: () => stop(child) };
}

function profilePrefs(routerPort) {
  const nowhere = 'http://127.0.0.1:9/';
  return {
    'webgl.force-enabled': true,
    'browser.shell.checkDefaultBrowser': false, 'browser.startup.page': 0, 'browser.startup.homepage_override.mstone': 'ignore',
    'browser.aboutwelcome.enabled': false, 'datareporting.policy.firstRunURL': '', 'browser.newtabpage.enabled': false,
    'browser.sessionstore.resume_from_crash': false, 'toolkit.startup.max_resumed_crashes': -1,
    'app.update.enabled': false, 'app.update.auto': false, 'app.update.checkInstallTime': false,
    'browser.safebrowsing.malware.enabled': false, 'browser.safebrowsing.phishing.enabled': false,
    'browser.safebrowsing.downloads.enabled': false, 'browser.safebrowsing.downloads.remote.enabled': false,
    'browser.safebrowsing.blockedURIs.enabled': false, 'browser.safebrowsing.provider.mozilla.updateURL': '',
    'browser.safebrowsing.provider.google4.updateURL': '', 'browser.safebrowsing.provider.google.updateURL': '',
    'datareporting.healthreport.uploadEnabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.enabled': false, 'toolkit.telemetry.unified': false, 'toolkit.telemetry.server': nowhere,
    'toolkit.telemetry.archive.enabled': false, 'browser.ping-centre.telemetry': false, 'app.normandy.enabled': false,
    'app.shield.optoutstudies.enabled': false, 'browser.discovery.enabled': false,
    'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
    'extensions.update.enabled': false, 'extensions.getAddons.cache.enabled': false, 'extensions.blocklist.enabled': false,
    'extensions.systemAddon.update.enabled': false, 'extensions.autoDisableScopes': 15,
    'services.settings.server': nowhere, 'services.settings.poll_interval': 86400 * 365,
    'security.remote_settings.crlite_filters.enabled': false, 'security.remote_settings.intermediates.enabled': false,
    'browser.topsites.contile.enabled': false, 'browser.newtabpage.activity-stream.feeds.topsites': false,
    'browser.newtabpage.activity-stream.feeds.section.topstories': false, 'browser.newtabpage.activity-stream.telemetry': false,
    'messaging-system.rsexperimentloader.enabled': false, 'nimbus.enabled': false, 'browser.urlbar.suggest.quicksuggest.sponsored': false, 'media.gmp-manager.url': nowhere, 'media.gmp-gmpopenh264.enabled': false,
    'media.gmp-widevinecdm.enabled': false, 'media.gmp-widevinecdm.visible': false, 'media.gmp-provider.enabled': false,
    'media.eme.enabled': false, 'media.gmp-widevinecdm.force-chromium-update': false,
    'media.gmp-manager.updateEnabled': false, 'media.gmp-manager.chromium-update-url': nowhere, 'browser.region.network.url': '', 'browser.search.geoip.url': '',
    'geo.provider.network.url': '', 'browser.search.update': false, 'dom.push.connection.enabled': false,
    'network.dns.disablePrefetch': true, 'network.prefetch-next': false, 'network.http.speculative-parallel-limit': 0,
    'network.predictor.enabled': false, 'network.trr.mode': 5, 'security.OCSP.enabled': 0,
    'browser.contentblocking.report.lockwise.enabled': false, 'signon.management.page.breach-alerts.enabled': false,
    'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': routerPort,
    'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': routerPort,
    'network.proxy.allow_hijacking_localhost': false, 'network.proxy.no_proxies_on': 'localhost, 127.0.0.1, [::1]',
  };
}

// A WebDriver BiDi session: send(method, params) answers the command's result.
class Bidi {
  constructor(socket) {
    this.socket = socket;
    this.next = 1;
    this.waiting = new Map();
    socket.on('message', (data) => {
      const message = JSON.parse(data.toString());
      const pending = message.id !== undefined && this.waiting.get(message.id);
      if (!pending) return;
      this.waiting.delete(message.id);
      if (message.type === 'error') pending.reject(new Error(`${message.error}: ${message.message}`));
      else pending.resolve(message.result);
    });
  }
  send(method, params = {}) {
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }
}

// Firefox in its window with a fresh profile: { page, close }. `page` answers evaluate(js)
// (an expression whose value is JSON), goto(url), setViewport(w, h), click(x, y),
// key(down|up, key), screenshot() (PNG bytes).
async function launchFirefox(routerPort) {
  const xvfb = await startXvfb();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zarnik-firefox-'));
  fs.writeFileSync(path.join(profile, 'user.js'), Object.entries(profilePrefs(routerPort))
    .map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});`).join('\n') + '\n');
  const child = spawn(firefoxPath(), ['--remote-debugging-port', '0', '--profile', profile, '--no-remote', '--new-instance', 'about:blank'],
    // (Its remote-settings server is taken from the profile only with MOZ_REMOTE_SETTINGS_DEVTOOLS.)
    { env: { ...process.env, DISPLAY: xvfb.display, MOZ_CRASHREPORTER_DISABLE: '1', MOZ_REMOTE_SETTINGS_DEVTOOLS: '1' }, stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  const cleanup = async () => {
    if (child.exitCode === null) await new Promise((r) => { child.once('exit', r); child.kill('SIGTERM'); });
    await xvfb.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  let socket;
  try {
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('Firefox did not open its WebDriver BiDi port:\n' + log.join(''))), 60000);
      const read = (d) => {
        log.push(d.toString());
        const m = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(log.join(''));
        if (m) { clearTimeout(timer); resolve(m[1]); }
      };
      child.stdout.on('data', read);
      child.stderr.on('data', read);
      child.on('exit', (code) => reject(new Error(`Firefox ended (${code}):\n${log.join('')}`)));
    });
    socket = new WebSocket(address.replace(/\/?$/, '/session'));
    await new Promise((resolve, reject) => { socket.once('open', resolve); socket.once('error', reject); });
  } catch (e) {
    await cleanup();
    throw e;
  }
  const bidi = new Bidi(socket);
  await bidi.send('session.new', { capabilities: {} });
  const tree = await bidi.send('browsingContext.getTree', {});
  const context = tree.contexts[0].context;
  // Clicks and keys go in as the X server's own input (xdotool), as a player's would: the
  // window then has the focus and the page the player's activation, which the pointer lock needs.
  const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: xvfb.display }, timeout: 30000 });
  const page = {
    async goto(url) {
      await bidi.send('browsingContext.navigate', { context, url, wait: 'complete' });
    },
    setViewport: (width, height) => bidi.send('browsingContext.setViewport', { context, viewport: { width, height } }),
    async evaluate(expression) {
      const r = await bidi.send('script.evaluate', {
        expression: `(async () => JSON.stringify(await (${expression})))()`, target: { context }, awaitPromise: true,
      });
      if (r.type === 'exception') throw new Error('in Firefox: ' + r.exceptionDetails.text);
      return r.result.value === undefined ? undefined : JSON.parse(r.result.value);
    },
    async click(x, y) {
      const [left, top] = await page.evaluate('[window.mozInnerScreenX, window.mozInnerScreenY]');
      xdotool('mousemove', '--sync', String(Math.round(left + x)), String(Math.round(top + y)));
      xdotool('mousedown', '1');
      await new Promise((r) => setTimeout(r, 80));
      xdotool('mouseup', '1');
    },
    key: (kind, value) => xdotool(kind === 'down' ? 'keydown' : 'keyup', value),
    async screenshot() {
      const r = await bidi.send('browsingContext.captureScreenshot', { context });
      return Buffer.from(r.data, 'base64');
    },
  };
  return {
    page,
    display: xvfb.display,
    close: async () => {
      await bidi.send('session.end', {}).catch(() => {});
      socket.close();
      await cleanup();
    },
  };
}

module.exports = { launchFirefox };
