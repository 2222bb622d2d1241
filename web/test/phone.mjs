// What a phone makes of the page, measured as a phone would run it: a
// 390×844 screen at a device pixel ratio of 3, touch, and a CPU four times
// slower than this machine's (chromium's own throttle). Helpers for run.mjs,
// and a command of its own for the figures alone:
//
//   node web/test/phone.mjs SITE_DIR OUT_DIR      figures.json for SITE_DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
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
  const sizes = { raw: 0, gzip: 0, brotli: 0, files: {} };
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
