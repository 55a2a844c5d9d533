'use strict';
// What the browser tests share: their arguments, the checks they count, and
// the reading of a burn folder's Play.html as a viewer meets it: the title
// card, the click on "Play", the frames as they appear (from recorder.js),
// the buttons, and the colours on the screen.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { availableBrowsers } = require('./browsers');
const { installRecorder } = require('./recorder');
const { showPlan } = require('./plan');

const SKIPPED = 77;

// --name value pairs; --sizes 1920x1080,1280x1024 becomes [{width, height}].
function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    args[argv[i].slice(2)] = argv[i + 1];
  }
  args.sizes = (args.sizes || '1920x1080').split(',').map(s => {
    const [width, height] = s.split('x').map(Number);
    return { width, height };
  });
  return args;
}

// The story a test plays: --story TITLE or --title-file FILE holding it.
function storyOf(args) {
  const title = args['title-file'] ? fs.readFileSync(args['title-file'], 'utf8') : args.story;
  const folder = path.join(args.discs, title);
  return {
    title,
    folder,
    burn: path.join(folder, 'BurnFolder'),
    page: path.join(folder, 'BurnFolder', 'Play.html'),
    storyFile: path.join(folder, 'swtpinst', 'swtp.ini'),
    plan: (width, height) => showPlan(args.plan, path.join(folder, 'swtpinst', 'swtp.ini'), width, height),
  };
}

// Runs main(args) and exits: 0 when every check passed, 1 when one failed or
// main threw, SKIPPED when the browser is not installed.
function runTest(main) {
  const args = parseArgs(process.argv.slice(2));
  const { missing } = availableBrowsers([args.browser]);
  if (missing.length) {
    console.log(`SKIPPED: ${args.browser} is not installed (tools/setup.sh installs it)`);
    process.exit(SKIPPED);
  }
  const checks = new Checks();
  main(args, checks)
    .then(() => {
      console.log(`${checks.passed} passed, ${checks.failed} failed`);
      process.exit(checks.failed ? 1 : 0);
    })
    .catch(error => {
      console.log(`FAIL: ${error && error.stack ? error.stack : error}`);
      console.log(`${checks.passed} passed, ${checks.failed + 1} failed`);
      process.exit(1);
    });
}

class Checks {
  constructor() {
    this.passed = 0;
    this.failed = 0;
    this.prefix = '';
  }
  check(ok, what, detail = '') {
    if (ok) this.passed += 1;
    else this.failed += 1;
    if (!ok) console.log(`FAIL: ${this.prefix}${what}${detail ? ` (${detail})` : ''}`);
    return ok;
  }
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, Math.max(0, ms)));

// Prepares a page before Play.html loads: the recorder, and a dialog that
// opens anyway is noted and dismissed.
async function preparePage(page) {
  await page.evaluateOnNewDocument(installRecorder);
  const seen = { dialogs: [], errors: [] };
  page.on('dialog', dialog => {
    seen.dialogs.push(`${dialog.type()}: ${dialog.message()}`);
    dialog.dismiss().catch(() => {});
  });
  page.on('pageerror', error => seen.errors.push(String(error && error.message ? error.message : error)));
  return seen;
}

const record = page => page.evaluate(() => JSON.parse(JSON.stringify(window.__lv)));
const pageNow = page => page.evaluate(() => performance.now());

// Waits until the page's clock reads `t` (ms).
async function sleepUntil(page, t) {
  const n = await pageNow(page);
  await sleep(t - n);
}

// The title card: visible h1 texts, visible buttons' texts.
function titleCard(page) {
  return page.evaluate(() => {
    const shown = el => el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) &&
      el.getBoundingClientRect().width > 0;
    return {
      headings: [...document.querySelectorAll('h1')].filter(shown).map(h => h.textContent),
      buttons: [...document.querySelectorAll('button')].filter(shown).map(b => b.textContent.trim()),
    };
  });
}

// Elements that markup from the story would have made had it been read as
// markup: none may exist.
function injectedElements(page) {
  return page.evaluate(() => {
    const found = [];
    for (const el of document.querySelectorAll('*')) {
      for (const attr of el.getAttributeNames()) if (/^on/i.test(attr)) found.push(`${el.tagName} ${attr}`);
    }
    for (const img of document.querySelectorAll('img')) if (img.getAttribute('src') === 'x') found.push('img src=x');
    for (const el of document.querySelectorAll('svg, b')) found.push(el.tagName);
    // The show's data may hold the texts, as data (JSON) only.
    for (const s of document.querySelectorAll('script')) {
      if (!/alert\(/.test(s.textContent)) continue;
      let data = s.type === 'application/json';
      try {
        if (data) JSON.parse(s.textContent);
      } catch {
        data = false;
      }
      if (!data) found.push(`script ${s.type || 'text/javascript'} holding alert(`);
    }
    return found;
  });
}

// The centre of the visible button whose text is `text`, or null.
function buttonCentre(page, text) {
  return page.evaluate(t => {
    for (const b of document.querySelectorAll('button')) {
      if (b.textContent.trim() !== t) continue;
      if (!b.checkVisibility({ opacityProperty: true, visibilityProperty: true })) continue;
      const r = b.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }
    return null;
  }, text);
}

// A real click on the visible button `text`, the pointer moved there first
// as a hand would. False when no such button is visible.
async function clickButton(page, text) {
  const at = await buttonCentre(page, text);
  if (!at) return false;
  await page.mouse.move(at.x, at.y, { steps: 2 });
  await page.mouse.click(at.x, at.y);
  return true;
}

// The times each frame of the plan and the final page appeared, from the
// recorder's changes after `from`: a frame appears when its background
// picture (a page frame without one: its video) becomes visible, in the
// plan's order.
function appearances(rec, plan, from) {
  const ons = rec.changes.filter(c => c.on && c.t >= from);
  const keyOf = f => (f.background ? `img ${f.background}` : f.video ? `video ${f.video}` : null);
  const result = [];
  let after = from;
  for (const f of plan.frames) {
    const key = keyOf(f);
    const change = key ? ons.find(c => c.key === key && c.t >= after) : null;
    result.push(change ? { t: change.t, rect: change.rect } : null);
    if (change) after = change.t;
  }
  const final = ons.find(c => c.key === 'final' && c.t >= after);
  return { frames: result, final: final ? { t: final.t, rect: final.rect } : null };
}

// The rect of the first `on` change of `key` in [from, to).
function shownRect(rec, key, from, to) {
  const c = rec.changes.find(x => x.on && x.key === key && x.t >= from - 1 && x.t < to);
  return c ? c.rect : null;
}

const fmt = n => (n === null || n === undefined ? '-' : String(Math.round(n)));

// Lateness of each frame against T1 + its start, as a table; returns the
// latenesses (null for a frame that never appeared).
function latenessTable(label, plan, seen) {
  const t1 = seen.frames[0] ? seen.frames[0].t : null;
  const rows = [];
  const late = [];
  plan.frames.forEach((f, i) => {
    const s = seen.frames[i];
    const at = s && t1 !== null ? s.t - t1 : null;
    const l = at === null ? null : at - f.start;
    late.push(l);
    rows.push([`frame ${f.number}`, f.start, fmt(at), fmt(l)]);
  });
  const finalAt = seen.final && t1 !== null ? seen.final.t - t1 : null;
  const finalLate = finalAt === null ? null : finalAt - plan.finalMs;
  rows.push(['final page', plan.finalMs, fmt(finalAt), fmt(finalLate)]);
  console.log(`${label}: lateness (ms after T1, frame 1's appearance)`);
  console.log('  what           planned  shown   late');
  for (const r of rows) console.log(`  ${r[0].padEnd(14)} ${String(r[1]).padStart(7)} ${String(r[2]).padStart(6)} ${String(r[3]).padStart(6)}`);
  return { late, finalLate };
}

// Worst and median of the known numbers.
function worstAndMedian(values) {
  const v = values.filter(x => x !== null).sort((a, b) => a - b);
  if (!v.length) return { worst: null, median: null };
  return { worst: Math.max(...v.map(Math.abs)), median: v[Math.floor(v.length / 2)] };
}

// ---- colours ---------------------------------------------------------------

// Raw RGB pixels (width x height x 3) of an image file or buffer, decoded and
// optionally scaled by ffmpeg.
function rgbOf(input, scale) {
  const args = ['-nostdin', '-v', 'error', '-i', Buffer.isBuffer(input) ? 'pipe:0' : input];
  if (scale) args.push('-vf', `scale=${scale.width}:${scale.height}`);
  args.push('-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24', 'pipe:1');
  return execFileSync('ffmpeg', args, {
    input: Buffer.isBuffer(input) ? input : undefined,
    maxBuffer: 1 << 28,
  });
}

function patchMean(rgb, width, x, y, w, h) {
  const sum = [0, 0, 0];
  for (let j = y; j < y + h; j++) {
    for (let i = x; i < x + w; i++) {
      const o = (j * width + i) * 3;
      sum[0] += rgb[o];
      sum[1] += rgb[o + 1];
      sum[2] += rgb[o + 2];
    }
  }
  return sum.map(s => s / (w * h));
}

const overlaps = (a, b) =>
  a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;

// Compares the mean colour of a patch of the shown background picture on a
// screenshot with the same patch of the picture file scaled to the shown
// size. `rect` is the picture's place; patches under anything else visible
// (front picture, video, buttons, notices) are avoided. Returns
// { ok, detail }.
async function backgroundColour(page, file, rect, viewport) {
  const covers = await page.evaluate(() => {
    const out = [];
    const shown = el => el.checkVisibility({ opacityProperty: true, visibilityProperty: true });
    for (const el of document.querySelectorAll('button, video, [role="status"], iframe, img')) {
      if (!shown(el)) continue;
      const r = el.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) out.push({ tag: el.tagName, left: r.left, top: r.top, width: r.width, height: r.height });
    }
    return out;
  });
  const size = 48;
  const fractions = [[0.12, 0.85], [0.88, 0.85], [0.88, 0.12], [0.5, 0.93], [0.12, 0.12], [0.5, 0.07]];
  // Everything but the picture itself and larger pictures beneath it.
  const others = covers.filter(c => !samePlace(c, rect) && !(c.tag === 'IMG' && c.width * c.height >= rect.width * rect.height));
  let patch = null;
  for (const [fx, fy] of fractions) {
    const p = {
      left: Math.round(rect.left + fx * rect.width - size / 2),
      top: Math.round(rect.top + fy * rect.height - size / 2),
      width: size,
      height: size,
    };
    if (p.left < 0 || p.top < 0 || p.left + size > viewport.width || p.top + size > viewport.height) continue;
    if (others.some(c => overlaps(c, p))) continue;
    patch = p;
    break;
  }
  if (!patch) return { ok: false, detail: 'no patch of the background is free of other things' };
  const shot = Buffer.from(await page.screenshot({ type: 'png' }));
  const screen = rgbOf(shot);
  if (screen.length !== viewport.width * viewport.height * 3) {
    return { ok: false, detail: `screenshot of ${screen.length / 3} pixels, not ${viewport.width}x${viewport.height}` };
  }
  const w = Math.round(rect.width);
  const h = Math.round(rect.height);
  const picture = rgbOf(file, { width: w, height: h });
  const seen = patchMean(screen, viewport.width, patch.left, patch.top, size, size);
  const want = patchMean(picture, w, patch.left - Math.round(rect.left), patch.top - Math.round(rect.top), size, size);
  const diff = Math.max(...seen.map((v, i) => Math.abs(v - want[i])));
  return {
    ok: diff <= 12,
    detail: `patch ${patch.left},${patch.top}: screen rgb(${seen.map(fmt)}) file rgb(${want.map(fmt)}), ${fmt(diff)} apart`,
  };
}

// Equal places, each edge within 1 px.
function samePlace(seen, want) {
  if (!seen || !want) return false;
  return ['left', 'top', 'width', 'height'].every(k => Math.abs(seen[k] - want[k]) <= 1);
}
const placeText = r => (r ? `${fmt(r.left)},${fmt(r.top)} ${fmt(r.width)}x${fmt(r.height)}` : 'none');

module.exports = {
  SKIPPED,
  parseArgs,
  storyOf,
  runTest,
  Checks,
  sleep,
  sleepUntil,
  preparePage,
  record,
  pageNow,
  titleCard,
  injectedElements,
  clickButton,
  buttonCentre,
  appearances,
  shownRect,
  latenessTable,
  worstAndMedian,
  backgroundColour,
  samePlace,
  placeText,
  fmt,
};
