#!/usr/bin/env node
// Plays a disc's Play.html in a running Chromium, reached through its DevTools
// port, and prints what a viewer saw, one line each:
//   title <h1 text>
//   frame <n> at <seconds> s: <src of each visible img/video> (a new picture or video came on)
//   video <src>: played to <seconds> s of <seconds> s (when it leaves the screen)
//   notice <text of an element with role="status">
//   error <page error, console error or failed load>
//   final after <n> frames at <seconds> s | no final page within <limit> s
//
//   node tools/drive_play_html.cjs BROWSER_URL PAGE_PATH TITLE LIMIT_SECONDS
//
// PAGE_PATH is the page's path on the browser's machine, opened as a file: URL.
//
// Exits 0 when the final page (a visible iframe whose src ends with fw.html)
// came on, 1 when it did not, 2 on a usage or connection problem.
// Needs puppeteer-core in tests/web/node_modules (tools/setup.sh installs it).
'use strict';

const path = require('path');
const { pathToFileURL } = require('url');

const [browserURL, pagePath, title, limitText] = process.argv.slice(2);
const limit = Number(limitText);
if (!browserURL || !pagePath || !title || !(limit > 0)) {
  console.error('usage: drive_play_html.cjs BROWSER_URL PAGE_PATH TITLE LIMIT_SECONDS');
  process.exit(2);
}

let puppeteer;
try {
  const webTests = path.join(__dirname, '..', 'tests', 'web');
  puppeteer = require(require.resolve('puppeteer-core', { paths: [webTests] }));
} catch (e) {
  console.error('drive_play_html.cjs: puppeteer-core not found in tests/web/node_modules (tools/setup.sh runs npm ci there)');
  process.exit(2);
}

const line = (text) => process.stdout.write(text.replace(/\s+/g, ' ').trim() + '\n');

// Runs in the page (its top document only), from its first script on: every
// animation frame, the visible pictures and videos, how far each visible
// video got, and the notices shown (one a line).
function watchPage() {
  if (window.top !== window) return;
  let shown = new Set();
  const notices = new Set();
  const videos = new Map();  // visible video element -> { src, furthest, length }
  const visible = (el) => el.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  const srcOf = (el) => {
    const source = el.tagName === 'VIDEO' && !el.getAttribute('src') ? el.querySelector('source') : null;
    return (source || el).getAttribute('src') || el.currentSrc || '';
  };
  const look = () => {
    const now = new Set();
    const seenVideos = new Set();
    for (const el of document.querySelectorAll('img, video')) {
      if (!visible(el)) continue;
      const src = srcOf(el);
      now.add(src);
      if (el.tagName === 'VIDEO') {
        seenVideos.add(el);
        const v = videos.get(el) || { src, furthest: 0, length: 0 };
        v.furthest = Math.max(v.furthest, el.currentTime || 0);
        if (Number.isFinite(el.duration)) v.length = el.duration;
        videos.set(el, v);
      }
    }
    const final = [...document.querySelectorAll('iframe')].some(
      (f) => (f.getAttribute('src') || '').toLowerCase().endsWith('fw.html') && visible(f));
    for (const [el, v] of videos) {
      if (seenVideos.has(el) && !final) continue;
      videos.delete(el);
      window.reportSeen({ kind: 'video', src: v.src, furthest: v.furthest, length: v.length });
    }
    const added = [...now].some((src) => !shown.has(src));
    shown = now;
    for (const el of document.querySelectorAll('[role="status"]')) {
      if (!visible(el)) continue;
      for (const text of el.textContent.split('\n').map((t) => t.trim())) {
        if (text && !notices.has(text)) {
          notices.add(text);
          window.reportSeen({ kind: 'notice', text });
        }
      }
    }
    if (added || final) window.reportSeen({ kind: 'frame', shown: [...now], final });
    if (!final) requestAnimationFrame(look);
  };
  // What the title card showed is not a frame of the story.
  document.addEventListener('click', () => { shown = new Set(); }, true);
  const start = () => requestAnimationFrame(look);
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
}

async function main() {
  let browser;
  try {
    browser = await puppeteer.connect({ browserURL, defaultViewport: { width: 1024, height: 768 } });
  } catch (e) {
    console.error(`drive_play_html.cjs: cannot reach the browser at ${browserURL}: ${e.message}`);
    process.exit(2);
  }
  const page = await browser.newPage();
  let started = 0;
  let frames = 0;
  let finalAt = 0;
  let finalSeen;
  const finalShown = new Promise((resolve) => { finalSeen = resolve; });
  const seconds = () => ((Date.now() - started) / 1000).toFixed(2);

  page.on('pageerror', (e) => line(`error page: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') line(`error console: ${m.text()} ${m.location().url || ''}`);
  });
  // (a load the page itself broke off, as when a video leaves the page, is none)
  page.on('requestfailed', (r) => {
    const why = r.failure() ? r.failure().errorText : '';
    if (why !== 'net::ERR_ABORTED') line(`error load: ${r.url()} ${why}`);
  });
  await page.exposeFunction('reportSeen', (seen) => {
    if (seen.kind === 'notice') { line(`notice ${seen.text}`); return; }
    if (!started || finalAt) return;
    if (seen.kind === 'video') {
      line(`video ${seen.src}: played to ${seen.furthest.toFixed(2)} s of ${seen.length.toFixed(2)} s`);
      return;
    }
    if (seen.kind === 'frame' && !seen.final) {
      frames += 1;
      line(`frame ${frames} at ${seconds()} s: ${seen.shown.join(', ') || '(nothing)'}`);
    }
    if (seen.final) { finalAt = Date.now(); finalSeen(); }
  });
  await page.evaluateOnNewDocument(watchPage);

  await page.goto(pathToFileURL(pagePath).href, { waitUntil: 'load', timeout: 30000 });
  // The title card: the title and a Play button, on the screen.
  let play;
  try {
    await page.waitForFunction((t) => [...document.querySelectorAll('h1')].some(
      (h) => h.textContent.trim() === t && h.checkVisibility({ opacityProperty: true, visibilityProperty: true })),
    { timeout: 30000 }, title);
    play = await page.waitForFunction(() => [...document.querySelectorAll('button')].find(
      (b) => b.textContent.trim() === 'Play' && b.checkVisibility({ opacityProperty: true, visibilityProperty: true })),
    { timeout: 30000 });
  } catch (e) {
    const h1 = await page.evaluate(() => [...document.querySelectorAll('h1')].map((h) => h.textContent.trim()).join(' | '));
    line(`error title card: no h1 "${title}" with a Play button (h1: ${h1 || 'none'})`);
    line(`no final page within ${limit} s`);
    await page.close();
    browser.disconnect();
    process.exit(1);
  }
  line(`title ${title}`);
  started = Date.now();
  await play.asElement().click();

  const timer = new Promise((resolve) => setTimeout(resolve, limit * 1000));
  await Promise.race([finalShown, timer]);
  // A moment on the final page for any late error.
  if (finalAt) await new Promise((resolve) => setTimeout(resolve, 500));
  if (finalAt) line(`final after ${frames} frames at ${((finalAt - started) / 1000).toFixed(2)} s`);
  else line(`no final page within ${limit} s`);
  await page.close();
  browser.disconnect();
  process.exit(finalAt ? 0 : 1);
}

main().catch((e) => {
  console.error(`drive_play_html.cjs: ${e.stack || e}`);
  process.exit(2);
});
