'use strict';
// Starts Debian's Chromium or Firefox ESR headless with a window of a given
// size, a fresh profile and a sound server of its own, hands a page to a
// test, and always ends every process of that browser (and its sound server)
// afterwards, even when the test fails or hangs.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const EXECUTABLES = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/bin/firefox-esr',
};

const BROWSER_NAMES = Object.keys(EXECUTABLES);

// The browsers whose binary is installed; the others are listed in `missing`.
function availableBrowsers(names = BROWSER_NAMES) {
  const present = [];
  const missing = [];
  for (const name of names) {
    (fs.existsSync(EXECUTABLES[name]) ? present : missing).push(name);
  }
  return { present, missing };
}

// The ids of `pid` and of all processes below it, read from /proc.
function processTree(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // ended meanwhile
    }
    // The command name is in parentheses and may hold spaces: read after it.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  const tree = [];
  const todo = [pid];
  while (todo.length) {
    const p = todo.pop();
    tree.push(p);
    todo.push(...(children.get(p) || []));
  }
  return tree.filter(p => fs.existsSync(`/proc/${p}`));
}

// Memory in bytes of `pid` and all processes below it: `rss` adds up each
// process's resident set, so libraries shared between them count once per
// process; `pss` shares every page out between the processes using it, so
// it is the memory the browser really holds. `cache` is the part of it that
// Chromium's renderers hold as shared memory: the decoded pictures it keeps
// as discardable memory, which it caps at 512 MB on a desktop whatever the
// page does and gives back to the system under memory pressure.
function processTreeMemory(pid) {
  let rss = 0;
  let pss = 0;
  let cache = 0;
  const kb = (text, key) => {
    const m = new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(text);
    return m ? Number(m[1]) * 1024 : 0;
  };
  for (const p of processTree(pid)) {
    try {
      rss += kb(fs.readFileSync(`/proc/${p}/status`, 'utf8'), 'VmRSS');
      const rollup = fs.readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      pss += kb(rollup, 'Pss');
      if (/--type=renderer/.test(fs.readFileSync(`/proc/${p}/cmdline`, 'utf8'))) cache += kb(rollup, 'Pss_Shmem');
    } catch {
      // ended meanwhile
    }
  }
  return { rss, pss, cache };
}

function killTree(pids) {
  for (const p of pids) {
    try {
      process.kill(p, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}

const PULSEAUDIO = '/usr/bin/pulseaudio';

// A sound server of the browser's own, playing into a null sink in real
// time, as a desktop's would play into its speakers: without one, Firefox
// stops every sound with an error after its first second. Returns the
// environment that sends a browser's sound there and stop(); without
// pulseaudio installed, the browser gets none.
async function startSoundServer() {
  if (!fs.existsSync(PULSEAUDIO)) return { env: {}, stop: () => {} };
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lorvane-web-sound-'));
  const socket = path.join(dir, 'native');
  const server = spawn(
    PULSEAUDIO,
    [
      '-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--log-level=error',
      '-L', 'module-null-sink sink_name=silent',
      '-L', `module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
    ],
    { env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir }, stdio: 'ignore' },
  );
  const stop = () => {
    try {
      server.kill('SIGKILL');
    } catch {
      // already gone
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  for (let waited = 0; !fs.existsSync(socket); waited += 50) {
    if (waited > 10000 || server.exitCode !== null) {
      stop();
      throw new Error('the sound server did not start');
    }
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return { env: { PULSE_SERVER: `unix:${socket}` }, stop };
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function launchOptions(name, width, height, profile, soundEnv) {
  if (name === 'chromium') {
    return {
      env: { ...process.env, ...soundEnv },
      browser: 'chrome',
      executablePath: EXECUTABLES.chromium,
      ignoreDefaultArgs: true,
      pipe: true,
      defaultViewport: { width, height },
      args: [
        '--headless=new',
        '--no-sandbox',
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--disable-quic',
        `--user-data-dir=${profile}`,
        `--window-size=${width},${height}`,
        `--screen-info={0,0 ${width}x${height}}`,
        'about:blank',
      ],
    };
  }
  return {
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: EXECUTABLES.firefox,
    headless: true,
    userDataDir: profile,
    defaultViewport: { width, height },
    args: [`--width=${width}`, `--height=${height}`],
    env: { ...process.env, ...soundEnv, MOZ_HEADLESS_WIDTH: String(width), MOZ_HEADLESS_HEIGHT: String(height) },
  };
}

// Runs `test({ browser, page, pid, name, width, height, open })` in browser
// `name` ('chromium' or 'firefox') with a viewport of width x height.
// `open(file)` loads a local file as a file:// URL. The whole run, start and
// close included, is bounded by `timeoutMs`; the browser's processes and its
// profile are gone when this returns or throws.
async function withBrowser(name, { width, height, timeoutMs = 120000 }, test) {
  if (!EXECUTABLES[name]) throw new Error(`unknown browser ${name}`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `lorvane-web-${name}-`));
  let browser = null;
  let pid = null;
  let known = [];
  let sound = null;
  const run = async () => {
    sound = await startSoundServer();
    browser = await puppeteer.launch({
      ...launchOptions(name, width, height, profile, sound.env),
      timeout: 60000,
      protocolTimeout: 60000,
      handleSIGINT: true,
      handleSIGTERM: true,
      handleSIGHUP: true,
    });
    pid = browser.process() ? browser.process().pid : null;
    const pages = await browser.pages();
    const page = pages.length ? pages[0] : await browser.newPage();
    await page.setViewport({ width, height });
    const open = file =>
      page.goto(pathToFileURL(path.resolve(file)).href, { waitUntil: 'load', timeout: 30000 });
    return test({ browser, page, pid, name, width, height, open });
  };
  try {
    return await withTimeout(run(), timeoutMs, `${name} test at ${width}x${height}`);
  } finally {
    if (pid) known = processTree(pid);
    if (browser) {
      await withTimeout(browser.close(), 15000, `closing ${name}`).catch(() => {});
    }
    // Whatever survived the close (or a close that never came) is ended here.
    if (pid) killTree([...known, ...processTree(pid)]);
    if (sound) sound.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

module.exports = {
  BROWSER_NAMES,
  EXECUTABLES,
  availableBrowsers,
  processTree,
  processTreeMemory,
  withBrowser,
  withTimeout,
};
