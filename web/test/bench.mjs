// The web game's own figures beside a bare page's, in one run, on the phone
// the page tests use (390×844 at a pixel ratio of 3, touch, the CPU slowed
// four times): the time to the first frame, the share of a core the page's
// main thread is busy while idle, and its memory (the JS heap and the wasm
// memory). The bare page (web/bare) is an SDL canvas built with the game's
// own flags and libraries that draws one frame with one line of Chinese text;
// it then waits (the floor of a still screen), redraws the whole frame with a
// moving rectangle 30 times a second (the floor of an animation), or changes
// one button-sized square 10 times a second presenting only that rectangle
// (the floor of the camp's pulsing buttons).
//
//   node web/test/bench.mjs SITE_DIR BARE_DIR OUT_DIR [--profile]
//
// Writes bench.json to OUT_DIR and prints the table bench/README.md shows.
// With --profile, also where the pulsing camp's main thread spends its time
// (chromium's sampling profiler), the functions with the most time of their own.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';
import { idleCpu, openTimed, phone, run, serve, slowDown, stopServer, wasmMegabytes } from './phone.mjs';

const argv = process.argv.slice(2);
const profile = argv.includes('--profile');
const [site, bareSite, out] = argv.filter((a) => !a.startsWith('--'));
if (!site || !bareSite || !out) {
  console.error('usage: bench.mjs SITE_DIR BARE_DIR OUT_DIR [--profile]');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

// The bare page is served as the game is: its .br and .gz copies beside each
// file, which web/site.py writes for the game's site.
for (const name of fs.readdirSync(bareSite)) {
  if (!/\.(html|js|wasm|data)$/.test(name)) continue;
  const file = path.join(bareSite, name);
  const bytes = fs.readFileSync(file);
  fs.writeFileSync(`${file}.gz`, zlib.gzipSync(bytes, { level: 9 }));
  fs.writeFileSync(`${file}.br`, zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }));
}

const SECONDS = Number(process.env.TV_BENCH_SECONDS || 10);
const RUNS = Number(process.env.TV_BENCH_RUNS || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// JS heap in use (the page's own objects) and the wasm memory, in MB.
async function memory(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('Performance.enable');
  const { metrics } = await cdp.send('Performance.getMetrics');
  await cdp.detach();
  const js = metrics.find((m) => m.name === 'JSHeapUsedSize').value / 1048576;
  return { jsHeapMB: Number(js.toFixed(1)), wasmMB: await wasmMegabytes(page) };
}

async function openBare(context, url, mode) {
  const page = await context.newPage();
  if (page.throttled) await page.throttled;
  const start = Date.now();
  await page.goto(`${url}?arg=${mode}`);
  await page.waitForFunction(() => window.Module && (Module.bareReady || Module.bareFailed), null,
                             { timeout: 60000, polling: 50 });
  const failed = await page.evaluate(() => Module.bareFailed);
  if (failed) throw new Error(`the bare page failed: ${failed}`);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return { page, millis: Date.now() - start };
}

// The main thread's own time over `seconds` of the pulsing camp, by function.
async function profileOf(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  await page.waitForTimeout(seconds * 1000);
  const { profile: p } = await cdp.send('Profiler.stop');
  await cdp.detach();
  const self = new Map();
  const byId = new Map(p.nodes.map((n) => [n.id, n]));
  const step = new Map();
  for (let i = 0; i < p.samples.length; i++) step.set(p.samples[i], (step.get(p.samples[i]) || 0) + (p.timeDeltas[i] || 0));
  let total = 0;
  for (const [id, micros] of step) {
    const f = byId.get(id).callFrame;
    if (f.functionName === '(idle)' || f.functionName === '(program)') continue;
    const name = `${f.functionName || '(anonymous)'} ${path.basename(f.url || '')}:${f.lineNumber + 1}`;
    self.set(name, (self.get(name) || 0) + micros);
    total += micros;
  }
  // Each function's time with what it called, counted once per sample.
  const parent = new Map();
  for (const n of p.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const inclusive = new Map();
  for (const [id, micros] of step) {
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = byId.get(at).callFrame;
      const name = f.functionName || '(anonymous)';
      if (seen.has(name)) continue;
      seen.add(name);
      inclusive.set(name, (inclusive.get(name) || 0) + micros);
    }
  }
  return { busyMs: Number((total / 1000).toFixed(1)),
           inclusive: [...inclusive].filter(([n]) => !/^\((root|program|idle)\)$/.test(n)).sort((a, b) => b[1] - a[1])
             .slice(0, 40).map(([name, micros]) => ({ name: name.slice(0, 110), ms: Number((micros / 1000).toFixed(1)) })),
           top: [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)
             .map(([name, micros]) => ({ name, ms: Number((micros / 1000).toFixed(1)) })) };
}

const figures = { cpuSlowdown: 4, seconds: SECONDS, runs: RUNS, game: {}, bare: {} };
const game = await serve(site);
const bare = await serve(bareSite);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic'],
});
const gameArgs = 'arg=--seed&arg=1&arg=--date&arg=2026%2F12%2F23';
try {
  // ---- the first frame, from the address typed: the game's for a new player
  // (the opening story) and a returning one (the camp, its save read back from
  // IndexedDB), the bare page's; alternating, each a fresh browser profile.
  const firsts = { newPlayer: [], returning: [], bare: [] };
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext(phone);
    slowDown(context);
    let { page, millis } = await openTimed(context, `${game.url}?${gameArgs}`);
    firsts.newPlayer.push(millis);
    await run(page, 'click CreatePanel/n9');
    await run(page, 'wait 21');
    await page.waitForFunction(() => Module.persisted === Module.commits, null, { timeout: 10000 });
    await page.close();
    ({ millis } = await openTimed(context, `${game.url}?${gameArgs}`));
    firsts.returning.push(millis);
    await context.close();
    const bareContext = await browser.newContext(phone);
    slowDown(bareContext);
    firsts.bare.push((await openBare(bareContext, bare.url, 'wait')).millis);
    await bareContext.close();
  }
  figures.game.newPlayerFirstFrameMs = median(firsts.newPlayer);
  figures.game.returningPlayerFirstFrameMs = median(firsts.returning);
  figures.bare.firstFrameMs = median(firsts.bare);
  figures.firstFrameRunsMs = firsts;

  // ---- idle: the camp while its buttons pulse (the player just touched it)
  // beside the bare page changing its square, then the camp at rest (the
  // player away: the pulses stop, the page wakes for the game's timers only)
  // beside the bare page waiting; each pair measured over the same seconds,
  // the pulses RUNS times (a touch before each keeps them going).
  {
    const context = await browser.newContext(phone);
    slowDown(context);
    const { page } = await openTimed(context, `${game.url}?${gameArgs}`);
    await run(page, 'click CreatePanel/n9');
    await run(page, 'wait 1');
    const bares = {};
    for (const mode of ['pulse', 'wait']) {
      const c = await browser.newContext(phone);
      slowDown(c);
      bares[mode] = { context: c, page: (await openBare(c, bare.url, mode)).page };
    }
    await page.waitForTimeout(1000);
    const pulsing = [];
    const barePulse = [];
    for (let i = 0; i < RUNS; i++) {
      await page.evaluate(() => Module.wake());
      const [g, b] = await Promise.all([idleCpu(page, SECONDS), idleCpu(bares.pulse.page, SECONDS)]);
      pulsing.push(g);
      barePulse.push(b);
    }
    const byTask = (list) => [...list].sort((a, b) => a.taskPercent - b.taskPercent)[Math.floor(list.length / 2)];
    figures.game.campPulsing = byTask(pulsing);
    figures.bare.pulse = byTask(barePulse);
    figures.pulsingRuns = { game: pulsing.map((r) => r.taskPercent), bare: barePulse.map((r) => r.taskPercent) };
    if (profile) figures.game.campPulsingProfile = await profileOf(page, 5);
    await page.waitForFunction(() => Module.resting === true, null, { timeout: 60000, polling: 500 });
    [figures.game.campAtRest, figures.bare.wait] = await Promise.all([idleCpu(page, SECONDS),
                                                                        idleCpu(bares.wait.page, SECONDS)]);
    figures.game.campMemory = await memory(page);
    figures.bare.memory = await memory(bares.wait.page);
    await context.close();
    for (const b of Object.values(bares)) await b.context.close();
  }
  {
    const context = await browser.newContext(phone);
    slowDown(context);
    const { page } = await openBare(context, bare.url, 'rect');
    await page.waitForTimeout(1000);
    figures.bare.rect = await idleCpu(page, SECONDS);
    await context.close();
  }
} finally {
  await browser.close();
  await stopServer(game.server);
  await stopServer(bare.server);
}
fs.writeFileSync(path.join(out, 'bench.json'), JSON.stringify(figures, null, 2));

const g = figures.game;
const b = figures.bare;
const row = (what, gv, bv) => console.log(`| ${what} | ${gv} | ${bv} |`);
console.log(`\nUnder a ${figures.cpuSlowdown}× CPU throttle, 390×844 at DPR 3 (canvas at 2), ` +
            `median of ${RUNS} first frames, ${SECONDS} s of idle each:\n`);
console.log('| figure | game | bare page |');
console.log('|---|---|---|');
row('first frame, new player (story) / bare', `${g.newPlayerFirstFrameMs} ms`, `${b.firstFrameMs} ms`);
row('first frame, returning player (camp)', `${g.returningPlayerFirstFrameMs} ms`, '');
row('idle, at rest (% of a core)', `${g.campAtRest.taskPercent} % (camp)`, `${b.wait.taskPercent} % (wait)`);
row('idle, pulsing (% of a core)', `${g.campPulsing.taskPercent} % (camp, ${g.campPulsing.framesPerSecond} frames/s)`,
    `${b.pulse.taskPercent} % (pulse, ${b.pulse.framesPerSecond} frames/s)`);
row('whole frame at 30 fps (% of a core)', '', `${b.rect.taskPercent} % (rect, ${b.rect.framesPerSecond} frames/s)`);
row('JS heap', `${g.campMemory.jsHeapMB} MB`, `${b.memory.jsHeapMB} MB`);
row('wasm memory', `${g.campMemory.wasmMB} MB`, `${b.memory.wasmMB} MB`);
if (g.campPulsingProfile) {
  console.log(`\nThe pulsing camp's main thread over 5 s: ${g.campPulsingProfile.busyMs} ms busy`);
  for (const f of g.campPulsingProfile.top) console.log(`  ${String(f.ms).padStart(7)} ms  ${f.name}`);
  console.log('With what they call:');
  for (const f of g.campPulsingProfile.inclusive) console.log(`  ${String(f.ms).padStart(7)} ms  ${f.name}`);
}
