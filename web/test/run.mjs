// Drives the built web game in Debian's chromium, as a phone player would
// meet it: a portrait phone screen (390×844 at a pixel ratio of 3), touch, a
// CPU four times slower than this machine's, a reload, a closed tab and a
// crashed tab, and the automation console's own scripts run in the page; then
// the phone's own checks (phone.mjs): installing, offline, an update, the
// screen's shape and the idle figures.
//
//   node web/test/run.mjs SITE_DIR OUT_DIR
//
// Serves SITE_DIR with web/serve.py (as `make web-serve` does), writes
// screenshots and figures.json to OUT_DIR, and exits 1 on the first failed check.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { downloadSizes, phone, phoneChecks, serve, slowDown } from './phone.mjs';
import { playChecks } from './phone_play.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) {
  console.error('usage: run.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
const repo = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const figures = {};
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}  [${stamp()}]`);
  if (!ok) failures++;
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on PATH (scripts/setup --web installs it, or set CHROMIUM)');
}

// The same fixed seed and date as the desktop console scripts; a script run
// adds --headless, which in the page means an in-memory store and a clock
// only the console moves.
const query = (list) => list.map((a) => `arg=${encodeURIComponent(a)}`).join('&');
const args = query(['--seed', '1', '--date', '2026/12/23']);
const scriptArgs = query(['--seed', '1', '--date', '2026/12/23', '--headless']);
const t0 = Date.now();
const stamp = () => `${((Date.now() - t0) / 1000).toFixed(1)} s`;

async function open(context, url, flags = args) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { console.log(`page error: ${e.message}`); failures++; });
  const start = Date.now();
  await page.goto(`${url}?${flags}`);
  await page.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 30000 });
  // The first frame: the frame callback has run once the loading cover is gone.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return { page, millis: Date.now() - start };
}

const run = (page, line) => page.evaluate((l) => Module.console(l), line);

// Runs console lines, then waits until the save they made is in IndexedDB.
async function saving(page, lines) {
  const before = await page.evaluate(() => Module.commits);
  for (const line of lines) await run(page, line);
  await page.waitForFunction((n) => Module.commits > n && Module.persisted === Module.commits, before,
                             { timeout: 5000 });
}

// A page that finds the save held by another tab: loaded, with its game held
// back (Module.savePending) and the message up.
async function openWaiting(context, url, flags = args) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { console.log(`page error: ${e.message}`); failures++; });
  const start = Date.now();
  await page.goto(`${url}?${flags}`);
  await page.waitForFunction(() => window.Module && Module.savePending === true &&
                             /另一个标签页/.test(document.getElementById('message').textContent),
                             null, { timeout: 30000 });
  return { page, millis: Date.now() - start };
}

// The save file as a tab holds it (in its /persist) or as IndexedDB holds it
// (IDBFS: the database named after the mount point, one record a path): its
// length, a hash of its bytes and its time, to compare the two.
const saveFile = '/persist/tolvane/save.sqlite';
const fingerprint = (page, where) => page.evaluate(([file, where]) => {
  const sum = (bytes, time) => {
    let h = 2166136261;
    for (const b of bytes) h = Math.imul(h ^ b, 16777619) >>> 0;
    return `${bytes.length}:${h.toString(16)}@${time}`;
  };
  if (where === 'tab') return sum(FS.readFile(file), FS.stat(file).mtime.getTime());
  return new Promise((resolve) => {
    const request = indexedDB.open('/persist');
    request.onerror = () => resolve(null);
    request.onsuccess = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? sum(get.result.contents, get.result.timestamp.getTime()) : null);
      };
    };
  });
}, [saveFile, where]);

// Runs one of the desktop console scripts in the page, line by line.
async function runScript(page, file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i].trim();
    // A script's quit would end the page's game; the page stays for the next checks.
    if (!line || line.startsWith('#') || line.startsWith('screenshot ') || line === 'quit') continue;
    try {
      await run(page, line);
    } catch (e) {
      return `${path.basename(file)} line ${i + 1} (${line}): ${e.message}`;
    }
  }
  return null;
}

const { server, url } = await serve(site);
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic'],
});
// Every phone-shaped page runs on the slowed CPU.
const newContext = browser.newContext.bind(browser);
browser.newContext = async (options) => {
  const context = await newContext(options);
  if (options && options.isMobile) slowDown(context);
  return context;
};
try {
  const download = downloadSizes(site).page;
  check(download.gzip < 5 * 1024 * 1024, `download ${(download.gzip / 1048576).toFixed(2)} MB gzipped (< 5 MB)`);

  // A new player: the story, then the camp.
  const context = await browser.newContext(phone);
  let { page, millis } = await open(context, url);
  figures.firstVisitToFirstFrameMs = millis;
  await page.screenshot({ path: path.join(out, 'story.png') });
  check(await page.evaluate(() => window.scrollY === 0 && document.documentElement.scrollHeight <= innerHeight),
        'the page does not scroll');
  // A real tap on the story's skip button, where the player's finger goes.
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height * (947 / 1136));  // 跳过's centre
  await page.waitForTimeout(400);
  let onCamp = await run(page, 'expect-visible MainPanel true').then(() => true, () => false);
  if (!onCamp) {
    await run(page, 'click CreatePanel/n9');
    onCamp = true;
    check(false, 'a touch on 跳过 skips the story');
  } else {
    check(true, 'a touch on 跳过 skips the story');
  }
  await run(page, 'wait 1');
  await page.screenshot({ path: path.join(out, 'camp.png') });

  // The desktop scripts, in the page: each one on a new player of its own.
  for (const name of ['main_screen.txt', 'sign_in.txt', 'inventory.txt', 'adventure.txt', 'ad_reward.txt']) {
    const ctx = await browser.newContext(phone);
    const fresh = await open(ctx, url, scriptArgs);
    const failed = await runScript(fresh.page, path.join(repo, 'tests/app/scripts', name));
    check(!failed, `console script ${name}${failed ? ': ' + failed : ''}`);
    if (name === 'adventure.txt') await fresh.page.screenshot({ path: path.join(out, 'board.png') });
    await ctx.close();
  }

  // The save survives a reload: the camp comes back without the story. The
  // day is signed, then the page is hidden (another tab, the home screen):
  // the game saves at once and the save goes out to IndexedDB.
  await run(page, 'click MainPanel/n25');  // the sign-in popup
  await run(page, 'clickitem SignPanel/frame/n6 0');  // day 1 signed
  const commitsBefore = await page.evaluate(() => Module.commits);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => Module.commits > n && Module.persisted === Module.commits, commitsBefore,
                             { timeout: 5000 });
  check(true, 'hiding the page saves and writes the save to IndexedDB');
  ({ page, millis } = await (async () => {
    const start = Date.now();
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 30000 });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    return { page, millis: Date.now() - start };
  })());
  figures.reloadToCampFirstFrameMs = millis;
  const signed = async (p = page) => {
    try {
      await run(p, 'click MainPanel/n25');
      await run(p, 'expect-visible SignPanel/frame/n6/#0/n15 true');
      await run(p, 'click SignPanel/frame/n8');  // closed again
      return true;
    } catch (e) {
      console.log(`  ${e.message}`);
      return false;
    }
  };
  check(await run(page, 'expect-visible MainPanel true').then(() => true, () => false), 'after a reload the camp shows');
  await page.screenshot({ path: path.join(out, 'camp-after-reload.png') });
  check(await signed(), 'after a reload day 1 is still signed');

  // The 20-second tick saves too: its save is in IndexedDB without any hiding.
  const ticked = await page.evaluate(() => Module.commits);
  await run(page, 'wait 21');
  await page.waitForFunction((n) => Module.commits > n && Module.persisted === Module.commits, ticked,
                             { timeout: 5000 }).then(() => check(true, 'the tick\'s save reaches IndexedDB'),
                                                     () => check(false, 'the tick\'s save reaches IndexedDB'));

  // A closed tab, then a crashed one: the next page finds the save each time.
  await page.close();
  ({ page } = await open(context, url));
  check(await run(page, 'expect-visible MainPanel true').then(() => true, () => false), 'after a closed tab the camp shows');
  check(await signed(), 'after a closed tab day 1 is still signed');
  await context.close();

  // A crash: the browser is killed outright (no pagehide, no unload) after
  // the tick's save, then started again on the same profile.
  const profile = fs.mkdtempSync(path.join(out, 'profile-'));
  const persistent = () => chromium.launchPersistentContext(profile, { executablePath: findChromium(), ...phone,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'] });
  let crashing = await persistent();
  slowDown(crashing);
  ({ page } = await open(crashing, url));
  await run(page, 'click CreatePanel/n9');
  await run(page, 'click MainPanel/n25');
  await run(page, 'clickitem SignPanel/frame/n6 0');
  await run(page, 'click SignPanel/frame/n8');
  const before = await page.evaluate(() => Module.commits);
  await run(page, 'wait 21');  // the tick saves
  await page.waitForFunction((n) => Module.commits > n && Module.persisted === Module.commits, before, { timeout: 5000 });
  spawnSync('pkill', ['-KILL', '-f', `user-data-dir=${profile}`]);
  await crashing.close().catch(() => {});
  crashing = await persistent();
  slowDown(crashing);
  ({ page } = await open(crashing, url));
  check(await signed(), 'after the browser was killed day 1 is still signed');
  figures.storagePersisted = await page.evaluate(() => Module.storagePersisted === true);
  await crashing.close();
  fs.rmSync(profile, { recursive: true, force: true });

  // Two tabs on one save: the second says the game runs in the other tab and
  // waits, its game not started and nothing written, and starts once the
  // first is gone, on what the first saved last. With Web Locks, and without
  // them (the tabs ask each other over a BroadcastChannel).
  for (const claim of ['lock', 'channel']) {
    const ctx = await browser.newContext(phone);
    if (claim === 'channel') await ctx.addInitScript(() => { delete Navigator.prototype.locks; });
    const first = (await open(ctx, url)).page;
    await saving(first, ['click CreatePanel/n9', 'wait 21']);  // on the camp, saved
    const waiting = await openWaiting(ctx, url);
    const second = waiting.page;
    figures[`secondTabMessageMs_${claim}`] = waiting.millis;
    const shown = await second.evaluate(() => ({
      claim: Module.saveClaim,
      message: document.getElementById('message').textContent,
      detail: document.getElementById('detail').textContent,
      retry: !document.getElementById('retry').classList.contains('hidden'),
      bar: !document.getElementById('bar').classList.contains('hidden'),
    }));
    check(shown.claim === claim && shown.message === '游戏已在另一个标签页中运行' && /切换到那个标签页/.test(shown.detail) &&
          shown.retry === (claim === 'channel') && !shown.bar,
          `${claim}: a second tab says so (${shown.message} / ${shown.detail}${shown.retry ? ' [重试]' : ''})`);
    await second.screenshot({ path: path.join(out, claim === 'lock' ? 'second-tab.png' : 'second-tab-retry.png') });

    // The first tab plays on and saves; the second stays put and writes
    // nothing: IndexedDB holds exactly the first tab's file.
    await saving(first, ['click MainPanel/n25', 'clickitem SignPanel/frame/n6 0', 'click SignPanel/frame/n8',
                         'wait 21']);
    await second.waitForTimeout(1000);
    const idle = await second.evaluate(() => !Module.gameReady && Module.commits === 0 && Module.savePending &&
                                       !document.getElementById('loading').classList.contains('hidden'));
    const [own, stored] = [await fingerprint(first, 'tab'), await fingerprint(second, 'storage')];
    check(idle && own === stored,
          `${claim}: the waiting tab's game does not start and IndexedDB keeps the first tab's save (${stored})`);

    const closed = Date.now();
    await first.close();
    const started = await second.waitForFunction(() => Module.gameReady, null, { timeout: 30000 })
      .then(() => true, () => false);
    figures[`secondTabStartsAfterCloseMs_${claim}`] = Date.now() - closed;
    check(started && await run(second, 'expect-visible MainPanel true').then(() => true, () => false) &&
          await signed(second),
          `${claim}: the first tab closed, the second starts by itself on its save (day 1 signed, ` +
          `${figures[`secondTabStartsAfterCloseMs_${claim}`]} ms)`);

    // Scripted pages (in-memory store) neither claim nor touch the save: two
    // run at once beside the playing tab, which saves after they opened, and
    // afterwards IndexedDB still holds that tab's file, not the copy the
    // scripted pages would have read at their start.
    if (claim === 'lock') {
      const scripted = await Promise.all([open(ctx, url, scriptArgs), open(ctx, url, scriptArgs)]);
      await saving(second, ['wait 21']);
      // sign_in.txt, then a tick: the tick saves (commits) in the scripted page too.
      const failed = await Promise.all(scripted.map((s) => runScript(s.page, path.join(repo, 'tests/app/scripts/sign_in.txt'))
        .then((f) => f || run(s.page, 'wait 21').then(() => null, (e) => `wait 21: ${e.message}`))));
      const commits = await Promise.all(scripted.map((s) => s.page.evaluate(() => Module.commits)));
      await Promise.all(scripted.map((s) => s.page.close()));
      const [own2, stored2] = [await fingerprint(second, 'tab'), await fingerprint(second, 'storage')];
      check(failed.every((f) => !f) && commits.every((n) => n > 0) && own2 === stored2,
            `two scripted pages beside a playing tab run (${commits.join(', ')} commits) and leave its save alone` +
            `${failed.filter(Boolean).map((f) => ': ' + f).join('')}`);
    }

    // A tab that crashed says nothing: its lock goes with it; without a lock
    // the waiting tab cannot know, and its 重试 button starts it.
    const third = (await openWaiting(ctx, url)).page;
    const cdp = await ctx.newCDPSession(second);
    const crashed = second.waitForEvent('crash');
    cdp.send('Page.crash').catch(() => {});
    await crashed;
    if (claim === 'channel') {
      await third.waitForTimeout(1000);
      const still = await third.evaluate(() => !Module.gameReady && Module.savePending);
      await third.click('#retry');
      check(still, 'channel: after a crashed tab the waiting tab waits for its 重试');
    }
    const afterCrash = await third.waitForFunction(() => Module.gameReady, null, { timeout: 30000 })
      .then(() => true, () => false);
    check(afterCrash && await signed(third), `${claim}: after the playing tab crashed the next one starts on its save`);
    await ctx.close();

    // Two tabs opened at the same moment: one plays, the other waits.
    const both = await browser.newContext(phone);
    if (claim === 'channel') await both.addInitScript(() => { delete Navigator.prototype.locks; });
    const pair = await Promise.all([0, 1].map(async () => {
      const p = await both.newPage();
      p.on('pageerror', (e) => { console.log(`page error: ${e.message}`); failures++; });
      await p.goto(`${url}?${args}`);
      return p;
    }));
    const settled = () => window.Module && (Module.gameReady ||
      (Module.savePending && /另一个标签页/.test(document.getElementById('message').textContent)));
    await Promise.all(pair.map((p) => p.waitForFunction(settled, null, { timeout: 30000 })));
    await pair[0].waitForTimeout(500);
    const playing = await Promise.all(pair.map((p) => p.evaluate(() => Boolean(Module.gameReady))));
    check(playing.filter(Boolean).length === 1, `${claim}: of two tabs opened at once one plays (${playing.join(', ')})`);
    await both.close();
  }

  // With neither Web Locks nor BroadcastChannel the page cannot ask, and starts.
  {
    const ctx = await browser.newContext(phone);
    await ctx.addInitScript(() => { delete Navigator.prototype.locks; delete window.BroadcastChannel; });
    const bare = (await open(ctx, url)).page;
    check(await bare.evaluate(() => Module.saveClaim) === 'none', 'without Web Locks or BroadcastChannel the page starts');
    await ctx.close();
  }

  // A phone's own ways: saves leaving it, failed saves, sound, quitting, the keyboard.
  await playChecks({ browser, url, args, open, run, check, out });

  // A landscape screen letterboxes the portrait game.
  const wide = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const landscape = await open(wide, url);
  const canvas = await landscape.page.locator('#canvas').boundingBox();
  check(Math.abs(canvas.height - 720) < 2 && canvas.width < 720 && Math.abs(canvas.x + canvas.width / 2 - 640) < 2,
        `a landscape screen letterboxes the game (${canvas.width.toFixed(0)}×${canvas.height.toFixed(0)})`);
  await landscape.page.screenshot({ path: path.join(out, 'landscape.png') });
  await wide.close();

  // Without WebAssembly or storage the page says so instead of staying blank.
  for (const [what, script] of [['WebAssembly', 'delete window.WebAssembly'],
                                ['storage', 'Object.defineProperty(window, "indexedDB", { value: undefined })']]) {
    const ctx = await browser.newContext(phone);
    await ctx.addInitScript(script);
    const p = await ctx.newPage();
    await p.goto(url);
    const text = await p.locator('#message').textContent();
    check(/无法运行游戏|不能保存游戏进度/.test(text), `without ${what} the page explains: ${text}`);
    await ctx.close();
  }

  await phoneChecks({ browser, site, out, check, figures, args });
} finally {
  await browser.close();
  server.kill();
}
fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2));
console.log(JSON.stringify(figures, null, 2));
process.exit(failures ? 1 : 0);
