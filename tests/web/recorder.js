'use strict';
// What the page shows, recorded inside it: installed before the page's own
// script runs (page.evaluateOnNewDocument), it reads the document on every
// animation frame and keeps, on the page's clock (performance.now()):
//   changes  when each picture, video, final page and notice became visible
//            or stopped being visible, with its place on the screen;
//   media    the play, playing, pause and ended events of audio and video;
//   samples  each media element's currentTime and paused, every 100 ms;
//   clicks, keys  the viewer's clicks and key presses;
//   dialogs  every call of alert, confirm, prompt or print (none may come);
//   errors, loadErrors  the page's uncaught errors, and files that failed to load.
// Pictures, videos and sounds are known by their file name: the last part of
// their src, percent-decoded.

function installRecorder() {
  if (window.top !== window) return;
  const lv = {
    changes: [],
    media: [],
    samples: [],
    clicks: [],
    keys: [],
    dialogs: [],
    errors: [],
    loadErrors: [],
  };
  Object.defineProperty(window, '__lv', { value: lv });
  for (const f of ['alert', 'confirm', 'prompt', 'print']) {
    const trap = function (...args) {
      lv.dialogs.push(`${f}(${args.map(String).join(', ')})`);
      return null;
    };
    Object.defineProperty(window, f, { value: trap, writable: false, configurable: false });
  }
  const now = () => performance.now();
  const label = el => ((el && el.textContent) || '').trim();
  window.addEventListener('click', e => lv.clicks.push({ t: now(), text: label(e.target) }), true);
  window.addEventListener('keydown', e => lv.keys.push({ t: now(), key: e.key }), true);

  const nameOf = el => {
    const src = el.getAttribute('src');
    if (!src) return null;
    const last = src.split('/').pop();
    try {
      return decodeURIComponent(last);
    } catch {
      return last;
    }
  };
  window.addEventListener(
    'error',
    e => {
      const el = e.target;
      if (el && el !== window && el.tagName) lv.loadErrors.push({ t: now(), tag: el.tagName.toLowerCase(), name: nameOf(el) });
      else lv.errors.push(String(e.message || e.type));
    },
    true,
  );
  const box = r => ({ left: r.left, top: r.top, width: r.width, height: r.height });
  const shownRect = el => {
    if (!el.isConnected || !el.checkVisibility({ opacityProperty: true, visibilityProperty: true })) return null;
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? r : null;
  };
  for (const type of ['play', 'playing', 'pause', 'ended']) {
    document.addEventListener(
      type,
      e => {
        const el = e.target;
        if (!(el instanceof HTMLMediaElement)) return;
        lv.media.push({ t: now(), type, tag: el.tagName.toLowerCase(), name: nameOf(el), at: el.currentTime });
      },
      true,
    );
  }

  let shown = new Map();
  let sampled = 0;
  function look() {
    const t = now();
    const seen = new Map();
    for (const img of document.getElementsByTagName('img')) {
      const r = shownRect(img);
      const name = nameOf(img);
      if (r && name !== null) seen.set(`img ${name}`, r);
    }
    for (const video of document.getElementsByTagName('video')) {
      const r = shownRect(video);
      const name = nameOf(video);
      if (r && name !== null) seen.set(`video ${name}`, r);
    }
    for (const frame of document.getElementsByTagName('iframe')) {
      const r = shownRect(frame);
      if (r && /fw\.html$/i.test(frame.getAttribute('src') || '')) seen.set('final', r);
    }
    for (const status of document.querySelectorAll('[role="status"]')) {
      const r = shownRect(status);
      const text = status.textContent.trim();
      if (r && text) seen.set(`status ${text}`, r);
    }
    for (const [key, r] of seen) {
      const before = shown.get(key);
      if (!before) lv.changes.push({ t, key, on: true, rect: box(r) });
    }
    for (const key of shown.keys()) if (!seen.has(key)) lv.changes.push({ t, key, on: false });
    shown = seen;
    if (t - sampled >= 100) {
      sampled = t;
      for (const el of document.querySelectorAll('audio, video')) {
        const name = nameOf(el);
        if (name === null) continue;
        lv.samples.push({
          t,
          tag: el.tagName.toLowerCase(),
          name,
          at: el.currentTime,
          paused: el.paused,
          shown: !!shownRect(el),
        });
      }
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
}

module.exports = { installRecorder };
