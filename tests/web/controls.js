'use strict';
// The four buttons and their keys, as the disc player has them, in one
// browser on one window size:
//
//   node controls.js --browser chromium|firefox --discs DIGITAL_STORIES
//        --plan PRINT_SHOW_PLAN --story TITLE [--sizes 1920x1080]
//
// ">" and Right/PageDown show the next frame at the next one-second tick;
// "<" and Left/PageUp the frame before; "||" and Space pause (the frame stays
// past its time) and resume (the next tick moves on); "S" and Esc show the
// final page at once; "Close Lorvane Player" there shows the title card
// again. Every frame of the story must have a distinct background picture.
const fs = require('node:fs');
const { withBrowser } = require('./browsers');
const w = require('./webplay');

const TICK_MS = 1000;
const TOLERANCE_MS = 100;
const AT_ONCE_MS = 300;

w.runTest(async (args, checks) => {
  const story = w.storyOf(args);
  if (!checks.check(fs.existsSync(story.page), 'Prep CD wrote Play.html', story.page)) return;
  const size = args.sizes[0];
  const plan = story.plan(size.width, size.height);
  const frameOf = new Map(plan.frames.map(f => [`img ${f.background}`, f.number]));
  const length = n => plan.frames[n - 1].end - plan.frames[n - 1].start;
  checks.prefix = `${args.browser} ${size.width}x${size.height}: `;

  await withBrowser(args.browser, { ...size, timeoutMs: 150000 }, async ({ page, open }) => {
    const seen = await w.preparePage(page);
    await open(story.page);
    const rows = [];

    // The frames that appeared after page time t, in order.
    const framesAfter = async t => {
      const rec = await page.evaluate(() => ({ changes: window.__lv.changes }));
      return rec.changes.filter(c => c.on && c.t > t && frameOf.has(c.key)).map(c => ({ n: frameOf.get(c.key), t: c.t }));
    };
    const finalAfter = async t => {
      const rec = await page.evaluate(() => ({ changes: window.__lv.changes }));
      return rec.changes.find(c => c.on && c.t > t && c.key === 'final') || null;
    };
    // Waits (at most `within` ms) for the first frame to appear after t.
    const nextFrame = async (t, within) => {
      for (const end = Date.now() + within; Date.now() < end; await w.sleep(50)) {
        const after = await framesAfter(t);
        if (after.length) return after[0];
      }
      return null;
    };
    // Acts (a button's click or a key) and returns the page time it was done at.
    const act = async how => {
      const before = await w.pageNow(page);
      if (how.button) checks.check(await w.clickButton(page, how.button), `the button "${how.button}" is there to click`);
      else await page.keyboard.press(how.key);
      const rec = await w.record(page);
      const list = how.button ? rec.clicks.filter(c => c.text === how.button) : rec.keys.filter(k => k.key === how.key);
      const last = list.filter(x => x.t >= before).pop();
      return last ? last.t : before;
    };
    const name = how => (how.button ? `"${how.button}"` : how.key === ' ' ? 'Space' : how.key);

    checks.check(await w.clickButton(page, 'Play'), 'a click on "Play"');
    let shown = await nextFrame(0, 10000);
    if (!checks.check(shown && shown.n === 1, 'frame 1 shows after "Play"')) return;

    // Skips: each done half way between two ticks; the frame they ask for
    // comes on the next tick.
    const skips = [
      [{ button: '>' }, +1],
      [{ key: 'ArrowRight' }, +1],
      [{ button: '<' }, -1],
      [{ key: 'ArrowLeft' }, -1],
      [{ key: 'PageDown' }, +1],
      [{ key: 'PageUp' }, -1],
    ];
    for (const [how, step] of skips) {
      await w.sleepUntil(page, shown.t + 1500);
      const at = await act(how);
      const want = Math.max(shown.n + step, 1);
      const due = shown.t + Math.ceil((at - shown.t) / TICK_MS) * TICK_MS;
      const next = await nextFrame(shown.t, 3000);
      const late = next ? next.t - due : null;
      rows.push([name(how), `frame ${shown.n}`, next ? `frame ${next.n}` : 'none', w.fmt(late)]);
      checks.check(next && next.n === want && Math.abs(late) <= TOLERANCE_MS,
        `${name(how)} on frame ${shown.n} shows frame ${want} at the next tick`,
        next ? `frame ${next.n}, ${w.fmt(late)} ms from the tick` : 'no frame came');
      if (!next) return;
      shown = next;
    }

    // Pause and resume: the frame stays past its time; after the resume the
    // next tick shows the next frame.
    for (const how of [{ button: '||' }, { key: ' ' }]) {
      await w.sleepUntil(page, shown.t + 500);
      await act(how);
      await w.sleepUntil(page, shown.t + length(shown.n) + 1500);
      const stayed = await framesAfter(shown.t);
      checks.check(stayed.length === 0, `${name(how)} keeps frame ${shown.n} past its ${length(shown.n)} ms`,
        stayed.length ? `frame ${stayed[0].n} came ${w.fmt(stayed[0].t - shown.t)} ms after it` : '');
      const resumed = await act(how);
      const next = await nextFrame(resumed, 3000);
      const late = next ? next.t - (resumed + TICK_MS) : null;
      rows.push([`${name(how)} twice`, `frame ${shown.n}`, next ? `frame ${next.n}` : 'none', w.fmt(late)]);
      checks.check(next && next.n === shown.n + 1 && Math.abs(late) <= TOLERANCE_MS,
        `after ${name(how)} again, frame ${shown.n + 1} shows one tick later`,
        next ? `frame ${next.n}, ${w.fmt(late)} ms from the tick` : 'no frame came');
      if (!next) return;
      shown = next;
    }

    // "S" and Esc: the final page at once; "Close Lorvane Player" there
    // shows the title card again, and it plays again.
    for (const how of [{ button: 'S' }, { key: 'Escape' }]) {
      await w.sleepUntil(page, shown.t + 500);
      const at = await act(how);
      let final = null;
      for (const end = Date.now() + 3000; !final && Date.now() < end; await w.sleep(50)) final = await finalAfter(at);
      rows.push([name(how), `frame ${shown.n}`, final ? 'final page' : 'none', final ? w.fmt(final.t - at) : '-']);
      checks.check(final && final.t - at <= AT_ONCE_MS, `${name(how)} shows the final page at once`,
        final ? `${w.fmt(final.t - at)} ms` : 'no final page');
      const more = await framesAfter(at);
      checks.check(more.length === 0, `no frame shows after ${name(how)}`);
      checks.check(await w.clickButton(page, 'Close Lorvane Player'), 'the final page has "Close Lorvane Player"');
      await w.sleep(500);
      const card = await w.titleCard(page);
      checks.check(card.headings.length === 1 && card.headings[0] === story.title && card.buttons.length === 1 &&
        card.buttons[0] === 'Play', '"Close Lorvane Player" shows the title card again', JSON.stringify(card));
      if (how.key) break;
      const clicked = await w.pageNow(page);
      checks.check(await w.clickButton(page, 'Play'), 'a click on "Play" again');
      shown = await nextFrame(clicked, 10000);
      if (!checks.check(shown && shown.n === 1, 'frame 1 shows after "Play" again')) return;
    }

    console.log(`${args.browser} ${size.width}x${size.height}: buttons and keys (late: ms from the tick due, or from the press for the final page)`);
    console.log('  what            on         shown        late');
    for (const r of rows) console.log(`  ${r[0].padEnd(15)} ${r[1].padEnd(10)} ${r[2].padEnd(12)} ${String(r[3]).padStart(5)}`);
    const rec = await w.record(page);
    const dialogs = [...seen.dialogs, ...rec.dialogs];
    checks.check(dialogs.length === 0, 'no dialog opened', dialogs.join('; '));
    checks.check(seen.errors.length === 0 && rec.errors.length === 0, 'no script error in the page',
      [...seen.errors, ...rec.errors].join('; '));
  });
});
