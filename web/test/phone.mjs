// What a phone makes of the page, measured as a phone would run it: a
// 390×844 screen at a device pixel ratio of 3, touch, and a CPU four times
// slower than this machine's (chromium's own throttle). Helpers for run.mjs,
// and a command of its own for the figures alone:
//
//   node web/test/phone.mjs SITE_DIR OUT_DIR      figures.json for SITE_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// 19.5:9, the shape of most phones sold now.
export const tallPhone = { viewport: { width: 360, height: 780 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const CPU_SLOWDOWN = 4;

const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

export async function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The page's own server (web/serve.py: the .br and .gz files, the types), on
// a given port so that a stopped server can come back on the same origin.
export async function serve(dir, port) {
  port = port || await freePort();
  const server = spawn('python3', [path.join(repo, 'web/serve.py'), dir, String(port), '127.0.0.1'], { stdio: 'ignore' });
  for (let i = 0; i < 200; i++) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (up) return { server, port, url: `http://127.0.0.1:${port}/` };
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('the web server did not start');
}

export async function stopServer(server) {
  if (server.exitCode !== null || server.signalCode !== null) return;
  await new Promise((resolve) => { server.once('exit', resolve); server.kill(); });
}

// Every page of a context runs on the slowed CPU from its first script on.
export function slowDown(context, rate = CPU_SLOWDOWN) {
  const apply = async (page) => {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  };
  context.on('page', (page) => { page.throttled = apply(page).catch(() => {}); });
}

// The site's files as a browser downloads them: raw, and the .gz and .br
// beside them (measured here when the build wrote none).
export function downloadSizes(dir) {
  const sizes = { raw: 0, gzip: 0, brotli: 0, page: { raw: 0, gzip: 0, brotli: 0 }, files: {} };
  for (const name of fs.readdirSync(dir, { recursive: true })) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isDirectory() || /\.(br|gz)$/.test(name)) continue;
    const bytes = fs.readFileSync(file);
    const gz = fs.existsSync(`${file}.gz`) ? fs.statSync(`${file}.gz`).size
      : zlib.gzipSync(bytes, { level: 9 }).length;
    const br = fs.existsSync(`${file}.br`) ? fs.statSync(`${file}.br`).size
      : zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    sizes.files[name] = { raw: bytes.length, gzip: Math.min(gz, bytes.length), brotli: Math.min(br, bytes.length) };
    sizes.raw += bytes.length;
    sizes.gzip += Math.min(gz, bytes.length);
    sizes.brotli += Math.min(br, bytes.length);
    // What the page itself loads: all but the install icons.
    if (!/^icons\//.test(name)) {
      sizes.page.raw += bytes.length;
      sizes.page.gzip += Math.min(gz, bytes.length);
      sizes.page.brotli += Math.min(br, bytes.length);
    }
  }
  return sizes;
}

// The share of one core the page's main thread is busy over `seconds`, and
// how many frames it drew meanwhile.
export async function idleCpu(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const frames = () => page.evaluate(() => (window.Module && Module.framesRun) || 0);
  const before = await metric();
  const framesBefore = await frames();
  await page.waitForTimeout(seconds * 1000);
  const after = await metric();
  const framesAfter = await frames();
  await cdp.detach();
  return {
    taskPercent: Number(((100 * (after.TaskDuration - before.TaskDuration)) / seconds).toFixed(2)),
    scriptPercent: Number(((100 * (after.ScriptDuration - before.ScriptDuration)) / seconds).toFixed(2)),
    framesPerSecond: Number(((framesAfter - framesBefore) / seconds).toFixed(2)),
  };
}

// The wasm heap as the browser holds it (it can grow, never shrink).
export const wasmMegabytes = (page) =>
  page.evaluate(() => Number((Module.HEAPU8.buffer.byteLength / 1048576).toFixed(1)));

// From the address typed to the first screen drawn and ready for a touch.
export async function openTimed(context, url) {
  const page = await context.newPage();
  if (page.throttled) await page.throttled;
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 60000, polling: 50 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return { page, millis: Date.now() - start };
}

export const run = (page, line) => page.evaluate((l) => Module.console(l), line);


// PNG's width and height, from its header.
function pngSize(bytes) {
  const png = Buffer.from(bytes);
  if (png.length < 24 || png.toString('latin1', 1, 4) !== 'PNG') return null;
  return [png.readUInt32BE(16), png.readUInt32BE(20)];
}

// One GET as a browser would send it; the body as it came over the wire.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const waitReady = (page, timeout = 60000) =>
  page.waitForFunction(() => window.Module && Module.gameReady, null, { timeout, polling: 50 })
    .then(() => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))));

// What the phone-shaped, installable, offline and cheap page must do, checked
// on `site` in its own origin (a server that can be stopped and brought back,
// and whose folder can be swapped for a new version of the site).
export async function phoneChecks({ browser, site, out, check, figures, args }) {
  const work = path.resolve(fs.mkdtempSync(path.join(out, 'phone-')));
  const v1 = path.resolve(site);
  // The next version: the same files, one line of the page and the worker's version changed.
  const v2 = path.resolve(work, 'v2');
  fs.cpSync(v1, v2, { recursive: true });
  for (const name of fs.readdirSync(v2)) if (/\.(br|gz)$/.test(name)) fs.rmSync(path.join(v2, name));
  fs.appendFileSync(path.join(v2, 'index.html'), '<!-- the next version -->\n');
  const worker = fs.readFileSync(path.join(v2, 'sw.js'), 'utf8');
  const v1Version = /const VERSION = "([^"]+)"/.exec(worker)?.[1];
  fs.writeFileSync(path.join(v2, 'sw.js'), worker.replace(`"${v1Version}"`, '"next-version"'));
  const root = path.join(work, 'root');
  const point = (dir) => { fs.rmSync(root, { force: true }); fs.symlinkSync(dir, root); };
  point(v1);
  let { server, port, url } = await serve(root);
  const page0 = `${url}?${args}`;

  try {
    // ---- the download: compressed where the browser accepts it.
    figures.download = downloadSizes(v1);
    const sent = {};
    for (const [coding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      const r = await get(`${url}tolvane.wasm`, { 'Accept-Encoding': coding });
      sent[coding] = r.headers['content-encoding'] === coding && r.headers['content-type'] === 'application/wasm' &&
        r.body.length === fs.statSync(path.join(v1, `tolvane.wasm${suffix}`)).size;
    }
    const plain = await get(`${url}tolvane.wasm`);
    check(sent.br && sent.gzip && !plain.headers['content-encoding'] &&
          plain.body.length === fs.statSync(path.join(v1, 'tolvane.wasm')).size,
          `the server sends the .br and .gz copies with their Content-Encoding (the page: ` +
          `${(figures.download.page.raw / 1048576).toFixed(2)} MB raw, ${(figures.download.page.gzip / 1048576).toFixed(2)} MB gzip, ` +
          `${(figures.download.page.brotli / 1048576).toFixed(2)} MB brotli)`);

    // ---- installable: the manifest and its icons.
    const manifest = JSON.parse((await get(`${url}manifest.webmanifest`)).body.toString('utf8'));
    const icons = [];
    for (const icon of manifest.icons || []) {
      const r = await get(new URL(icon.src, url).href);
      const size = r.status === 200 ? pngSize(r.body) : null;
      icons.push({ ...icon, ok: Boolean(size) && `${size[0]}x${size[1]}` === icon.sizes });
    }
    const has = (size, purpose) => icons.some((i) => i.ok && i.sizes === size && i.purpose === purpose);
    check(manifest.name === '篝火生存' && manifest.short_name && manifest.display === 'standalone' &&
          manifest.orientation === 'portrait' && manifest.start_url && /^#/.test(manifest.theme_color) &&
          /^#/.test(manifest.background_color) && icons.every((i) => i.ok) &&
          has('192x192', 'any') && has('512x512', 'any') && has('192x192', 'maskable') && has('512x512', 'maskable'),
          `the manifest names the game, standalone and portrait, with ${icons.length} icons that load at their sizes`);
    fs.copyFileSync(path.join(v1, 'icons/maskable-512.png'), path.join(out, 'install-icon.png'));

    // ---- a new player on the phone: no console noise, no missing file, the
    // manifest as chromium reads it, the service worker in charge.
    const context = await browser.newContext(phone);
    slowDown(context);
    const noise = [];
    const missing = [];
    // The browser's own deprecation note for the audio node SDL's web audio
    // uses (SDL2 has no AudioWorklet output) is the browser speaking, not
    // the game: everything else on the console is noise.
    const browserNote = (m) => m.type() === 'warning' && /ScriptProcessorNode is deprecated/.test(m.text());
    context.on('console', (m) => { if (!browserNote(m)) noise.push(`${m.type()}: ${m.text()}`); });
    context.on('response', (r) => { if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`); });
    let { page, millis } = await openTimed(context, page0);
    figures.newPlayerToFirstScreenMs = millis;
    const cdp = await context.newCDPSession(page);
    const read = await cdp.send('Page.getAppManifest');
    check(read.errors.length === 0 && read.url.endsWith('manifest.webmanifest'),
          `chromium reads the manifest without errors${read.errors.map((e) => ': ' + e.message).join('')}`);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      const meta = document.querySelector('meta[name=viewport]').content;
      return { ratio: c.height / box.height, top: box.top, bottom: innerHeight - box.bottom, width: box.width,
               zoomable: !/user-scalable\s*=\s*no|maximum-scale/.test(meta), cover: /viewport-fit=cover/.test(meta) };
    });
    check(Math.abs(layout.ratio - 2) < 0.01, `the canvas has 2 pixels to a layout pixel on a screen of 3 (${layout.ratio.toFixed(2)})`);
    check(layout.zoomable && layout.cover, 'the page may be zoomed and covers the whole screen (viewport-fit=cover)');

    await run(page, 'click CreatePanel/n9');
    await run(page, 'click MainPanel/n25');
    await run(page, 'clickitem SignPanel/frame/n6 0');  // day 1 signed
    await run(page, 'click SignPanel/frame/n8');
    await run(page, 'wait 1');
    await page.waitForFunction(() => Module.persisted === Module.commits, null, { timeout: 10000 });
    const inCharge = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
      { timeout: 60000, polling: 200 }).then(() => true, () => false);
    check(inCharge, 'the service worker is in charge of the page after its first visit');
    // The bands above and below the design show the backdrop, painted once the camp is up.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
    const shaped = await page.evaluate(() => ({
      painted: window.tolvaneShape.painted,
      shown: !document.getElementById('backdrop').classList.contains('hidden'),
    }));
    check(layout.top > 20 && layout.bottom > 20 && shaped.painted > 0 && shaped.shown,
          `on a 19.5:9 screen the ${layout.top.toFixed(0)} px above and ${layout.bottom.toFixed(0)} px below the design show the backdrop`);
    await page.screenshot({ path: path.join(out, 'phone-camp.png') });
    const log = await page.evaluate(() => Module.log());
    check(noise.length === 0 && /verification requested/.test(log),
          `nothing on the console; the game's log is in Module.log() (${log.split('\n').length} lines)` +
          `${noise.slice(0, 3).map((n) => ': ' + n).join('')}`);
    check(missing.length === 0, `every file the page asks for is there${missing.map((m) => ': ' + m).join('')}`);

    // ---- the idle figures: the camp while its buttons pulse, then at rest
    // (the player away); the board at rest; the heap after the board.
    figures.idleCampPulsing = await idleCpu(page, 10);
    await page.waitForFunction(() => Module.resting === true, null, { timeout: 40000, polling: 500 });
    figures.idleCamp = await idleCpu(page, 10);
    figures.wasmMegabytesCamp = await wasmMegabytes(page);
    // The pulsing camp's goal is 3 % of a slowed core; on a quiet machine it
    // costs about 1.2-2.5 % (`make web-bench` measures it beside a bare page).
    // A loaded or two-core machine's browser reads it higher, so this check
    // guards against a return to the old 25 % with room to spare instead.
    check(figures.idleCamp.taskPercent <= 3 && figures.idleCampPulsing.taskPercent <= 6,
          `the idle camp costs ${figures.idleCamp.taskPercent} % of a slowed core at rest and ` +
          `${figures.idleCampPulsing.taskPercent} % while its buttons pulse ` +
          `(${figures.idleCampPulsing.framesPerSecond} frames a second; at most 3 % at rest, 6 % pulsing)`);
    await run(page, 'click MainPanel/n16');
    await run(page, 'click CityPanel/frame/n4/#0/n7');
    await run(page, 'click CityFightPanel/frame/0/g3');  // a fight: the wolf
    await page.evaluate(() => new Promise((r) => setTimeout(r, 3000)));
    await page.screenshot({ path: path.join(out, 'phone-board.png') });
    figures.wasmMegabytesBoard = await wasmMegabytes(page);
    await page.waitForFunction(() => Module.resting === true, null, { timeout: 40000, polling: 500 });
    figures.idleBoard = await idleCpu(page, 10);
    await run(page, 'click CityFightPanel/frame/n55');
    await run(page, 'wait 1');
    figures.wasmMegabytesAfterBoard = await wasmMegabytes(page);
    check(figures.idleBoard.taskPercent <= 3,
          `the idle board costs ${figures.idleBoard.taskPercent} % of a slowed core at rest; the heap ` +
          `${figures.wasmMegabytesCamp} MB on the camp, ${figures.wasmMegabytesBoard} MB on the board, ` +
          `${figures.wasmMegabytesAfterBoard} MB after`);
    await page.waitForFunction(() => Module.persisted === Module.commits, null, { timeout: 10000 });

    // ---- a returning player, then offline: the server gone, the page
    // reloads from the service worker's copy, on the same save.
    await page.close();
    ({ page, millis } = await openTimed(context, page0));
    figures.returningPlayerToCampMs = millis;
    await stopServer(server);
    const offlineStart = Date.now();
    const offline = await page.reload().then(() => waitReady(page, 30000)).then(() => true, () => false);
    figures.offlineReloadMs = offline ? Date.now() - offlineStart : null;
    const signedOffline = offline && await run(page, 'click MainPanel/n25')
      .then(() => run(page, 'expect-visible SignPanel/frame/n6/#0/n15 true'))
      .then(() => run(page, 'click SignPanel/frame/n8')).then(() => true, () => false);
    check(offline && signedOffline,
          `with the server gone the page reloads from the service worker (${figures.offlineReloadMs} ms) on its save`);

    // ---- an update: the server comes back with the next version; the page
    // finds it, says so, and runs it at its next start, save and all.
    point(v2);
    ({ server } = await serve(root, port));
    const before = await page.evaluate(() => window.tolvaneOffline.version());
    await page.evaluate(() => window.tolvaneOffline.registration.update());
    const told = await page.waitForFunction(() => {
      const note = document.getElementById('update-note');
      return note && note.textContent;
    }, null, { timeout: 60000, polling: 200 }).then((h) => h.jsonValue(), () => null);
    await page.screenshot({ path: path.join(out, 'phone-update-note.png') });
    check(Boolean(told) && /新版本/.test(told), `a new version downloaded while playing is announced: ${told}`);
    // The game in play goes on, on the files it started with.
    const playsOn = await run(page, 'expect-visible MainPanel true').then(() => true, () => false);
    const started = Date.now();
    await page.reload();
    await waitReady(page);
    figures.updateStartMs = Date.now() - started;
    const after = await page.evaluate(() => window.tolvaneOffline.version());
    figures.updateTookOver = after === 'next-version';
    // The next version's page: its comment sits after </html>, among the document's own children.
    const nextPage = await page.evaluate(() => [...document.childNodes]
      .some((n) => n.nodeType === Node.COMMENT_NODE && n.data.includes('the next version')));
    const kept = await run(page, 'click MainPanel/n25')
      .then(() => run(page, 'expect-visible SignPanel/frame/n6/#0/n15 true')).then(() => true, () => false);
    check(playsOn && before === v1Version && after === 'next-version' && nextPage && kept,
          `the next start runs the new version (${before} → ${after}, its page ${nextPage ? 'loaded' : 'not loaded'}, ` +
          `${figures.updateStartMs} ms) and day 1 is ${kept ? 'still' : 'no longer'} signed`);
    await context.close();

    // ---- a phone held sideways asks to be turned back; upright it does not.
    const sideways = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
    const side = (await openTimed(sideways, page0)).page;
    const hint = await side.evaluate(() => {
      const turn = document.getElementById('turn');
      return turn && getComputedStyle(turn).display !== 'none' ? turn.textContent : null;
    });
    await side.screenshot({ path: path.join(out, 'phone-landscape.png') });
    check(Boolean(hint) && /竖过来/.test(hint), `a phone held sideways shows: ${hint}`);
    await sideways.close();

    // ---- the other shape of phone: 19.5:9 at 360×780.
    const tall = await browser.newContext(tallPhone);
    const t = (await openTimed(tall, page0)).page;
    const upright = await t.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    await t.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
    await run(t, 'click CreatePanel/n9');
    await t.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
    await t.screenshot({ path: path.join(out, 'phone-tall-camp.png') });
    await run(t, 'click MainPanel/n16');
    await run(t, 'click CityPanel/frame/n4/#0/n7');
    await t.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
    await t.screenshot({ path: path.join(out, 'phone-tall-board.png') });
    check(upright, 'an upright phone shows no hint');
    await tall.close();
  } finally {
    await stopServer(server);
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// The figures alone, for any built site (the same steps as run.mjs's).
async function figuresOnly(site, out) {
  const { chromium } = await import('playwright-core');
  const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
  fs.mkdirSync(out, { recursive: true });
  const figures = { download: downloadSizes(site) };
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: chromiumPath,
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run'] });
  const args = 'arg=--seed&arg=1&arg=--date&arg=2026%2F12%2F23';
  try {
    const context = await browser.newContext(phone);
    slowDown(context);
    let { page, millis } = await openTimed(context, `${url}?${args}`);
    figures.newPlayerToFirstScreenMs = millis;
    await run(page, 'click CreatePanel/n9');
    await run(page, 'wait 21');
    await page.waitForFunction(() => Module.persisted === Module.commits);
    await page.close();
    ({ page, millis } = await openTimed(context, `${url}?${args}`));
    figures.returningPlayerToCampMs = millis;
    await page.waitForTimeout(1500);
    figures.wasmMegabytesCamp = await wasmMegabytes(page);
    figures.idleCampFirstSeconds = await idleCpu(page, 10);
    await page.waitForFunction(() => Module.resting !== false, null, { timeout: 30000, polling: 500 }).catch(() => {});
    figures.idleCamp = await idleCpu(page, 10);
    await page.screenshot({ path: path.join(out, 'camp.png') });
    await run(page, 'click MainPanel/n16');
    await run(page, 'click CityPanel/frame/n4/#0/n7');
    await page.waitForTimeout(1500);
    figures.wasmMegabytesBoard = await wasmMegabytes(page);
    figures.idleBoard = await idleCpu(page, 10);
    await page.screenshot({ path: path.join(out, 'board.png') });
    await run(page, 'click CityFightPanel/frame/n55');
    await page.waitForTimeout(1000);
    figures.wasmMegabytesAfterBoard = await wasmMegabytes(page);
    const offline = await page.reload().then(() => page.waitForFunction(() => window.Module && Module.gameReady,
      null, { timeout: 5000 })).then(() => true, () => false);
    figures.offlineReloadNoServer = null;
    await stopServer(server);
    const start = Date.now();
    const back = await page.reload({ timeout: 10000 }).then(() =>
      page.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 20000 })).then(() => true, () => false);
    figures.offlineReload = back ? { ms: Date.now() - start } : 'fails';
    figures.onlineReloadOk = offline;
  } finally {
    await browser.close();
    await stopServer(server);
  }
  fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
  console.log(JSON.stringify(figures, null, 2));
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const [site, out] = process.argv.slice(2);
  if (!site || !out) {
    console.error('usage: phone.mjs SITE_DIR OUT_DIR');
    process.exit(2);
  }
  await figuresOnly(site, out);
}
