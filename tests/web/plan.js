'use strict';
// A story's show plan, printed by print_show_plan from the story file, read
// back into plain objects: the times and places the page is held to.
const { execFileSync } = require('node:child_process');

function rect(text) {
  const m = /^(-?\d+),(-?\d+) (\d+)x(\d+)$/.exec(text);
  if (!m) throw new Error(`not a place: ${text}`);
  return { left: +m[1], top: +m[2], width: +m[3], height: +m[4] };
}

const RECT = '(-?\\d+,-?\\d+ \\d+x\\d+)';
const FRAME = new RegExp(`^frame (\\d+) kind (-?\\d+) (-?\\d+)-(-?\\d+) ms (.*)$`);
const DRAWN = new RegExp(`^background "(.*?)" at ${RECT}(?: front "(.*)" at ${RECT})?$`);
const PAGE = new RegExp(`^page at ${RECT}( centred)?(?: background (?:"(.*?)"|-) (?:flash|video (?:"(.*)"|-)) at ${RECT})?$`);
const SOUND = /^(?:track|sound of frame (\d+)) (?:"(.*)"|-) from (-?\d+) ms(?: cut at (-?\d+) ms)?$/;
const FINAL = new RegExp(`^final page (-?\\d+) ms at ${RECT}$`);

function parsePlan(text) {
  const plan = { frames: [], sounds: [], finalMs: null, finalPage: null, screen: null };
  for (const line of text.split('\n')) {
    if (!line) continue;
    let m;
    if ((m = /^screen (\d+)x(\d+) /.exec(line))) {
      plan.screen = { width: +m[1], height: +m[2] };
    } else if ((m = FRAME.exec(line))) {
      const frame = { number: +m[1], kind: +m[2], start: +m[3], end: +m[4], drawn: false };
      const rest = m[5];
      let d;
      if ((d = DRAWN.exec(rest))) {
        Object.assign(frame, { drawn: true, background: d[1], backgroundAt: rect(d[2]) });
        if (d[3] !== undefined) Object.assign(frame, { front: d[3], frontAt: rect(d[4]) });
      } else if ((d = PAGE.exec(rest))) {
        Object.assign(frame, { view: rect(d[1]), centred: !!d[2] });
        if (d[5]) Object.assign(frame, { background: d[3] || '', video: d[4] || '', videoAt: rect(d[5]) });
      } else {
        throw new Error(`unread plan line: ${line}`);
      }
      plan.frames.push(frame);
    } else if ((m = SOUND.exec(line))) {
      plan.sounds.push({
        frame: m[1] ? +m[1] : 0,
        file: m[2] || '',
        start: +m[3],
        cut: m[4] !== undefined ? +m[4] : null,
      });
    } else if ((m = FINAL.exec(line))) {
      plan.finalMs = +m[1];
      plan.finalPage = rect(m[2]);
    } else {
      throw new Error(`unread plan line: ${line}`);
    }
  }
  return plan;
}

// The plan of the story file at `storyFile` on a width x height screen.
function showPlan(tool, storyFile, width, height) {
  const text = execFileSync(tool, [storyFile, String(width), String(height)], { encoding: 'utf8' });
  return { text, ...parsePlan(text) };
}

module.exports = { parsePlan, showPlan };
