// The page around the game: checks for WebGL 2, downloads the game and its asset package with
// one progress bar, shows the game from its first frame, and offers the hooks the game calls
// (notices, opened addresses, the videos drawn into the game, the start screen after quitting).
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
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
      page.downloadBytes = progress.wasm.total + progress.data.total;
      page.state = 'running';
      $('loading').classList.add('hidden');
      if (canvas.requestFullscreen) $('fullscreen').classList.remove('hidden');
      canvas.focus();
    },
    opened(url, ok) {
      page.openedUrls.push(url);
      if (!ok) page.notice('The browser blocked a new tab for ' + url);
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
  $('play-again').addEventListener('click', () => window.location.reload());
  // The whole game on the screen; Escape (the browser's own key) leaves it again.
  $('fullscreen').addEventListener('click', () => {
    canvas.requestFullscreen().catch((e) => page.notice('Fullscreen was refused: ' + e.message));
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', () => {
    $('fullscreen').classList.toggle('hidden', !!document.fullscreenElement);
  });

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
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      slot.loaded = size;
      if (slot.total < size) slot.total = size;
      showProgress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  const wasmBytes = download('zarnik_web.wasm', progress.wasm);
  const dataBytes = download('zarnik_web.data', progress.data);

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm(imports, success) {
      wasmBytes
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => success(result.instance, result.module))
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
      $('loading-text').textContent = 'Starting…';
      const script = document.createElement('script');
      script.src = 'zarnik_web.js';
      script.onerror = () => fail('The game could not be loaded (zarnik_web.js).');
      document.body.appendChild(script);
    })
    .catch((error) => fail('The game could not be downloaded: ' + error.message));
})();
