// The page around the game: checks for WebGL 2, downloads the game and its asset package with
// one progress bar, shows the game from its first frame, and offers the hooks the game calls
// (notices, opened addresses, the videos drawn into the game, the start screen after quitting).
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  // The Fullscreen button, and on a phone's screen the strip beside the game it stands in
  // (shell.css): both go while the game fills the screen.
  const showFullscreenButton = (shown) => {
    $('fullscreen').classList.toggle('hidden', !shown);
    document.body.classList.toggle('page-bar', shown);
  };
  const progress = { wasm: { loaded: 0, total: 0 }, data: { loaded: 0, total: 0 } };

  function fail(text) {
    $('loading').classList.add('hidden');
    $('failure-text').textContent = text;
    $('failure').classList.remove('hidden');
    page.state = 'failed';
  }

  function showProgress() {
    const loaded = progress.wasm.loaded + progress.data.loaded;
    const total = progress.wasm.total + progress.data.total;
    const percent = total > 0 ? Math.min(100, Math.floor((loaded * 100) / total)) : 0;
    $('bar-fill').style.width = percent + '%';
    $('bar').setAttribute('aria-valuenow', String(percent));
    if (total > 0) {
      $('loading-bytes').textContent =
        (loaded / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB';
    }
    page.percent = percent;
  }

  // The media files, each fetched whole once and played from memory: a video can then go to any
  // moment of itself (loops, the game's clock) whether or not the server answers byte ranges.
  const mediaFiles = new Map();  // address -> Promise of an object URL
  function mediaFile(url) {
    if (!mediaFiles.has(url)) {
      const whole = fetch(url)
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.blob();
        })
        .then((blob) => URL.createObjectURL(blob));
      whole.catch(() => mediaFiles.delete(url));  // the next play asks again
      mediaFiles.set(url, whole);
    }
    return mediaFiles.get(url);
  }

  function playVideoElement(video) {
    video.play().catch((e) => {
      if (e.name !== 'NotAllowedError' || video.muted) return;
      // The browser refuses to start a video with sound before the player's first click or key:
      // it plays muted until then.
      const file = video.dataset.file;
      console.log('zarnik: video "' + file + '" plays muted until the first click or key (the browser refused its sound)');
      video.muted = true;
      video.play().catch((again) => console.warn('zarnik: video "' + file + '" was refused: ' + again.message));
      const unmute = () => { video.muted = false; };
      window.addEventListener('pointerdown', unmute, { once: true, capture: true });
      window.addEventListener('keydown', unmute, { once: true, capture: true });
    });
  }

  const NOTICE_SHOWN_MS = 8000;
  const NOTICE_FADE_MS = 1000;  // as the fade of #notice.fading in shell.css
  const noticeTimers = { fade: 0, hide: 0 };
  // Everything the game tells the page, and what the page's tests read.
  const page = {
    state: 'loading',
    percent: 0,
    firstFrameMs: null,
    downloadBytes: 0,
    notices: [],
    openedUrls: [],
    videos: [],
    // A notice line stays long enough to be read, then fades away and leaves the game clear.
    notice(text) {
      page.notices.push(text);
      const line = $('notice');
      line.textContent = text;
      line.classList.remove('hidden', 'fading');
      clearTimeout(noticeTimers.fade);
      clearTimeout(noticeTimers.hide);
      noticeTimers.fade = setTimeout(() => line.classList.add('fading'), NOTICE_SHOWN_MS);
      noticeTimers.hide = setTimeout(() => line.classList.add('hidden'), NOTICE_SHOWN_MS + NOTICE_FADE_MS);
    },
    firstFrame() {
      page.firstFrameMs = Math.round(performance.now());  // since the page was opened
      if (page.timings) page.timings['first frame'] = page.firstFrameMs;
      page.downloadBytes = progress.wasm.total + progress.data.total;
      page.state = 'running';
      $('loading').classList.add('hidden');
      if (canvas.requestFullscreen) showFullscreenButton(true);
      canvas.focus();
    },
    opened(url, ok) {
      page.openedUrls.push(url);
      if (!ok) page.notice('The browser blocked a new tab for ' + url);
    },
    // A file of the game's (a screenshot) handed to the browser as a download.
    downloads: [],
    download(name, bytes, type) {
      const address = URL.createObjectURL(new Blob([bytes], { type }));
      const link = document.createElement('a');
      link.href = address;
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(address), 60000);
      page.downloads.push(name);
    },
    // The game fills the screen, or leaves it (Alt+Enter in the game, the page's button).
    fullscreen(on) {
      if (on && !document.fullscreenElement && canvas.requestFullscreen) {
        canvas.requestFullscreen().catch((e) => page.notice('Fullscreen was refused: ' + e.message));
      } else if (!on && document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      }
      canvas.focus();
    },
    // Player id -> the hidden <video> element playing its file; the game draws the element's
    // frames into the player's screen (web_video.cpp), so nothing of it shows on the page.
    players: new Map(),
    playVideo(id, url, file, loop) {
      page.stopVideo(id);
      const video = document.createElement('video');
      video.playsInline = true;
      video.preload = 'auto';
      video.loop = loop;
      video.dataset.file = file;
      video.dataset.url = new URL(url, document.baseURI).href;  // where the file came from
      video.onerror = () => {
        const why = video.error ? video.error.message || 'error ' + video.error.code : 'unknown error';
        console.warn('zarnik: video "' + file + '" cannot be played by this browser (' + why + '); its screen keeps its picture');
      };
      page.players.set(id, video);
      page.videos.push(file);
      mediaFile(url)
        .then((whole) => {
          if (page.players.get(id) !== video) return;  // stopped meanwhile
          video.src = whole;
          if (!video.zkHeld) playVideoElement(video);
        })
        .catch((error) => {
          console.warn('zarnik: video "' + file + '" cannot be loaded (' + error.message + '); its screen keeps its picture');
        });
    },
    stopVideo(id) {
      const video = page.players.get(id);
      if (!video) return;
      page.players.delete(id);
      video.pause();
      video.removeAttribute('src');
      video.load();  // lets the browser drop the file
    },
    // The game's clock of player `id`, every frame it plays: the element holds while the clock
    // stands (the game is paused) and goes to the clock's time when it is more than a quarter
    // second away from it (the file came late, the page is too slow to keep up).
    // `volume` (0..1, optional) is the game's sound volume for the element's own sound: the
    // game decodes no sound of its videos on the page, so only the element is heard.
    syncVideo(id, seconds, volume) {
      const video = page.players.get(id);
      if (!video) return;
      if (typeof volume === 'number' && Number.isFinite(volume)) {
        const level = Math.min(1, Math.max(0, volume));
        if (video.volume !== level) video.volume = level;
      }
      const standing = video.zkClock === seconds;
      video.zkClock = seconds;
      if (standing) {
        if (!video.paused) {
          video.zkHeld = true;
          video.pause();
        }
        return;
      }
      const length = video.duration;
      if (length > 0 && Number.isFinite(length) && video.readyState >= 1) {
        const target = video.loop ? seconds % length : Math.min(seconds, length);
        let off = Math.abs(video.currentTime - target);
        if (video.loop) off = Math.min(off, length - off);
        if (off > 0.25) video.currentTime = target;
      }
      // Played on after the seek: a clip at its end would start over.
      if (video.zkHeld) {
        video.zkHeld = false;
        if (video.src) playVideoElement(video);
      }
    },
    videoElement(id) {
      return page.players.get(id) || null;
    },
    quit() {
      page.state = 'quit';
      $('start').classList.remove('hidden');
    },
  };
  window.zarnikPage = page;

  // Touch screens. From the first touch on, the page shows its touch controls while the game is
  // played (the game holds the cursor then) and a try-again button on the death panel; menus
  // and the pause menu are worked by tapping them, as clicks. The controls play a gamepad of
  // their own in the game (web_window.cpp): the stick, drags that look, and pad buttons.
  const touch = { on: false, mode: null };
  page.touch = touch;
  const touchLayer = $('touch');
  const call = (name, ...args) => window.Module && window.Module['_' + name] && window.Module['_' + name](...args);
  function showTouchMode() {
    if (page.state === 'loading') requestAnimationFrame(showTouchMode);  // a touch before the game ran
    if (page.state !== 'running') return;
    const mode = window.Module.UTF8ToString(window.Module._zarnik_touch_mode());
    if (mode !== touch.mode) {
      touch.mode = mode;
      touchLayer.className = mode.startsWith('play') ? 'mode-play' : mode === 'dead' ? 'mode-dead' : '';
      document.body.classList.toggle('touch-play', mode.startsWith('play'));
      const armed = mode === 'play armed';
      $('touch-attack').textContent = armed ? 'Shoot' : 'Punch';
      $('touch-power').classList.toggle('hidden', armed);  // the power punch is bare-handed
      $('touch-reload').classList.toggle('hidden', !armed);
      if (!mode.startsWith('play')) releaseAll();
    }
    requestAnimationFrame(showTouchMode);
  }
  // The touches of the browser's own touch events never reach the game's canvas: a tap there
  // comes to it as the click the browser makes of it, where the finger was.
  for (const kind of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(kind, (event) => {
      if (!touch.on) {
        touch.on = true;
        touchLayer.classList.remove('hidden');
        requestAnimationFrame(showTouchMode);
      }
      if (event.target === canvas) event.stopPropagation();
    }, { capture: true, passive: true });
  }
  const held = new Map();  // pointer id -> what it holds: 'stick', 'look' or a button
  function releaseAll() {
    for (const [, what] of held) release(what);
    held.clear();
  }
  function release(what) {
    if (what === 'stick') {
      call('zarnik_touch_stick', 0, 0);
      $('touch-knob').style.transform = '';
    } else if (what instanceof HTMLElement) {
      call('zarnik_touch_button', Number(what.dataset.pad), 0);
      what.classList.remove('held');
    }
  }
  function stickTo(event) {
    const base = $('touch-stick').getBoundingClientRect();
    const radius = base.width / 2;
    let x = (event.clientX - (base.left + radius)) / radius;
    let y = (event.clientY - (base.top + radius)) / radius;
    const length = Math.hypot(x, y);
    if (length > 1) { x /= length; y /= length; }
    call('zarnik_touch_stick', x, y);
    $('touch-knob').style.transform = `translate(${x * radius}px, ${y * radius}px)`;
  }
  touchLayer.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    const what = button || (event.target.closest('#touch-stick') ? 'stick' : event.target.id === 'touch-look' ? 'look' : null);
    if (!what) return;
    event.preventDefault();
    touchLayer.setPointerCapture(event.pointerId);
    if (what === 'look') {
      held.set(event.pointerId, { look: [event.clientX, event.clientY] });
    } else if (what === 'stick') {
      held.set(event.pointerId, what);
      stickTo(event);
    } else {
      held.set(event.pointerId, what);
      button.classList.add('held');
      call('zarnik_touch_button', Number(button.dataset.pad), 1);
    }
  });
  touchLayer.addEventListener('pointermove', (event) => {
    const what = held.get(event.pointerId);
    if (what === 'stick') stickTo(event);
    else if (what && what.look) {
      call('zarnik_touch_look', event.clientX - what.look[0], event.clientY - what.look[1]);
      what.look = [event.clientX, event.clientY];
    }
  });
  for (const kind of ['pointerup', 'pointercancel']) {
    touchLayer.addEventListener(kind, (event) => {
      const what = held.get(event.pointerId);
      if (what === undefined) return;
      held.delete(event.pointerId);
      release(what);
    });
  }
  touchLayer.addEventListener('contextmenu', (event) => event.preventDefault());

  // Mouse look. The game asks for the pointer lock during play (wantLock); the browser grants it
  // only to a player's click or key, so the page asks at once (a click that resumed play may
  // still count) and again from the next press on the canvas. That press only takes the lock:
  // it never reaches the game, so it fires no shot. The browser ends the lock with Escape or
  // when the tab loses the focus; the game then opens its pause menu (web_window.cpp).
  let lockWanted = false;
  let swallowRelease = -1;  // the mouse button whose press took the lock
  function askLock() {
    if (!lockWanted || touch.on || document.pointerLockElement === canvas || !canvas.requestPointerLock) return;
    try {
      const asked = canvas.requestPointerLock();
      if (asked && asked.catch) asked.catch(() => { /* refused without a click: the next press asks */ });
    } catch (_) { /* the same: the next press asks */ }
  }
  page.wantLock = (wanted) => {
    lockWanted = wanted;
    page.lockWanted = wanted;
    if (wanted) askLock();
    else if (document.pointerLockElement === canvas) document.exitPointerLock();
  };
  page.lockWanted = false;
  window.addEventListener('mousedown', (event) => {
    if (event.target !== canvas || !lockWanted || touch.on || document.pointerLockElement === canvas) return;
    event.stopPropagation();
    event.preventDefault();
    swallowRelease = event.button;
    canvas.focus();
    askLock();
  }, true);
  window.addEventListener('mouseup', (event) => {
    if (event.button !== swallowRelease) return;
    swallowRelease = -1;
    event.stopPropagation();
  }, true);
  $('play-again').addEventListener('click', () => window.location.reload());
  // The whole game on the screen; Escape (the browser's own key) leaves it again.
  $('fullscreen').addEventListener('click', () => page.fullscreen(true));
  // The game's own window keys are not the browser's: F3 (the frame-time overlay) finds no text
  // on the page, and Alt+Enter (fullscreen) does nothing else.
  window.addEventListener('keydown', (event) => {
    if (event.key === 'F3' || (event.key === 'Enter' && event.altKey)) event.preventDefault();
  }, true);
  document.addEventListener('fullscreenchange', () => showFullscreenButton(!document.fullscreenElement));

  // A throw-away canvas asks, so that the game's canvas keeps its own context settings.
  const probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('Zarnik needs WebGL 2, which this browser does not offer or has switched off. ' +
         'Turn on hardware acceleration in the browser\'s settings, or open the page in a current browser.');
    return;
  }

  // Reads a download to its end, counting bytes into `slot`.
  async function download(url, slot) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    slot.total = Number(response.headers.get('Content-Length')) || slot.total;
    showProgress();
    if (!response.body || !response.body.getReader) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      slot.loaded = slot.total = bytes.length;
      showProgress();
      return bytes;
    }
    const reader = response.body.getReader();
    // Read straight into one buffer of the announced size (grown if the answer is longer), so
    // that nine megabytes are neither kept twice nor copied once more at the end.
    let bytes = new Uint8Array(slot.total);
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (size + value.length > bytes.length) {
        const larger = new Uint8Array(Math.max(size + value.length, bytes.length * 2));
        larger.set(bytes.subarray(0, size));
        bytes = larger;
      }
      bytes.set(value, size);
      size += value.length;
      slot.loaded = size;
      if (slot.total < size) slot.total = size;
      showProgress();
    }
    return size === bytes.length ? bytes : bytes.slice(0, size);
  }

  // The game's files, named by their contents' hashes (the build writes the names into the page).
  const files = window.zarnikFiles;
  if (!files || !files.js || !files.wasm || !files.data) {
    fail('The page was published without the names of the game\'s files: build it again with scripts/web.sh.');
    return;
  }
  page.timings = {};  // milliseconds since the page was opened, for the benchmarks
  const mark = (what) => { page.timings[what] = Math.round(performance.now()); };

  // The code is compiled while it downloads; a browser that has compiled it before takes its
  // kept copy. A second reader of the same answer counts its bytes for the bar.
  async function compileCode(url, slot) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
    if (!WebAssembly.compileStreaming || !response.body || !response.body.getReader ||
        !(response.headers.get('Content-Type') || '').startsWith('application/wasm')) {
      return WebAssembly.compile(await download(url, slot));
    }
    slot.total = Number(response.headers.get('Content-Length')) || slot.total;
    const counter = response.clone().body.getReader();
    (async () => {
      for (;;) {
        const { done, value } = await counter.read();
        if (done) break;
        slot.loaded += value.length;
        if (slot.total < slot.loaded) slot.total = slot.loaded;
        showProgress();
      }
    })().catch(() => { /* the compilation below tells */ });
    return WebAssembly.compileStreaming(response);
  }

  const code = compileCode(files.wasm, progress.wasm);
  code.then(() => mark('code compiled'), () => {});
  const dataBytes = download(files.data, progress.data);

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm(imports, success) {
      code
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
          mark('code started');
          success(instance, module);
        }))
        .catch((error) => fail('The game could not start: ' + error.message));
      return {};
    },
    // The asset package comes from the download above, so one bar shows both.
    getPreloadedPackage(name, size) {
      return page.dataBuffer || null;
    },
    setStatus(text) {
      if (text) $('loading-text').textContent = text.replace(/\(\d+\/\d+\)/, '').trim() || 'Starting…';
    },
    onAbort(what) {
      fail('The game stopped: ' + what);
    },
  };

  dataBytes
    .then((bytes) => {
      page.dataBuffer = bytes.buffer;
      mark('data arrived');
      $('loading-text').textContent = 'Starting…';
      const script = document.createElement('script');
      script.src = files.js;
      script.onerror = () => fail('The game could not be loaded (' + files.js + ').');
      document.body.appendChild(script);
    })
    .catch((error) => fail('The game could not be downloaded: ' + error.message));
})();
