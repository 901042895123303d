// The browser build on a phone: serves build/web/ on 127.0.0.1 as a host should (each file's
// precompressed form with its Content-Encoding), opens it in headless Chromium with phone
// viewports and touch emulation, driven over the DevTools protocol on a pipe (no packages beyond
// node), and plays by dispatched touches.
//
//   node phone.js PAGE_DIR OUT_DIR
//
// Checks, in order:
// - the first visit on a phone's slow link (Lighthouse's mobile profile: 150 ms, 1.6 Mbps down,
//   4x slower CPU) shows a progress bar that fills and reaches the first frame within
//   FIRST_FRAME_BOUND_S; the later chapters' packages then arrive in the background, each
//   fetched once; the repeat visit, served by the service worker, starts within
//   REPEAT_BOUND_S;
// - the page has no installability errors (manifest, icons, service worker);
// - Web Audio is suspended until the first tap and running after it, through the game's
//   AudioWorklet; Play on the title, then Level 1 solved by touch (its demo's taps, aimed
//   through the level's traced frame): balls collide, every note starts on the sample frame of
//   its collision, the totem reaches stage 3, and the taps vibrate (navigator.vibrate);
// - main-thread stalls of 60 ms leave the worklet never short of sound (it counts underruns),
//   and one longer than its lead is counted and logged;
// - at 320x568, 390x844, 844x390 and 1024x1366: on the title and on every page of the pause
//   menu (and the credits) every control, as it traces its rectangle, is at least 44 CSS px in
//   its smaller side and every text, as it traces its size, at least 12; every piece's cell is at
//   least 44 CSS px (or the largest the screen allows across the board) and the next-level and
//   pause controls at least 44; the canvas draws at its CSS size times the device's pixel ratio,
//   also when only the ratio changes; every tap on a control aims at its traced rectangle;
//   turning the phone keeps the board, the totem and the controls on screen;
// - with safe-area insets (Emulation.setSafeAreaInsetsOverride) the board, the pieces and every
//   control of the level and the pause menu stay inside them;
// - hiding the page (its window minimised) suspends the audio, holds the DSP clock and opens the
//   pause menu, which offers vibration; showing it resumes the audio, the clock going on from
//   where it stood;
// - progress and a renamed save survive a reload; with the network off the page reloads from
//   the service worker and Level 1 plays;
// - a fresh browser whose progress is at Level 6 (the second chapter) taps Play while that
//   chapter's package is held back by the server: the loading stage waits and says so, a failed
//   download is tried again, and once the package arrives Level 6 loads by itself and is solved.
// - a shipped level's code in the address (#level=CODE) opens that level, which plays by touch,
//   and Export at its end films it in the page: a non-empty WebM Blob (where MediaRecorder is).
// - asked for it (?audio=scriptprocessor), the sound takes SDL's ScriptProcessorNode instead
//   (the fallback where there is no AudioWorklet); what five 60 ms stalls make there is printed.
// Screenshots go to OUT_DIR.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node phone.js PAGE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// A phone in portrait: 390 x 844 CSS pixels at twice the density.
const VIEW = { width: 390, height: 844, scale: 2 };
const STEP_TIMEOUT_MS = Number(process.env.RONDO_WEB_STEP_MS || 120000);
// Lighthouse's mobile profile: 150 ms round trips, 1.6 Mbps down, 750 kbps up, a CPU 4x slower.
const MOBILE = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const FAST = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
// The first frame on the mobile profile: the first download's bytes alone take about 8 s at
// 1.6 Mbps (see docs/web.md); the bound leaves a margin for a busy machine and catches a page
// that downloads more before its first frame (a later chapter, or anything served uncompressed).
const FIRST_FRAME_BOUND_S = 14;
// The repeat visit, from the service worker's cache: 0.6-0.9 s here, the goal 1 s; the best of
// three reloads, with a margin for a busy CI machine (a page that downloads again is 10 s).
const REPEAT_BOUND_S = 1.5;
const THUMB = 44;

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// ---- a static server for the page, on a free port of 127.0.0.1 -------------------------------
// As scripts/web-serve.py serves it: FILE.br or FILE.gz when the browser takes that encoding.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
                '.webmanifest': 'application/manifest+json' };
// `requests` counts each file's requests; a file in `held` is answered once `release(file)` is
// called; one in `failing` is answered 503 (a failed download) until it is taken out.
const served = { encodings: {}, requests: {}, held: new Map(), failing: new Set() };
served.hold = (file) => { let release; const p = new Promise((r) => { release = r; }); served.held.set(file, { p, release }); };
served.release = (file) => { const h = served.held.get(file); served.held.delete(file); if (h) h.release(); };
function startServer() {
  const root = path.resolve(pageDir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.resolve(root, '.' + decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const accepted = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = '';
    for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (accepted.includes(name) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        encoding = name;
        break;
      }
    }
    const name = path.basename(file);
    served.encodings[name] = encoding || 'identity';
    served.requests[name] = (served.requests[name] || 0) + 1;
    // As web-serve.py: an ETag, so that a revalidation costs a round trip, not the file.
    const stat = fs.statSync(body);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const answer = () => {
      if (served.failing.has(name)) {
        res.writeHead(503, { 'Cache-Control': 'no-store' });
        res.end();
        return;
      }
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding', 'ETag': etag };
      if (encoding) headers['Content-Encoding'] = encoding;
      if (req.headers['if-none-match'] === etag) {
        res.writeHead(304, headers);
        res.end();
        return;
      }
      headers['Content-Length'] = stat.size;
      res.writeHead(200, headers);
      fs.createReadStream(body).pipe(res);
    };
    const held = served.held.get(name);
    if (held) held.p.then(answer);
    else answer();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the DevTools protocol over --remote-debugging-pipe ---------------------------------------
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rondo-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--enable-unsafe-swiftshader', '--user-data-dir=' + this.profile,
                  '--remote-debugging-pipe', 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    this.proc = spawn(process.env.CHROMIUM || '/usr/bin/chromium', args,
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => this.proc.on('exit', resolve));
  }
  dispatch(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject, method } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(method + ': ' + message.error.message));
      else resolve(message.result);
      return;
    }
    for (const l of this.listeners) l(message);
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }
  async close() {
    try {
      await Promise.race([this.send('Browser.close'), sleep(3000)]);
    } catch (e) { /* already gone */ }
    await Promise.race([this.exited, sleep(3000)]);
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value !== undefined ? String(a.value) : a.description || '').join(' '));
      if (m.method === 'Runtime.exceptionThrown')
        this.console.push('exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    });
  }
  send(method, params) { return this.browser.send(method, params, this.sessionId); }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('page: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
  async waitFor(expression, what, timeoutMs = STEP_TIMEOUT_MS) {
    const start = Date.now();
    for (;;) {
      const v = await this.eval(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() - start > timeoutMs) fail('timed out waiting for ' + what + '\n' + this.console.slice(-20).join('\n'));
      await sleep(100);
    }
  }
  async tap(x, y) {
    const point = { x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 };
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await sleep(60);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  async screenshot(file) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(r.data, 'base64');
    fs.writeFileSync(file, png);
    return png;
  }
  async traceEvents() {
    const text = await this.eval('Module.readTrace()');
    return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
  }
}

// ---- PNG: just enough decoding to count pixels (8-bit RGB or RGBA, no interlace) -------------
function decodePng(png) {
  let pos = 8;
  let width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('ascii', pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) fail('unexpected PNG format');
      channels = data[9] === 6 ? 4 : data[9] === 2 ? 3 : fail('unexpected PNG colour type ' + data[9]);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Pixels of the balls' warm colours (red and orange balls and their trails); the level's board
// and blocks are blue-grey.
// `away` is a screen circle (CSS pixels) left out: the tapped emitter glows and sparkles.
function warmPixels(png, away, view = VIEW) {
  const { width, height, channels, pixels } = decodePng(png);
  const scale = width / view.width;
  let n = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const dx = x / scale - away.x, dy = y / scale - away.y;
      if (dx * dx + dy * dy < away.r * away.r) continue;
      const i = (y * width + x) * channels;
      const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      if (r > 180 && b < 110 && r - g > 60) n++;
    }
  }
  return n;
}

// ---- the level's frame, from the trace --------------------------------------------------------
// The last frame the game traced for `scene` (with its pieces), in CSS pixels.
function lastFrame(events, scene) {
  let at = -1;
  for (let i = 0; i < events.length; ++i)
    if (events[i].kind === 'frame' && events[i].scene === scene) at = i;
  if (at < 0) return null;
  const f = events[at];
  const k = 1 / f.pixelsPerPoint;
  const css = (r) => r.map((v) => v * k);
  const pieces = [];
  for (let i = at + 1; i < events.length && events[i].kind !== 'frame'; ++i)
    if (events[i].kind === 'piece') pieces.push({ name: events[i].name, rect: css(events[i].rect) });
  const width = f.screen[0] * k, height = f.screen[1] * k;
  // The pause control as it last traced itself (every control does, where it comes to rest).
  const pause = events.filter((e) => e.kind === 'control' && e.name === 'Pause Button' && e.shown).pop();
  return { raw: f, width, height, stacked: f.stacked, cell: f.cell * k, board: css(f.board),
           next: css(f.next), corner: css(f.corner || [0, 0]), pause: pause ? css(pause.rect) : null, pieces,
           // World point -> CSS pixel through this frame's camera.
           toScreen: (p) => ({ x: width / 2 + (p[0] - f.centre[0]) * f.cell * k,
                               y: height / 2 - (p[1] - f.centre[1]) * f.cell * k }) };
}

const inside = (r, w, h) => r[0] >= -0.5 && r[1] >= -0.5 && r[0] + r[2] <= w + 0.5 && r[1] + r[3] <= h + 0.5;

// Taps the control called `name` at the centre of the rectangle it last traced (shown, at rest),
// waiting for it to trace one after the trace line `after` (an index into the trace).
async function tapControl(page, name, after = 0) {
  const test = `e.kind === 'control' && e.name === ${JSON.stringify(name)}`;
  await page.waitFor(`Module.readTrace().split('\\n').filter(l => l).slice(${after}).map(l => JSON.parse(l))` +
                     `.filter(e => ${test}).pop()?.shown === true`, `the control ${name}`, 20000);
  const rect = (await page.traceEvents()).filter((e) => e.kind === 'control' && e.name === name).pop().rect;
  const k = await page.eval(`(() => { const c = document.getElementById('canvas'); return c.getBoundingClientRect().width / c.width; })()`);
  await page.tap((rect[0] + rect[2] / 2) * k, (rect[1] + rect[3] / 2) * k);
  return rect.map((v) => v * k);
}
function readDemo(level) {
  return JSON.parse(fs.readFileSync(path.join(__dirname, '../../../content/demos', level + '.input.json')));
}

async function setView(page, view, landscape = view.width > view.height) {
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: view.width, height: view.height, deviceScaleFactor: view.scale, mobile: true,
    screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
}

async function openPage(browser, url, view, network) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = new Page(browser, sessionId);
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Network.enable');
  await setView(page, view);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Network.emulateNetworkConditions', network);
  await page.send('Emulation.setCPUThrottlingRate', { rate: network === MOBILE ? 4 : 1 });
  await page.send('Page.navigate', { url });
  return { page, targetId };
}

const traceHas = (test) => `Module.readTrace().split('\\n').filter(l => l).map(l => JSON.parse(l)).some(e => ${test})`;
const audioStats = () => 'Module.rondoAudioStats()';
// Holds the page's main thread for `ms`, as a long frame or a garbage collection would.
const stall = (page, ms) => page.eval(`(() => { const t = performance.now(); while (performance.now() - t < ${ms}); })()`);
// Stalls the main thread `times` times, a moment apart, and returns the underruns they made: the
// worklet's count and the lines the game logged.
async function underrunsOfStalls(page, ms, times) {
  const logged = () => page.console.filter((l) => /Audio: underrun/.test(l)).length;
  const before = await page.eval(audioStats()), linesBefore = logged();
  for (let i = 0; i < times; ++i) {
    await stall(page, ms);
    await sleep(400);
  }
  await sleep(500);
  const after = await page.eval(audioStats());
  return { counted: after.underruns - before.underruns, silent: after.silentFrames - before.silentFrames,
           logged: logged() - linesBefore };
}
const saveFiles = `Module.FS.readdir('/save').filter(f => f !== '.' && f !== '..').sort()`;
const progressFile = `Module.FS.analyzePath('/save/Progression.dat').exists ? Array.from(Module.FS.readFile('/save/Progression.dat')).join(',') : ''`;

// Waits for the game's first frame while watching the progress bar: whether it was seen drawn,
// and the largest part of the download it showed.
async function watchStart(page, what) {
  let shown = false, fraction = 0;
  const start = Date.now();
  for (;;) {
    const s = await page.eval(`(() => { if (window.rondoBeforeReload) return {};
      const p = document.getElementById('progress');
      const bar = p && p.firstChild; const r = bar && bar.getBoundingClientRect();
      return { started: !!(window.rondoTimes && window.rondoTimes.gameStarted),
               visible: !!p && getComputedStyle(p).display !== 'none' && p.getBoundingClientRect().width > 0,
               fraction: window.rondoTimes ? window.rondoTimes.progress || 0 : 0,
               drawn: r ? r.width : 0 }; })()`).catch(() => ({}));
    if (s.visible && s.drawn > 0) shown = true;
    fraction = Math.max(fraction, s.fraction || 0);
    if (s.started) break;
    if (Date.now() - start > STEP_TIMEOUT_MS) fail('timed out waiting for ' + what + '\n' + page.console.slice(-20).join('\n'));
    await sleep(50);
  }
  const times = await page.eval('window.rondoTimes');
  return { shown, fraction, firstFrame: times.gameStarted / 1000, times };
}

// Taps Play on the title and waits until Level 1 has arrived and framed itself.
async function playFromTitle(page) {
  await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Title'`), 'the title');
  await tapControl(page, 'Play');
  await page.waitFor("Module.audioState() === 'running'", 'Web Audio to run after the first tap', 10000);
  await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Level1'`), 'Level1 after Play');
  await sleep(3000);  // the camera slides in
  const frame = lastFrame(await page.traceEvents(), 'Level1');
  if (!frame) fail('Level1 traced no frame');
  return frame;
}

// Plays the level's demo by touch, aimed through the frame; returns the trace once the totem
// reached stage 3 (or fails).
async function solveLevel(page, frame, level = 'Level1') {
  const demo = readDemo(level);
  let last = 0;
  for (const tap of demo) {
    await sleep(Math.max(0, tap.time - last) * 1000);
    last = tap.time;
    const p = frame.toScreen(tap.world);
    await page.tap(p.x, p.y);
  }
  await page.waitFor(traceHas(`e.kind === 'totem' && e.stage === 3`), 'the totem to reach stage 3', 60000);
  return page.traceEvents();
}

// Every note of a collision started on the sample frame of the collision's clock.
function notesOnTheirFrames(events) {
  const voices = events.filter((e) => e.kind === 'voice');
  const rate = voices.filter((v) => v.dsp > 0).map((v) => Math.round(v.frame / v.dsp / 100) * 100)[0] || 48000;
  // Notes scheduled ahead of the last voice that sounded may not have started yet.
  const heard = Math.max(...voices.map((v) => v.dsp)) - 0.5;
  const collisions = events.filter((e) => e.kind === 'collision' && e.clock <= heard);
  let checked = 0;
  for (const c of collisions) {
    const sound = events.find((e) => e.kind === 'sound' && Math.abs(e.time - c.clock) < 1e-9 && /notes/.test(e.sound));
    if (!sound) continue;
    const voice = voices.find((v) => v.clip === sound.clip && v.source === sound.voice && Math.abs(v.dsp - sound.time) < 1e-6);
    if (!voice) fail(`the note of the collision at ${c.clock} (${sound.clip}) never sounded`);
    if (voice.frame !== Math.round(sound.time * rate))
      fail(`the note at ${sound.time} s started on sample ${voice.frame}, not ${Math.round(sound.time * rate)}`);
    checked++;
  }
  if (checked < 2) fail(`only ${checked} collision notes were found to check`);
  return { checked, rate };
}

// The sizes a thumb needs, in one viewport's frame.
function checkSizes(frame, label) {
  const { width: w, height: h } = frame;
  const cols = Math.round(frame.board[2] / frame.cell), rows = Math.round(frame.board[3] / frame.cell);
  const largest = Math.min(w / cols, h / (rows + 1.7));
  if (!inside(frame.board, w, h)) fail(`${label}: the board ${frame.board} is off screen`);
  if (!inside(frame.next, w, h)) fail(`${label}: the next-level control ${frame.next} is off screen`);
  if (Math.min(frame.next[2], frame.next[3]) < THUMB) fail(`${label}: the next-level control is ${frame.next[2]} px`);
  if (!frame.pause) fail(`${label}: the pause control traced no rectangle`);
  if (!inside(frame.pause, w, h)) fail(`${label}: the pause control ${frame.pause} is off screen`);
  if (Math.min(frame.pause[2], frame.pause[3]) < THUMB) fail(`${label}: the pause control is ${frame.pause[2]}x${frame.pause[3]} px`);
  let smallest = Infinity;
  for (const p of frame.pieces) {
    if (!inside(p.rect, w, h)) fail(`${label}: ${p.name} at ${p.rect} is off screen`);
    smallest = Math.min(smallest, p.rect[2], p.rect[3]);
  }
  if (!frame.pieces.length) fail(`${label}: no pieces traced`);
  if (smallest < Math.min(THUMB, 0.9 * largest)) fail(`${label}: a cell is ${smallest.toFixed(1)} px (the screen allows ${largest.toFixed(1)})`);
  return `${label}: cell ${smallest.toFixed(1)} px, next ${frame.next[2].toFixed(0)} px, pause ${frame.pause[2].toFixed(0)} px, ${frame.stacked ? 'stacked' : 'beside'}`;
}

// ---- the pages' controls and texts -------------------------------------------------------------
const SCREENS = [{ width: 320, height: 568, scale: 2 }, { width: 390, height: 844, scale: 3 },
                 { width: 844, height: 390, scale: 3 }, { width: 1024, height: 1366, scale: 2 }];
const TEXT_MIN = 12;

// Canvas pixels per CSS pixel (the device's pixel ratio the canvas is drawn at).
const canvasScale = (page) => page.eval(`(() => { const c = document.getElementById('canvas'); return c.width / c.getBoundingClientRect().width; })()`);
const traceLength = async (page) => (await page.traceEvents()).length;

// The controls that appeared (or moved) and the texts drawn since trace line `from`, in CSS
// pixels: each control at least a thumb's 44 px in its smaller side and inside `area` (the
// screen, or its safe area), each text at least 12 px. Returns the smallest of each.
async function checkShown(page, label, from, area) {
  const k = await canvasScale(page);
  const events = (await page.traceEvents()).slice(from);
  const controls = new Map(), texts = new Map();
  for (const e of events) {
    if (e.kind === 'control') {
      if (e.shown) controls.set(e.name, e.rect.map((v) => v / k));
      else controls.delete(e.name);
    }
    if (e.kind === 'text') texts.set(`${e.name} "${e.text}"`, e.size / k);
  }
  if (!controls.size && !texts.size) fail(`${label}: nothing was shown`);
  let control = { size: Infinity }, text = { size: Infinity };
  for (const [name, r] of controls) {
    const size = Math.min(r[2], r[3]);
    if (size < THUMB - 0.5) fail(`${label}: the control ${name} is ${r[2].toFixed(1)}x${r[3].toFixed(1)} px`);
    if (r[0] < area.left - 0.5 || r[1] < area.top - 0.5 || r[0] + r[2] > area.right + 0.5 || r[1] + r[3] > area.bottom + 0.5)
      fail(`${label}: the control ${name} at ${r.map((v) => v.toFixed(1))} is outside ${JSON.stringify(area)}`);
    if (size < control.size) control = { name, size };
  }
  for (const [name, size] of texts) {
    if (size < TEXT_MIN - 0.01) fail(`${label}: the text ${name} is ${size.toFixed(1)} px`);
    if (size < text.size) text = { name, size };
  }
  const smallest = (n, what, s) => n ? `${n} ${what}, smallest ${s.name} ${s.size.toFixed(1)} px` : `no ${what} anew`;
  return `${label}: ${smallest(controls.size, 'controls', control)}; ${smallest(texts.size, 'texts', text)}`;
}

const screenArea = (view, inset = {}) => ({ left: inset.left || 0, top: inset.top || 0,
                                            right: view.width - (inset.right || 0), bottom: view.height - (inset.bottom || 0) });

// Opens a page of the pause menu (tapping `open`), checks what it shows and closes it again
// (tapping `close`).
async function checkMenuPage(page, label, open, close, area) {
  const from = await traceLength(page);
  await tapControl(page, open);
  await sleep(900);  // the page comes to rest (its controls trace where they stop)
  const line = await checkShown(page, label, from, area);
  if (close) {
    await tapControl(page, close);
    await sleep(400);
  }
  return line;
}

// Every page of the pause menu at the screen as it is: the pause page, the level selection,
// audio timing, the language page and the quit question; then the menu is closed.
async function checkPauseMenu(page, label, area) {
  const lines = [await checkMenuPage(page, `${label} pause menu`, 'Pause Button', null, area)];
  lines.push(await checkMenuPage(page, `${label} level selection`, 'Levels', 'Back', area));
  lines.push(await checkMenuPage(page, `${label} audio timing`, 'Timing', 'Back', area));
  lines.push(await checkMenuPage(page, `${label} language`, 'Language', 'Back', area));
  lines.push(await checkMenuPage(page, `${label} quit question`, 'Quit', 'No', area));
  await tapControl(page, 'Resume');
  await page.waitFor(traceHas(`e.kind === 'menu' && e.state === 'closed'`), 'the menu to close', 5000);
  await sleep(500);
  return lines;
}

const traceSince = (from, test) =>
  `Module.readTrace().split('\\n').filter(l => l).slice(${from}).map(l => JSON.parse(l)).some(e => ${test})`;

// The credits from the pause menu (a detour: Level 1 starts again after it): their texts, then a
// tap and a tap on "Tap to continue" bring Level 1 back.
async function checkCredits(page, label, area) {
  await tapControl(page, 'Pause Button');
  const from = await traceLength(page);
  await tapControl(page, 'Credits');
  await page.waitFor(traceSince(from, `e.kind === 'scene' && e.name === 'Credits'`), 'the credits', 15000);
  await sleep(6000);  // the roll rises into view
  const line = await checkShown(page, `${label} credits`, from, area);
  await page.screenshot(path.join(outDir, `web-credits-${label}.png`));
  const back = await traceLength(page);
  const middle = { x: (area.left + area.right) / 2, y: (area.top + area.bottom) / 2 };
  await page.tap(middle.x, middle.y);
  await page.waitFor(traceSince(back, `e.kind === 'menu' && e.state === 'continue'`), 'Tap to continue on the credits', 10000);
  await sleep(300);
  await page.tap(middle.x, middle.y);
  await page.waitFor(traceSince(back, `e.kind === 'frame' && e.scene === 'Level1'`), 'Level 1 after the credits', 20000);
  await sleep(3000);  // the camera slides in
  return line;
}

// The canvas is drawn at its device pixel size: its drawing buffer is its CSS box times the
// device's pixel ratio.
async function checkPixelSize(page, view) {
  const c = await page.eval(`(() => { const c = document.getElementById('canvas'); const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, css: [r.width, r.height], ratio: devicePixelRatio }; })()`);
  if (c.ratio !== view.scale) fail(`the page's pixel ratio is ${c.ratio}, the device's ${view.scale}`);
  if (c.width !== Math.round(c.css[0] * view.scale) || c.height !== Math.round(c.css[1] * view.scale))
    fail(`the canvas draws ${c.width}x${c.height} pixels for a box of ${c.css} CSS px at ${view.scale}x`);
  return `${c.width}x${c.height} pixels`;
}

// Safe-area insets (a notch, rounded corners, a home bar), as the browser gives them to CSS
// env(safe-area-inset-*): the level frames itself inside them and every control of the level
// and of the pause menu stays out of them.
async function checkSafeArea(page, view, insets) {
  const label = `${view.width}x${view.height} inset ${JSON.stringify(insets)}`;
  await setView(page, view);
  await sleep(600);
  const frames = (await page.traceEvents()).filter((e) => e.kind === 'frame').length;
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
  const seen = await page.waitFor(`(() => { const s = window.rondoSafeArea();
    return s.top === ${insets.top || 0} && s.left === ${insets.left || 0} && s.bottom === ${insets.bottom || 0} && s.right === ${insets.right || 0} && s; })()`,
                                  `the page to see the insets ${JSON.stringify(insets)}`, 5000);
  await page.waitFor(`Module.readTrace().split('\\n').filter(l => l.includes('"kind":"frame"')).length > ${frames}`,
                     `a frame inside the insets at ${label}`, 10000);
  await sleep(900);
  const f = lastFrame(await page.traceEvents(), 'Level1');
  const area = screenArea(view, insets);
  const within = (r) => r[0] >= area.left - 0.5 && r[1] >= area.top - 0.5 && r[0] + r[2] <= area.right + 0.5 && r[1] + r[3] <= area.bottom + 0.5;
  for (const [what, r] of [['the board', f.board], ['the next-level control', f.next], ['the pause control', f.pause]])
    if (!r || !within(r)) fail(`${label}: ${what} at ${r} is outside the safe area ${JSON.stringify(area)}`);
  for (const piece of f.pieces) if (!within(piece.rect)) fail(`${label}: ${piece.name} is outside the safe area`);
  const lines = [`${label}: the page measured ${JSON.stringify(seen)}; board ${f.board.map((v) => v.toFixed(0))}, ` +
                 `pause ${f.pause.map((v) => v.toFixed(0))}, next ${f.next.map((v) => v.toFixed(0))} inside`];
  lines.push(...await checkPauseMenu(page, label, area));
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
  return lines;
}

// The later packages, as web-packages.py listed them.
function laterPackages() {
  return JSON.parse(fs.readFileSync(path.join(pageDir, 'rondo-packages.json'))).packages.slice(1).map((p) => p.file);
}

function checkFetchedOnce(files, when) {
  for (const f of files)
    if (served.requests[f] !== 1) fail(`${f} was requested ${served.requests[f] || 0} times ${when}`);
}

// A saved progress (the game's own file: a 4-byte little-endian length, then the UTF-16BE text of
// the Base64 of the UTF-16BE JSON) moved to `level`, unlocked.
function progressAt(bytes, level) {
  const utf16 = (text) => { const b = Buffer.from(text, 'utf16le'); b.swap16(); return b; };
  const text = (b) => Buffer.from(b).swap16().toString('utf16le');
  const saved = JSON.parse(text(Buffer.from(text(bytes.subarray(4)), 'base64')));
  saved.currentLevel = saved.levelUnlocked = level;
  const body = utf16(utf16(JSON.stringify(saved, null, 4)).toString('base64'));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(body.length);
  return Buffer.concat([length, body]);
}

// A fresh browser whose progress is at Level 6 taps Play while the second chapter's package is
// held back: the loading stage waits and says so, fails once and tries again, and plays Level 6
// once the package is let through.
async function laterChapter(url, progress) {
  const chapter = laterPackages()[0];
  const browser = new Browser();
  try {
    // Held from the start: the first page's background fetch of it waits too.
    served.hold(chapter);
    served.failing.add(chapter);
    const { page } = await openPage(browser, url, VIEW, FAST);
    await watchStart(page, 'the game to start in a fresh browser');
    const bytes = JSON.stringify(Array.from(progress));
    await page.eval(`(() => { for (const dir of ['/save', '/save/CloudStoreLocal']) {
      if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdir(dir);
      Module.FS.writeFile(dir + '/Progression.tmp', new Uint8Array(${bytes}));
      Module.FS.rename(dir + '/Progression.tmp', dir + '/Progression.dat'); } })()`);
    await sleep(1000);
    await page.eval('window.rondoBeforeReload = true');
    await page.send('Page.reload', {});
    await watchStart(page, 'the game to start with the progress at Level 6');
    await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Title'`), 'the title');
    await tapControl(page, 'Play');
    await page.waitFor(traceHas(`e.kind === 'content' && e.state === 'waiting'`), 'the load of Level 6 to wait for its package', 20000);
    await sleep(2500);  // the camera slides out to the loading stage
    await page.screenshot(path.join(outDir, 'web-phone-waiting.png'));
    served.release(chapter);
    await page.waitFor(traceHas(`e.kind === 'content' && e.state === 'failed'`), 'the held download to fail', 20000);
    await page.screenshot(path.join(outDir, 'web-phone-failed.png'));
    served.failing.delete(chapter);
    await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Level6'`), 'Level 6 once its package arrived', 60000);
    const events = await page.traceEvents();
    const states = events.filter((e) => e.kind === 'content').map((e) => `${e.package} ${e.state}`);
    const at = (test) => events.findIndex(test);
    if (at((e) => e.kind === 'scene' && e.name === 'Level6') < at((e) => e.kind === 'content' && e.state === 'arrived'))
      fail(`Level 6 loaded before its package arrived (${states.join(', ')})`);
    // What the loading stage said meanwhile (the notice traces its text).
    const notices = events.filter((e) => e.kind === 'download').map((e) => e.text);
    if (!notices.some((t) => /\d+ %/.test(t))) fail(`the loading stage showed no progress: ${JSON.stringify(notices)}`);
    if (!notices.some((t) => /fail/i.test(t))) fail(`the loading stage did not say the download failed: ${JSON.stringify(notices)}`);
    if (notices[notices.length - 1] !== '') fail('the loading notice stayed after the package arrived');
    await sleep(3000);  // the camera slides in
    const frame = lastFrame(await page.traceEvents(), 'Level6');
    if (!frame) fail('Level6 traced no frame');
    await solveLevel(page, frame, 'Level6');
    console.log(`later chapter: Play waited for ${chapter} (${states.join(', ')}; the stage said ${JSON.stringify([...new Set(notices)])}), ` +
                'then Level 6 loaded and was solved by touch');
  } finally {
    await browser.close();
  }
}

// A shipped level's share code, as tools/make_levels.py writes it.
function levelCode(level) {
  const tool = path.join(__dirname, '../../../tools/make_levels.py');
  const lines = require('child_process').execFileSync('python3', [tool, '--codes'], { encoding: 'utf8' }).split('\n');
  const line = lines.find((l) => l.startsWith(level + '\t'));
  if (!line) fail(`make_levels.py --codes gave no code for ${level}`);
  return line.split('\t')[1];
}

// A control's rectangle, as it last traced itself shown, in CSS pixels.
function controlRect(events, name, pixelsPerPoint) {
  const c = events.filter((e) => e.kind === 'control' && e.name === name && e.shown).pop();
  return c ? c.rect.map((v) => v / pixelsPerPoint) : null;
}

// A level opened from the address (#level=CODE) plays as a level, and Export films its solve in
// the page: a WebM Blob.
async function sharedLevelAndFilm(browser, url) {
  const code = levelCode('Level1');
  const { page, targetId } = await openPage(browser, `${url}#level=${code}`, VIEW, FAST);
  await watchStart(page, 'the game to start with #level=');
  await page.waitFor(traceHas(`e.kind === 'scene' && e.event === 'active' && e.name === 'Level1'`), 'the shared level');
  await page.waitFor(traceHas(`e.kind === 'frame' && e.scene === 'Level1'`), 'the shared level to frame itself');
  await sleep(1500);
  const frame = lastFrame(await page.traceEvents(), 'Level1');
  // A tap beside the board starts the sound, as a player's first touch does.
  await page.tap(frame.width / 2, Math.max(4, frame.board[1] / 2));
  await page.waitFor("Module.audioState() === 'running'", 'Web Audio to run after the first tap', 10000);
  const events = await solveLevel(page, frame);
  const hits = events.filter((e) => e.kind === 'input' && e.event === 'down').map((e) => e.hit);
  if (!hits.some((h) => /Emitter/.test(h || ''))) fail('the shared level: the tap on the emitter did not reach it: ' + JSON.stringify(hits));
  const supported = await page.eval('Module.rondoFilmSupported()');
  console.log(`#level=${code}: the shared Level1 loaded and played to stage 3 (${events.filter((e) => e.kind === 'collision').length} collisions); MediaRecorder ${supported ? 'present' : 'missing'}`);
  if (!supported) {
    await sleep(1000);
    if (controlRect(await page.traceEvents(), 'Export', frame.raw.pixelsPerPoint)) fail('Export shown without MediaRecorder');
    await browser.send('Target.closeTarget', { targetId });
    return;
  }
  await page.waitFor(traceHas(`e.kind === 'control' && e.name === 'Export' && e.shown`), 'the Export control', 10000);
  await sleep(500);
  const rect = controlRect(await page.traceEvents(), 'Export', frame.raw.pixelsPerPoint);
  await page.tap(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2);
  await page.waitFor(traceHas(`e.kind === 'film' && e.event === 'started'`), 'the film to start', 10000);
  await page.waitFor(traceHas(`e.kind === 'film' && (e.event === 'saved' || e.event === 'failed')`), 'the film to end', 90000);
  const film = await page.eval(`Module.rondoFilm ? { size: Module.rondoFilm.blob.size, type: Module.rondoFilm.blob.type, name: Module.rondoFilm.name } : null`);
  const after = await page.traceEvents();
  const end = after.filter((e) => e.kind === 'film').pop();
  const solves = after.filter((e) => e.kind === 'totem' && e.stage === 3).length;
  console.log(`Export in the page: ${JSON.stringify(end)}; film ${JSON.stringify(film)}; the totem reached stage 3 ${solves} times`);
  if (end.event !== 'saved') fail('the film in the page failed: ' + end.error);
  if (!film || film.size < 10000 || !/^video\/webm/.test(film.type)) fail('Export gave no WebM: ' + JSON.stringify(film));
  if (solves < 2) fail('the level did not play its solve again for the film');
  await browser.send('Target.closeTarget', { targetId });
}

async function main() {
  const server = await startServer();
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/index.html`;
  const url = base + '?trace';
  const browser = new Browser();
  try {
    // The first visit on a phone's slow link, then the repeat visit from the service worker.
    let { page, targetId } = await openPage(browser, url, VIEW, MOBILE);
    const first = await watchStart(page, 'the game to start on the mobile profile');
    console.log(`first visit, mobile profile: first frame at ${first.firstFrame.toFixed(2)} s; progress bar ` +
                `${first.shown ? 'shown' : 'not shown'}, reached ${(100 * first.fraction).toFixed(0)} %; served ` +
                JSON.stringify(served.encodings));
    const t = (k) => first.times[k] ? (first.times[k] / 1000).toFixed(2) + ' s' : '-';
    console.log(`  where the time went: rondo.wasm downloaded at ${t('rondo.wasm')}, rondo.data at ${t('rondo.data')}, ` +
                `the runtime ready at ${t('runtimeReady')}, the game running at ${t('gameStarted')}`);
    if (!first.shown) fail('no progress bar was shown while the page loaded');
    if (first.fraction < 0.9) fail(`the progress bar reached only ${(100 * first.fraction).toFixed(0)} %`);
    if (first.firstFrame > FIRST_FRAME_BOUND_S) fail(`the first frame took ${first.firstFrame.toFixed(1)} s on the mobile profile`);
    // The later chapters, in the background, each fetched once (through the service worker, which
    // keeps them).
    const arrived = await page.waitFor('Module.packagesArrived() && performance.now()', 'the later chapters to arrive');
    const later = laterPackages();
    console.log(`later chapters (${later.length} packages) all arrived at ${(arrived / 1000).toFixed(2)} s; requests ` +
                JSON.stringify(served.requests));
    checkFetchedOnce(later, 'after the first visit');
    await page.waitFor(`navigator.serviceWorker.controller !== null || (navigator.serviceWorker.ready.then(() => true), false)`,
                       'the service worker', 5000).catch(() => {});
    await page.eval('navigator.serviceWorker.ready.then(() => true)');
    const installability = await page.send('Page.getInstallabilityErrors');
    console.log(`installability errors: ${JSON.stringify(installability.installabilityErrors)}`);
    if (installability.installabilityErrors.length) fail('the page is not installable: ' + JSON.stringify(installability.installabilityErrors));
    const repeats = [];
    for (let i = 0; i < 3; ++i) {
      await page.eval('window.rondoBeforeReload = true');
      await page.send('Page.reload', {});
      repeats.push((await watchStart(page, 'the game to start again on the mobile profile')).firstFrame);
    }
    console.log(`repeat visit, mobile profile: first frame at ${repeats.map((t) => t.toFixed(2)).join(', ')} s`);
    if (Math.min(...repeats) > REPEAT_BOUND_S) fail(`the repeat visit took ${Math.min(...repeats).toFixed(2)} s at best`);
    await page.send('Network.emulateNetworkConditions', FAST);
    await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.eval('window.rondoBeforeReload = true');
    await page.send('Page.reload', {});
    const fast = await watchStart(page, 'the game to start on a fast link');
    console.log(`fast link: first frame at ${fast.firstFrame.toFixed(2)} s`);

    // The title at each screen (its controls and texts), then back to the phone.
    await page.waitFor(traceHas(`e.kind === 'control' && e.name === 'Play' && e.shown`), 'the title\'s Play');
    for (const view of SCREENS) {
      const from = await traceLength(page);
      await setView(page, view);
      await page.waitFor(`Module.readTrace().split('\\n').filter(l => l).slice(${from}).some(l => l.includes('"name":"Play"'))`,
                         `Play laid out at ${view.width}x${view.height}`, 10000);
      await sleep(800);
      console.log(await checkShown(page, `title at ${view.width}x${view.height}`, from, screenArea(view)) +
                  `; ${await checkPixelSize(page, view)}`);
      await page.screenshot(path.join(outDir, `web-title-${view.width}x${view.height}.png`));
    }
    await setView(page, VIEW);
    await sleep(800);

    // Play: the title's Play, then Level 1 solved by touch.
    await sleep(500);
    const before = await page.eval('Module.audioState()');
    if (before === 'running') fail('Web Audio ran before the first tap');
    // Haptic events (taps on pieces) vibrate through the browser's own vibration.
    await page.eval(`window.rondoVibrations = []; navigator.vibrate = (ms) => { window.rondoVibrations.push(ms); return true; }`);
    const frame = await playFromTitle(page);
    const sound = await page.eval(audioStats());
    if (sound.output !== 'worklet') fail('the sound does not go through the AudioWorklet: ' + JSON.stringify(sound));
    if (!page.console.some((l) => /Audio: sound through the page's AudioWorklet/.test(l)))
      fail('the game did not log that its sound goes through the AudioWorklet');
    const emitter = frame.toScreen(readDemo('Level1')[0].world);
    const away = { x: emitter.x, y: emitter.y, r: 0.9 * frame.cell };
    const quiet = warmPixels(await page.screenshot(path.join(outDir, 'web-phone-start.png')), away);
    const events = await solveLevel(page, frame);
    // Balls in flight: the most ball-coloured pixels, away from the emitter, of a few shots.
    let warm = 0;
    for (let i = 0; i < 5; ++i) {
      const png = await page.screenshot(path.join(outDir, 'web-phone-shot.png'));
      const n = warmPixels(png, away);
      if (n > warm) {
        warm = n;
        fs.renameSync(path.join(outDir, 'web-phone-shot.png'), path.join(outDir, 'web-phone-solved.png'));
      }
      await sleep(300);
    }
    fs.rmSync(path.join(outDir, 'web-phone-shot.png'), { force: true });
    if (warm < quiet + 800) fail(`no screenshot shows balls (at most ${warm} ball-coloured pixels, ${quiet} before the emitter was tapped)`);
    console.log(`screenshot: ${warm} ball-coloured pixels away from the emitter (${quiet} before it was tapped)`);
    const count = (kind) => events.filter((e) => e.kind === kind).length;
    const hits = events.filter((e) => e.kind === 'input' && e.event === 'down').map((e) => e.hit);
    console.log(`trace: ${count('emit')} emits, ${count('collision')} collisions, ${count('sound')} notes scheduled, ` +
                `${count('voice')} voices sounded; taps hit ${JSON.stringify(hits)}`);
    if (!/Play/.test(hits[0] || '')) fail('the first tap did not reach Play: ' + JSON.stringify(hits));
    if (!hits.some((h) => /Emitter/.test(h || ''))) fail('the tap on the emitter did not reach it: ' + JSON.stringify(hits));
    if (!hits.some((h) => /Turner/.test(h || ''))) fail('the tap on the block did not reach it: ' + JSON.stringify(hits));
    const notes = notesOnTheirFrames(events);
    console.log(`Level 1 solved by touch: totem at stage 3; ${notes.checked} collision notes each on its sample frame (${notes.rate} Hz); ` +
                `latency ${JSON.stringify(await page.eval('Module.audioLatency()'))}`);
    const vibrations = await page.eval('window.rondoVibrations');
    console.log(`vibrations: ${JSON.stringify(vibrations)}`);
    if (!vibrations.length) fail('no tap vibrated through navigator.vibrate');

    // Stalls of the main thread: the worklet plays on from its lead; one longer than the lead is
    // an underrun, counted by the worklet and logged by the game.
    const short = await underrunsOfStalls(page, 60, 5);
    const long = await underrunsOfStalls(page, 300, 1);
    console.log(`worklet: five 60 ms stalls made ${short.counted} underruns (${short.silent} silent frames, ${short.logged} logged); ` +
                `a 300 ms stall made ${long.counted} (${(long.silent / 48).toFixed(1)} ms silent, ${long.logged} logged)`);
    if (short.counted || short.silent || short.logged) fail('a 60 ms stall of the main thread left the worklet without sound');
    if (long.counted !== 1 || long.logged !== 1)
      fail('a stall longer than the lead was not counted as one underrun and logged:\n' +
           page.console.filter((l) => /Audio: underrun/.test(l)).join('\n'));

    // Sizes at each screen, then a turn of the phone.
    for (const view of SCREENS) {
      const framesBefore = (await page.traceEvents()).filter((e) => e.kind === 'frame').length;
      await setView(page, view);
      await page.waitFor(`Module.readTrace().split('\\n').filter(l => l.includes('"kind":"frame"')).length > ${framesBefore}`,
                         `a new frame at ${view.width}x${view.height}`, 10000);
      await sleep(800);
      const f = lastFrame(await page.traceEvents(), 'Level1');
      if (Math.abs(f.width - view.width) > 1 || Math.abs(f.height - view.height) > 1)
        fail(`the frame is for ${f.width}x${f.height}, the screen is ${view.width}x${view.height}`);
      console.log(checkSizes(f, `${view.width}x${view.height}`) + `; ${await checkPixelSize(page, view)}`);
      await page.screenshot(path.join(outDir, `web-phone-${view.width}x${view.height}.png`));
      for (const line of await checkPauseMenu(page, `${view.width}x${view.height}`, screenArea(view))) console.log(line);
    }
    // Only the pixel ratio changes (a zoom that keeps the page's size, another screen): the
    // canvas follows it, and a tap still lands where it is aimed.
    for (const view of [{ width: 390, height: 844, scale: 3 }, { width: 390, height: 844, scale: 2 }]) {
      await setView(page, view);
      await page.waitFor(`document.getElementById('canvas').width === ${view.width * view.scale}`,
                         `the canvas at ${view.scale}x`, 5000).catch(() => {});
      await sleep(800);
      console.log(`${view.width}x${view.height} at ${view.scale}x: ${await checkPixelSize(page, view)}`);
    }
    {
      const from = await traceLength(page);
      await tapControl(page, 'Pause Button');
      await page.waitFor(`Module.readTrace().split('\\n').filter(l => l).slice(${from}).some(l => l.includes('"state":"paused"'))`,
                         'the pause menu from a tap after the pixel ratio changed', 5000);
      await tapControl(page, 'Resume');
      await page.waitFor(traceHas(`e.kind === 'menu' && e.state === 'closed'`), 'the menu to close', 5000);
      await sleep(500);
    }
    // Turned from upright to its side: the board, the totem and the controls stay on screen.
    await setView(page, VIEW);
    await sleep(800);
    await setView(page, { width: VIEW.height, height: VIEW.width, scale: VIEW.scale });
    await sleep(1000);
    const all = await page.traceEvents();
    const turned = lastFrame(all, 'Level1');
    const place = all.filter((e) => e.kind === 'totemPlace').pop();
    if (!place) fail('the totem did not follow the turned screen');
    const totem = turned.toScreen(place.world);
    console.log(`turned to ${turned.width}x${turned.height}: totem at (${totem.x.toFixed(0)}, ${totem.y.toFixed(0)}), ` +
                checkSizes(turned, 'turned'));
    if (totem.x < 0 || totem.x > turned.width || totem.y < 0 || totem.y > turned.height)
      fail(`the totem is off the turned screen at (${totem.x}, ${totem.y})`);
    if (turned.stacked) fail('the turned (wide) screen kept the upright arrangement');
    // Drawn where the frame says: a wall (blue-grey) fills the board's top-left cell.
    const shot = decodePng(await page.screenshot(path.join(outDir, 'web-phone-turned.png')));
    const k = shot.width / turned.width;
    const at = (Math.round((turned.board[1] + turned.cell / 2) * k) * shot.width + Math.round((turned.board[0] + turned.cell / 2) * k)) * shot.channels;
    const [r, g, b] = [shot.pixels[at], shot.pixels[at + 1], shot.pixels[at + 2]];
    if (!(b > r + 20 && b > g + 10 && b > 70)) fail(`the turned screen does not show the board where its frame is (${r}, ${g}, ${b} at its corner cell)`);
    await setView(page, VIEW);
    await sleep(800);
    for (const [view, insets] of [[VIEW, { top: 47, bottom: 34 }],
                                  [{ width: VIEW.height, height: VIEW.width, scale: VIEW.scale }, { left: 47, right: 47, bottom: 21 }]])
      for (const line of await checkSafeArea(page, view, insets)) console.log(line);
    // The credits at each screen (the level starts again after them).
    for (const view of SCREENS) {
      await setView(page, view);
      await sleep(800);
      console.log(await checkCredits(page, `${view.width}x${view.height}`, screenArea(view)));
    }
    await setView(page, VIEW);
    await sleep(800);

    // Hidden (the window minimised, so the page is really hidden): the sound stops, the DSP
    // clock stands and the game pauses (its menu opens, offering vibration); shown: the sound
    // resumes and the clock goes on from where it stood, owing nothing for the time away. (The
    // underruns meanwhile are printed, not judged: a busy machine stalls a page coming back.)
    const { windowId } = await browser.send('Browser.getWindowForTarget', { targetId });
    const minimise = (on) => browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState: on ? 'minimized' : 'normal' } });
    const shown = await page.eval(audioStats());
    const pauses = `Module.readTrace().split('\\n').filter(l => l.includes('"kind":"menu"') && l.includes('"state":"paused"')).length`;
    const pausedBefore = await page.eval(pauses);
    await minimise(true);
    await page.waitFor("document.visibilityState === 'hidden'", 'the page to be hidden', 5000);
    const hiddenAudio = await page.waitFor("Module.audioState() === 'suspended' && Module.audioState()", 'the audio to stop when hidden', 5000);
    const held = await page.eval(audioStats());
    await sleep(2000);
    const stillHeld = await page.eval(audioStats());
    if (stillHeld.dsp !== held.dsp || stillHeld.posted !== held.posted)
      fail(`the DSP clock ran on while hidden: ${JSON.stringify(held)} then ${JSON.stringify(stillHeld)}`);
    await minimise(false);
    await page.waitFor("document.visibilityState === 'visible'", 'the page to be shown', 5000);
    const shownAudio = await page.waitFor("Module.audioState() === 'running' && Module.audioState()", 'the audio to resume when shown', 5000);
    // A hidden page draws no frames: the menu, opened when the page was hidden, traces itself
    // in the first frame back.
    await page.waitFor(`${pauses} > ${pausedBefore}`, 'the game to have paused when hidden', 5000);
    await sleep(1000);
    const back = await page.eval(audioStats());
    const onward = back.dsp - held.dsp;
    console.log(`hidden page: audio ${hiddenAudio}, menu paused, DSP clock held at ${held.dsp.toFixed(3)} s for 2 s; ` +
                `shown again: audio ${shownAudio}, the clock ${onward.toFixed(3)} s on a second later; ` +
                `${back.underruns - shown.underruns} underruns meanwhile`);
    if (onward < 0.5 || onward > 1.5) fail(`the DSP clock moved ${onward} s in the second after the page came back`);
    if (!(await page.eval(traceHas(`e.kind === 'control' && e.name === 'Vibration' && e.shown`))))
      fail('the pause menu offers no Vibration option where navigator.vibrate works');

    // Progress: what the game saved (Play stores the level reached) comes back from the
    // browser's storage after a reload, as does a file replaced by rename.
    await page.eval(`(() => { Module.FS.writeFile('/save/WebCheck.tmp', 'level 1'); Module.FS.rename('/save/WebCheck.tmp', '/save/WebCheck.dat'); })()`);
    const persisted = await page.eval('Module.savesPersisted');
    await page.waitFor(`Module.savesPersisted > ${persisted}`, 'the saves to reach the browser storage', 10000);
    await sleep(500);
    const saved = await page.eval(saveFiles);
    const progress = await page.eval(progressFile);
    if (!progress) fail('Play saved no progress (/save/Progression.dat); saves: ' + JSON.stringify(saved));
    // Offline: the service worker serves the page, and the game plays.
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.eval('window.rondoBeforeReload = true');
    await page.send('Page.reload', {});
    await page.waitFor('!window.rondoBeforeReload && window.rondoTimes && window.rondoTimes.gameStarted',
                       'the game to start again offline');
    const reloaded = await page.eval(saveFiles);
    const progressAfter = await page.eval(progressFile);
    const check = await page.eval(`Module.FS.readFile('/save/WebCheck.dat', { encoding: 'utf8' })`).catch(() => '');
    console.log(`saves before the reload: ${JSON.stringify(saved)}, after it (offline): ${JSON.stringify(reloaded)}`);
    for (const f of saved) if (!reloaded.includes(f)) fail(`${f} did not survive the reload`);
    if (progress !== progressAfter) fail('the saved progress changed across the reload');
    if (check !== 'level 1') fail('a replaced save did not survive the reload');
    const offlineFrame = await playFromTitle(page);
    const offline = await solveLevel(page, offlineFrame);
    console.log(`offline: Level 1 played to stage 3 (${offline.filter((e) => e.kind === 'collision').length} collisions)`);
    await page.screenshot(path.join(outDir, 'web-phone-level.png'));
    checkFetchedOnce(later, 'after the reloads (the service worker keeps them)');
    const saved6 = progressAt(Buffer.from(await page.eval(`Array.from(Module.FS.readFile('/save/Progression.dat'))`)), 6);
    await browser.send('Target.closeTarget', { targetId });

    // The fallback where there is no AudioWorklet: SDL's ScriptProcessorNode on the main thread,
    // whose underruns the game judges from its blocks' times.
    ({ page, targetId } = await openPage(browser, base + '?trace&audio=scriptprocessor', VIEW, FAST));
    await watchStart(page, 'the game to start with the fallback sound');
    await playFromTitle(page);
    const fallback = await page.eval(audioStats());
    if (fallback.output !== 'script-processor') fail('asked for it, the sound did not take SDL\'s way: ' + JSON.stringify(fallback));
    if (!page.console.some((l) => /Audio: no AudioWorklet \(.*\): the sound goes through SDL's ScriptProcessorNode/.test(l)))
      fail('the game did not log that its sound goes through SDL\'s ScriptProcessorNode');
    const old = await underrunsOfStalls(page, 60, 5);
    console.log(`ScriptProcessorNode: five 60 ms stalls made ${old.logged} logged underruns`);
    await browser.send('Target.closeTarget', { targetId });
    await sharedLevelAndFilm(browser, url);
    await laterChapter(url, saved6);
    console.log('PASS');
  } catch (e) {
    if (!process.exitCode) {
      console.error('FAIL: ' + e.message);
      process.exitCode = 1;
    }
    if (browser.stderr) console.error('chromium said (last lines):\n' + browser.stderr.split('\n').filter((l) => !/dbus/.test(l)).slice(-15).join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
}

main();
