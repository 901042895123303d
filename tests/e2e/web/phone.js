// The browser build on a phone: serves build/web/ on 127.0.0.1, opens it in headless Chromium
// with a portrait phone viewport and touch emulation, driven over the DevTools protocol on a
// pipe (no packages beyond node), and plays by dispatched touches.
//
//   node phone.js PAGE_DIR OUT_DIR [--scene NAME]   (default: from the title when there is one)
//
// Checks: the game starts; Web Audio is suspended until the first tap and running after it; taps
// on an emitter and a block reach them (the page's trace); balls are emitted, collide and play
// notes; a screenshot shows them; progress written by the game survives a reload. Prints the
// start-up time and writes screenshots to OUT_DIR.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [pageDir, outDir] = process.argv.slice(2);
const sceneArg = process.argv.indexOf('--scene');
const scene = sceneArg > 0 ? process.argv[sceneArg + 1] : '';
if (!pageDir || !outDir) {
  console.error('usage: node phone.js PAGE_DIR OUT_DIR [--scene NAME]');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// A phone in portrait: 390 x 844 CSS pixels at twice the density.
const VIEW = { width: 390, height: 844, scale: 2 };
const STEP_TIMEOUT_MS = 90000;

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

// ---- a static server for the page, on a free port of 127.0.0.1 -------------------------------
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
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
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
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
function warmPixels(png, away) {
  const { width, height, channels, pixels } = decodePng(png);
  const scale = width / VIEW.width;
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

// World point -> CSS pixel of the page, through a level camera at (cx, cy) with orthographic
// half-height `size` filling the viewport.
function toScreen(world, camera) {
  const pixelsPerUnit = VIEW.height / (2 * camera.size);
  return { x: VIEW.width / 2 + (world[0] - camera.x) * pixelsPerUnit,
           y: VIEW.height / 2 - (world[1] - camera.y) * pixelsPerUnit };
}

async function openPage(browser, url) {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
  const page = new Page(browser, sessionId);
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: VIEW.width, height: VIEW.height, deviceScaleFactor: VIEW.scale, mobile: true,
    screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.navigate', { url });
  return { page, targetId };
}

// The content as it ships: whether the game starts on its title, the meta camera that shows the
// title, and the view the first level gives that camera (its SceneCamera), if it has one.
function readContent() {
  const content = path.join(__dirname, '../../../content');
  const build = JSON.parse(fs.readFileSync(path.join(content, 'build.json')));
  const hasTitle = build.scenes.some((s) => /\/Title\.scene\.json$/.test(s));
  const cameraIn = (name, type) => {
    const file = path.join(content, 'scenes', name + '.scene.json');
    if (!fs.existsSync(file)) return undefined;
    const scene = JSON.parse(fs.readFileSync(file));
    const object = scene.objects.find((o) => (o.components || []).some((c) => c.type === type));
    if (!object) return undefined;
    const size = object.components.find((c) => c.type === type).orthographicSize;
    return { x: object.position[0], y: object.position[1], size };
  };
  const titleCamera = cameraIn('Meta', 'Camera') || cameraIn('Level1', 'Camera');
  const camera = cameraIn('Level1', 'SceneCamera') || titleCamera;
  if (!camera) fail('no camera in the meta scene or Level1');
  return { hasTitle, titleCamera, camera };
}

const traceHas = (test) => `Module.readTrace().split('\\n').filter(l => l).map(l => JSON.parse(l)).some(e => ${test})`;
const saveFiles = `Module.FS.readdir('/save').filter(f => f !== '.' && f !== '..').sort()`;

async function main() {
  const { hasTitle, titleCamera, camera } = readContent();
  const fromTitle = hasTitle && !scene;
  const server = await startServer();
  const port = server.address().port;
  const query = '?trace' + (fromTitle ? '' : '&scene=' + encodeURIComponent(scene || 'Level1'));
  const url = `http://127.0.0.1:${port}/index.html${query}`;
  const browser = new Browser();
  try {
    let { page, targetId } = await openPage(browser, url);
    await page.waitFor('window.rondoTimes && window.rondoTimes.gameStarted', 'the game to start');
    const times = await page.eval('window.rondoTimes');
    const startup = (times.gameStarted - times.pageStart) / 1000;
    console.log(`start-up: ${startup.toFixed(2)} s from page start to the first frame`);
    const savedAtStart = await page.eval(saveFiles);

    await sleep(500);
    const before = await page.eval('Module.audioState()');
    let first;
    if (fromTitle) {
      // The title's Play control, then the level slides in.
      await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Title'`), 'the title');
      await sleep(1500);
      await page.screenshot(path.join(outDir, 'web-phone-title.png'));
      first = toScreen([3, 2], titleCamera);
      await page.tap(first.x, first.y);
    }
    const emitter = toScreen([1, 0.5], camera);
    const away = { x: emitter.x, y: emitter.y, r: 0.9 * VIEW.height / (2 * camera.size) };
    let quiet = 0;
    if (!fromTitle) {
      quiet = warmPixels(await page.screenshot(path.join(outDir, 'web-phone-start.png')), away);
      await page.tap(emitter.x, emitter.y);
    }
    const audio = await page.waitFor("Module.audioState() === 'running' && Module.audioState()",
                                     'Web Audio to run after the first tap', 10000);
    console.log(`Web Audio: ${before} before the first tap, ${audio} after it; latency ${JSON.stringify(await page.eval('Module.audioLatency()'))}`);
    if (fromTitle) {
      await page.waitFor(traceHas(`e.kind === 'scene' && e.name === 'Level1'`), 'Level1 after Play');
      await sleep(3000);  // the camera slides in
      quiet = warmPixels(await page.screenshot(path.join(outDir, 'web-phone-start.png')), away);
      await page.tap(emitter.x, emitter.y);
    }

    // Then a block: the turner at (2.5, 2.5).
    const block = toScreen([2.5, 2.5], camera);
    await sleep(300);
    await page.tap(block.x, block.y);
    // Balls in flight: the most ball-coloured pixels, away from the emitter, of a few
    // screenshots while they fly; the fullest one is kept.
    let warm = 0;
    for (let i = 0; i < 8; ++i) {
      await sleep(400);
      const png = await page.screenshot(path.join(outDir, 'web-phone-shot.png'));
      const n = warmPixels(png, away);
      if (n > warm) {
        warm = n;
        fs.renameSync(path.join(outDir, 'web-phone-shot.png'), path.join(outDir, 'web-phone-level.png'));
      }
    }
    fs.rmSync(path.join(outDir, 'web-phone-shot.png'), { force: true });
    const collided = `Module.readTrace().split('\\n').filter(l => l.includes('"kind":"collision"')).length >= 2`;
    for (const start = Date.now(); !(await page.eval(collided).catch(() => false));) {
      if (Date.now() - start > 20000) {
        const seen = {};
        for (const e of await page.traceEvents()) seen[e.kind] = (seen[e.kind] || 0) + 1;
        const taps = (await page.traceEvents()).filter((e) => e.kind === 'input').map((e) => e.event + ' ' + e.hit);
        fail('timed out waiting for balls to collide; the trace holds ' + JSON.stringify(seen) + ', input ' + JSON.stringify(taps));
      }
      await sleep(100);
    }
    const events = await page.traceEvents();
    const count = (kind) => events.filter((e) => e.kind === kind).length;
    const hits = events.filter((e) => e.kind === 'input' && e.event === 'down').map((e) => e.hit);
    console.log(`trace: ${count('emit')} emits, ${count('collision')} collisions, ${count('sound')} notes scheduled, ` +
                `${count('voice')} voices sounded; taps hit ${JSON.stringify(hits)}`);
    if (fromTitle && !/Play/.test(hits[0] || '')) fail('the first tap did not reach Play: ' + JSON.stringify(hits));
    if (!hits.some((h) => /Emitter/.test(h || ''))) fail('the tap on the emitter did not reach it: ' + JSON.stringify(hits));
    if (!hits.some((h) => /Turner/.test(h || ''))) fail('the tap on the block did not reach it: ' + JSON.stringify(hits));
    if (count('emit') < 1) fail('no ball was emitted');
    if (count('sound') < 1 || count('voice') < 1) fail('no note was scheduled and played');
    if (warm < quiet + 800) fail(`no screenshot shows balls (at most ${warm} ball-coloured pixels, ${quiet} before the emitter was tapped)`);
    console.log(`screenshot: ${warm} ball-coloured pixels away from the emitter (${quiet} before it was tapped)`);

    // Progress: what the game saved (Play stores the level reached) comes back from the
    // browser's storage after a reload, as does a file replaced by rename.
    await page.eval(`(() => { Module.FS.writeFile('/save/WebCheck.tmp', 'level 1'); Module.FS.rename('/save/WebCheck.tmp', '/save/WebCheck.dat'); })()`);
    const persisted = await page.eval('Module.savesPersisted');
    await page.waitFor(`Module.savesPersisted > ${persisted}`, 'the saves to reach the browser storage', 10000);
    await sleep(500);
    const saved = await page.eval(saveFiles);
    const progress = await page.eval(`Module.FS.analyzePath('/save/Progression.dat').exists ? Array.from(Module.FS.readFile('/save/Progression.dat')).join(',') : ''`);
    if (fromTitle && !progress) fail('Play saved no progress (/save/Progression.dat); saves: ' + JSON.stringify(saved));
    await page.eval('window.rondoBeforeReload = true');
    await page.send('Page.reload', { ignoreCache: true });
    await page.waitFor('!window.rondoBeforeReload && window.rondoTimes && window.rondoTimes.gameStarted',
                       'the game to start again');
    const reloaded = await page.eval(saveFiles);
    const progressAfter = await page.eval(`Module.FS.analyzePath('/save/Progression.dat').exists ? Array.from(Module.FS.readFile('/save/Progression.dat')).join(',') : ''`);
    const check = await page.eval(`Module.FS.readFile('/save/WebCheck.dat', { encoding: 'utf8' })`).catch(() => '');
    console.log(`saves at the first start: ${JSON.stringify(savedAtStart)}, before the reload: ${JSON.stringify(saved)}, after: ${JSON.stringify(reloaded)}`);
    for (const f of saved) if (!reloaded.includes(f)) fail(`${f} did not survive the reload`);
    if (progress !== progressAfter) fail('the saved progress changed across the reload');
    if (check !== 'level 1') fail('a replaced save did not survive the reload');
    await browser.send('Target.closeTarget', { targetId });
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
