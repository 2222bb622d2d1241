// The page's phone-shaped checks: the save leaving the phone (a download and
// a pasted code, both imported back on another "phone"), the browser's
// storage refusing the save (the warning shown, the save recovered), the
// sound started by a touch, a quit and a start again in place, and the
// keyboard's text reaching the game's fields. run.mjs calls it with its own
// helpers; screenshots go to OUT at 390×844, DPR 3.
import fs from 'node:fs';
import path from 'node:path';

const SAVE_MARKER = 'tolvane-save';

export async function playChecks({ browser, url, args, open, run, check, out }) {
  const phone3 = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                   acceptDownloads: true, permissions: ['clipboard-read', 'clipboard-write'] };
  const ok = (p, line) => run(p, line).then(() => true, () => false);
  const text = (p, node) => run(p, `text ${node}`).then((t) => t.trim(), () => null);
  const notice = async (p) => (await text(p, 'notice/n1')) || '';
  // A finger on the design point (x, y): the design is as wide as the canvas
  // and centred in it.
  const tap = async (p, x, y) => {
    const box = await p.locator('#canvas').boundingBox();
    const scale = box.width / 640;
    const top = box.y + (box.height - 1136 * scale) / 2;
    await p.touchscreen.tap(box.x + x * scale, top + y * scale);
    await p.waitForTimeout(250);
  };
  // Design centres of the buttons tapped (popup frames are centred).
  const settingsFrame = { x: 20, y: 28 };
  const at = {
    export: [settingsFrame.x + 30 + 85, settingsFrame.y + 968 + 44],
    import: [settingsFrame.x + 215 + 85, settingsFrame.y + 968 + 44],
    copy: [40 + 40 + 115, 248 + 496 + 50],        // SaveCodePanel: frame at (40, 248)
    pick: [40 + 40 + 240, 258 + 216 + 50],        // SaveImportPanel: frame at (40, 258)
    code: [40 + 58 + 222, 258 + 384 + 36],
    importCode: [40 + 40 + 240, 258 + 484 + 50],
    sound: [settingsFrame.x + 30 + 85, settingsFrame.y + 136 + 44],
  };
  const signDay1 = async (p) => {
    await run(p, 'click MainPanel/n25');
    await run(p, 'clickitem SignPanel/frame/n6 0');
    await run(p, 'click SignPanel/frame/n8');
  };
  const day1Signed = async (p) => {
    await run(p, 'click MainPanel/n25');
    const signed = await ok(p, 'expect-visible SignPanel/frame/n6/#0/n15 true');
    await run(p, 'click SignPanel/frame/n8');
    return signed;
  };
  const newPhone = async () => {
    const context = await browser.newContext(phone3);
    const { page } = await open(context, url, args);
    await run(page, 'click CreatePanel/n9');
    await run(page, 'wait 1');
    return { context, page };
  };

  // ---- the export: a download of the file and a code to copy.
  const first = await newPhone();
  let p = first.page;
  await signDay1(p);
  await run(p, 'click MainPanel/n90');
  const desktopRows = await Promise.all(['size0', 'sizelabel', 'path', 'filelabel']
    .map((n) => run(p, `visible SettingsPanel/frame/${n}`).then((v) => v.trim())));
  check(desktopRows.every((v) => v === 'false'), `the settings show no window sizes and no path field (${desktopRows})`);
  await p.screenshot({ path: path.join(out, 'settings.png') });
  const downloading = p.waitForEvent('download', { timeout: 5000 }).catch(() => null);
  await tap(p, ...at.export);
  const download = await downloading;
  fs.mkdirSync(path.join(out, 'exported'), { recursive: true });
  const file = path.join(out, 'exported', 'tolvane-save.json');
  let exported = null;
  if (download) {
    await download.saveAs(file);
    try { exported = JSON.parse(fs.readFileSync(file, 'utf8')); } catch { exported = null; }
  }
  check(download && download.suggestedFilename() === 'tolvane-save.json' && exported && exported.game === SAVE_MARKER,
        `export downloads tolvane-save.json (${download ? download.suggestedFilename() : 'no download'})`);
  check(await ok(p, 'expect-visible SaveCodePanel/frame true'), 'export shows the save code');
  await p.screenshot({ path: path.join(out, 'export.png') });
  await tap(p, ...at.copy);
  const clip = await p.evaluate(() => navigator.clipboard.readText()).catch(() => '');
  const expectedCode = exported ? Buffer.from(fs.readFileSync(file)).toString('base64') : '?';
  check(clip === expectedCode && /已复制/.test(await notice(p)),
        `复制存档码 puts the whole code on the clipboard (${clip.length} characters, the file's base64)`);
  await run(p, 'click SaveCodePanel/frame/n8');
  await run(p, 'click SettingsPanel/frame/n8');

  // The Web Share API, where the browser has it, takes the file instead.
  const sharing = await browser.newContext(phone3);
  await sharing.addInitScript(() => {
    navigator.canShare = (data) => Boolean(data && data.files && data.files.length);
    navigator.share = (data) => { window.shared = data.files.map((f) => `${f.name}:${f.type}:${f.size}`); return Promise.resolve(); };
  });
  {
    const s = (await open(sharing, url, args)).page;
    await run(s, 'click CreatePanel/n9');
    await run(s, 'click MainPanel/n90');
    await tap(s, ...at.export);
    const shared = await s.evaluate(() => window.shared || null);
    check(shared && /^tolvane-save\.json:application\/json:\d+$/.test(shared[0]),
          `with the Web Share API the file goes to the share sheet (${shared})`);
  }
  await sharing.close();

  // ---- a pasted code on another phone: typed into the field through the
  // page's input (as a paste), imported after the question.
  const second = await newPhone();
  p = second.page;
  check(!(await day1Signed(p)), 'a new phone starts unsigned');
  await run(p, 'click MainPanel/n90');
  await tap(p, ...at.import);
  check(await ok(p, 'expect-visible SaveImportPanel/frame true'), 'import opens the file-or-code popup');
  await p.screenshot({ path: path.join(out, 'import.png') });
  // Something that is no code first: refused at once, nothing asked.
  await tap(p, ...at.code);
  const field = p.locator('#tolvane-keyboard');
  check(await field.evaluate((e) => document.activeElement === e).catch(() => false),
        'a tap on the code field focuses a page input over it');
  await p.keyboard.insertText('不是存档码!!');
  await p.waitForTimeout(100);
  await p.keyboard.press('Enter');
  await tap(p, ...at.importCode);
  check(/存档码不完整或有误/.test(await notice(p)), `a wrong code is refused at once (${await notice(p)})`);
  await tap(p, ...at.code);
  await field.evaluate((e) => { e.value = ''; e.dispatchEvent(new Event('input')); });
  await p.keyboard.insertText(clip);
  await p.waitForTimeout(100);
  const inField = await text(p, 'SaveImportPanel/frame/code');
  check(inField === clip, `the pasted code reaches the game's field whole (${(inField || '').length} characters)`);
  await p.screenshot({ path: path.join(out, 'import-pasted.png') });
  await p.keyboard.press('Enter');
  await tap(p, ...at.importCode);
  const asked = await text(p, 'SettingsConfirmPanel/frame/title');
  await run(p, 'click SettingsConfirmPanel/frame/n8');
  check(asked === '导入存档' && /已导入存档/.test(await notice(p)) && await day1Signed(p),
        `the pasted code imports after the question, day 1 signed as on the first phone (${asked})`);
  await second.context.close();

  // ---- the downloaded file picked on a third phone; a later version's file refused.
  const third = await newPhone();
  p = third.page;
  const later = path.join(out, 'later-save.json');
  if (exported) fs.writeFileSync(later, JSON.stringify({ ...exported, version: '999.0' }));
  const pickFile = async (name) => {
    await run(p, 'click MainPanel/n90');
    await tap(p, ...at.import);
    const chooser = p.waitForEvent('filechooser', { timeout: 5000 }).catch(() => null);
    await tap(p, ...at.pick);
    const c = await chooser;
    if (c) await c.setFiles(name);
    await p.waitForTimeout(300);
    return Boolean(c);
  };
  const chose = await pickFile(later);
  check(chose && /存档来自新版本 999\.0/.test(await notice(p)), `a picked file from a later version is refused (${await notice(p)})`);
  await run(p, 'click SaveImportPanel/frame/n8');
  await run(p, 'click SettingsPanel/frame/n8');
  await pickFile(file);
  const askedFile = await text(p, 'SettingsConfirmPanel/frame/info');
  await run(p, 'click SettingsConfirmPanel/frame/n8');
  check(/导入tolvane-save\.json/.test(askedFile || '') && await day1Signed(p),
        `a picked file imports after the question (${(askedFile || '').split('\n')[0]})`);
  await third.context.close();

  // ---- the browser's storage refuses the save: the warning, a retry, the
  // recovery, and the day signed meanwhile still there after a reload.
  const fourth = await newPhone();
  p = fourth.page;
  await p.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  await signDay1(p);
  await run(p, 'wait 21');  // and the tick saves
  await p.waitForFunction(() => Module.saves.failures > 0, null, { timeout: 5000 }).catch(() => {});
  await run(p, 'wait 0.1');
  const warning = await text(p, 'savewarning/n1');
  check(warning && /^存档失败：磁盘空间已满/.test(warning) && /导出/.test(warning) &&
        await ok(p, 'expect-visible savewarning true'), `a quota failure shows the save warning (${warning})`);
  await p.screenshot({ path: path.join(out, 'save-failed.png') });
  await tap(p, 270, 52);  // on the warning: the save leaves the phone anyway
  check(await ok(p, 'expect-visible SaveCodePanel/frame true'), 'a tap on the warning offers the export');
  await run(p, 'click SaveCodePanel/frame/n8');
  await p.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  const recovered = await p.waitForFunction(() => Module.saves.failures === 0 && Module.persisted === Module.commits,
                                            null, { timeout: 15000 }).then(() => true, () => false);
  const told = await notice(p);
  const gone = await ok(p, 'expect-visible savewarning false');
  check(recovered && gone && told === '存档恢复正常，进度已保存', `the retry lands and the warning goes (${told})`);
  await p.reload();
  await p.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 30000 });
  check(await day1Signed(p), 'after a reload the day signed while the storage failed is still signed');
  await fourth.context.close();

  // ---- sound: the context waits for a touch, runs after it, stops while hidden.
  // A headless browser plays without a gesture (and counts the page as
  // activated from the start); a phone's does not. Its rule, kept here: a
  // context made before the page was touched starts suspended and may be
  // resumed only once the player touched the page (a touch's end, a click, a key).
  const sound = await browser.newContext(phone3);
  await sound.addInitScript(() => {
    let touched = false;
    for (const type of ['touchend', 'pointerup', 'click', 'keydown'])
      window.addEventListener(type, (e) => { if (e.isTrusted) touched = true; }, true);
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...a) { super(...a); if (!touched) super.suspend(); }
      resume() {
        return touched ? super.resume() : Promise.reject(new DOMException('The page was not touched yet', 'NotAllowedError'));
      }
    };
  });
  {
    const s = (await open(sound, url, args)).page;
    const before = await s.evaluate(() => [Module.audio.state(), Module.saves.keepAsked]);
    await tap(s, 320, 947);  // 跳过, a real touch
    await s.waitForTimeout(300);
    const after = await s.evaluate(() => [Module.audio.state(), Module.saves.keepAsked]);
    check(before[0] === 'suspended' && after[0] === 'running', `the sound starts with the first touch (${before[0]} → ${after[0]})`);
    check(!before[1] && after[1], 'persistent storage is asked for at the first touch, not before');
    await s.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await s.waitForTimeout(300);
    const hidden = await s.evaluate(() => Module.audio.state());
    await s.evaluate(() => {
      Object.defineProperty(document, 'hidden', { value: false, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await s.waitForTimeout(300);
    const back = await s.evaluate(() => Module.audio.state());
    check(hidden !== 'running' && back === 'running', `hidden, the sound stops; back, it plays (${hidden} → ${back})`);
    await run(s, 'click MainPanel/n90');
    await run(s, 'click SettingsPanel/frame/sound');
    await run(s, 'click SettingsPanel/frame/music');
    const muted = await s.evaluate(() => Module.audio.state());
    check(muted === 'none', `with 音效 and 音乐 off no sound device is open (${muted})`);
    // 全屏 through the Fullscreen API; leaving it by the browser turns the setting off.
    await tap(s, settingsFrame.x + 400 + 85, settingsFrame.y + 136 + 44);
    await s.waitForTimeout(500);
    const full = await s.evaluate(() => Boolean(document.fullscreenElement));
    const label = await text(s, 'SettingsPanel/frame/fullscreen/title');
    await s.evaluate(() => document.exitFullscreen());
    await s.waitForTimeout(500);
    const label2 = await text(s, 'SettingsPanel/frame/fullscreen/title');
    check(full && label === '全屏：开' && label2 === '全屏：关',
          `全屏 goes fullscreen through the browser, and its leaving shows (${full}, ${label} → ${label2})`);
  }
  await sound.close();

  // ---- the keyboard on the login: letters and digits pass, anything else is refused.
  const login = await browser.newContext(phone3);
  {
    const l = (await open(login, url, `${args}&arg=--login`)).page;
    // Whether the page's input had the focus while the touch was still
    // being handled: only such a focus opens a phone's keyboard.
    await l.evaluate(() => window.addEventListener('touchend', () => { window.inGesture = Module.keyboard.focusedEarly(); }));
    await tap(l, 320, 564);  // the account field
    const input = l.locator('#tolvane-keyboard');
    const focused = await input.evaluate((e) => document.activeElement === e).catch(() => false);
    const inGesture = await l.evaluate(() => window.inGesture);
    check(focused && inGesture, `a touch on a field focuses the page's input within the touch (${focused}, ${inGesture})`);
    // An input method composes, then commits 你好.
    await l.keyboard.insertText('你好');
    await l.waitForTimeout(100);
    const typed = await text(l, 'LoginPanel/n3');
    await l.keyboard.press('Enter');
    await tap(l, 320, 700);  // 开始游戏
    const refused = await notice(l);
    await tap(l, 320, 564);
    await input.evaluate((e) => { e.value = ''; e.dispatchEvent(new Event('input')); });
    await l.keyboard.type('player7');
    await l.waitForTimeout(100);
    const typed2 = await text(l, 'LoginPanel/n3');
    await l.screenshot({ path: path.join(out, 'login-typing.png') });
    await l.keyboard.press('Enter');
    await tap(l, 320, 700);
    await l.waitForTimeout(500);
    const started = await ok(l, 'expect-visible CreatePanel true') || await ok(l, 'expect-visible MainPanel true');
    check(focused && typed === '你好' && refused === '账号必须为字符或者数字！' && typed2 === 'player7' && started,
          `the keyboard's text reaches the login field, whose own check applies (${typed} → ${refused}; ${typed2} starts)`);
  }
  await login.close();
  await first.context.close();

  // ---- the back key quits (after its save) to a screen of the page's own;
  // 回到营地 starts the game again in place, as a fresh page does.
  const quitting = await newPhone();
  p = quitting.page;
  await signDay1(p);
  const census = () => p.evaluate(() => {
    const answer = Module.ccall('tolvane_census', 'number', [], []);
    const text = UTF8ToString(answer);
    Module._free(answer);
    return text;
  });
  // Passes of the game's loop over a few idle seconds: one loop, not two.
  const passes = () => p.evaluate(() => new Promise((resolve) => {
    const real = Module._tolvane_frame;
    let n = 0;
    Module._tolvane_frame = () => { n++; return real(); };
    setTimeout(() => { Module._tolvane_frame = real; resolve(n); }, 3000);
  }));
  const before = { census: await census(), passes: await passes() };
  const commits = await p.evaluate(() => Module.commits);
  await p.keyboard.press('Escape');
  const shown = await p.waitForFunction(() => Module.quitScreen.shown && Module.persisted === Module.commits, null,
                                        { timeout: 5000 }).then(() => true, () => false);
  const saved = await p.evaluate((n) => Module.commits > n, commits);
  const silent = await p.evaluate(() => Module.audio.state());
  check(shown && saved && silent === 'none', `the back key quits after its save, to the page's quit screen (sound: ${silent})`);
  await p.screenshot({ path: path.join(out, 'quit.png') });
  await p.locator('#restart').tap();
  const again = await p.waitForFunction(() => Module.gameReady, null, { timeout: 30000 }).then(() => true, () => false);
  await p.waitForTimeout(500);
  const after = { census: await census(), passes: await passes() };
  check(again && await ok(p, 'expect-visible MainPanel true') && await day1Signed(p),
        '回到营地 starts the game again without a reload, on its save (day 1 signed)');
  check(after.census === before.census && after.passes <= before.passes * 1.5 + 3,
        `started again, the game registers what a first start does (${after.census}; ${after.passes} passes in 3 s, ` +
        `${before.passes} before)`);
  await p.screenshot({ path: path.join(out, 'after-restart.png') });

  // ---- the browser's back button saves before it leaves; a reload adds
  // no second entry of the page's own.
  const entries = await p.evaluate(() => history.length);
  await p.reload();
  await p.waitForFunction(() => window.Module && Module.gameReady, null, { timeout: 30000 });
  check(await p.evaluate(() => history.length) === entries, 'a reload adds no history entry');
  await p.evaluate(() => {
    window.wentBack = null;
    history.back = () => { window.wentBack = { commits: Module.commits, persisted: Module.persisted }; };
  });
  const commitsBack = await p.evaluate(() => Module.commits);
  await p.goBack().catch(() => {});
  const left = await p.waitForFunction(() => window.wentBack, null, { timeout: 5000 }).then((h) => h.jsonValue(), () => null);
  check(left && left.commits > commitsBack && left.persisted === left.commits,
        `the browser's back button saves to IndexedDB, then leaves (${JSON.stringify(left)})`);
  await quitting.context.close();
}
