// The page's side of the web game, run before the game's code starts: the
// canvas, the loading bar, the save in the browser's persistent storage, the
// frame scheduling and the console for browser tests.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var message = document.getElementById("message");
  var fill = document.getElementById("fill");
  var loading = document.getElementById("loading");

  function say(text) {
    message.textContent = text;
    loading.classList.remove("hidden");
  }

  Module.canvas = canvas;
  // ?arg=--seed&arg=1 passes flags, as a command line would (browser tests).
  Module.arguments = new URLSearchParams(location.search).getAll("arg");
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // The loading bar follows the download of the game's data.
  Module.setStatus = function (status) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || "");
    if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
  };

  // ---- the save: the game's store file lives in IndexedDB, under /persist.
  // Module.persisted counts the commits known to be in IndexedDB, out of
  // Module.commits; a test waits for the two to meet.
  var syncing = false;
  var again = false;
  Module.commits = 0;
  Module.persisted = 0;
  function sync() {
    var upTo = Module.commits;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("tolvane: the save could not be written to the browser's storage", err);
      else Module.persisted = upTo;
      if (again) { again = false; sync(); }
    });
  }
  function persist() {
    Module.commits++;
    if (syncing) { again = true; return; }
    sync();
  }
  Module.persist = persist;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = "/persist";
    // ?renderer=opengles2 (or software) forces SDL's renderer, as
    // SDL_RENDER_DRIVER does on the desktop.
    var renderer = new URLSearchParams(location.search).get("renderer");
    if (renderer) ENV.SDL_RENDER_DRIVER = renderer;
    FS.mkdir("/persist");
    FS.mount(IDBFS, {}, "/persist");
    addRunDependency("tolvane-save");
    FS.syncfs(true, function (err) {
      if (err) {
        say("无法读取浏览器中保存的进度（" + err + "）。请关闭无痕模式或允许本站使用存储后刷新。");
        return;  // the game does not start over a save it could not read
      }
      removeRunDependency("tolvane-save");
    });
  });
  // The tab may be closed or frozen once hidden: the game saves (as on going
  // to the background) and the save goes out to storage first.
  var hidden = false;
  function leave() {
    if (hidden || !running) return;
    hidden = true;
    Module._tolvane_background();
    persist();
  }
  function back() {
    if (!hidden || !running) return;
    hidden = false;
    Module._tolvane_foreground();
  }
  document.addEventListener("visibilitychange", function () { if (document.hidden) leave(); else back(); });
  window.addEventListener("pagehide", leave);
  window.addEventListener("pageshow", back);
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) { Module.storagePersisted = granted; });
  }

  // ---- frames: the game says how long it can wait; input wakes it early.
  var frameRequest = 0;
  var timer = 0;
  var running = false;
  function frame() {
    frameRequest = 0;
    var wait = Module._tolvane_frame();
    if (wait < 0) { running = false; return; }
    schedule(wait / 1000);
  }
  function schedule(ms) {
    if (!running) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    if (ms <= 16) {
      if (!frameRequest) frameRequest = requestAnimationFrame(frame);
    } else if (!frameRequest) {
      timer = setTimeout(function () { timer = 0; frameRequest = requestAnimationFrame(frame); }, ms);
    }
  }
  function wake() { schedule(0); }
  ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove", "touchend",
   "mousedown", "mousemove", "mouseup", "wheel"].forEach(function (type) {
    canvas.addEventListener(type, wake, { passive: true });
  });
  ["keydown", "keyup", "resize", "focus", "blur"].forEach(function (type) {
    window.addEventListener(type, wake);
  });
  document.addEventListener("visibilitychange", wake);

  Module.onGameStarted = function () {
    loading.classList.add("hidden");
    running = true;
    wake();
  };
  // The start-up has settled: the first screen is up (a test starts here).
  Module.onGameReady = function () { Module.gameReady = true; };
  Module.onStartFailed = function (reason) {
    say("游戏未能启动：" + reason);
  };
  Module.onGameQuit = function () {
    persist();
    say("游戏已退出。刷新页面可以继续。");
  };
  Module.onAbort = function (reason) {
    persist();
    say("游戏出错停止了（" + reason + "）。进度已保存，刷新页面可以继续。");
  };

  // The automation console: Module.console("click MainPanel/n16") runs one
  // command and answers what it printed; a failed command throws.
  Module.console = function (line) {
    var answer = Module.ccall("tolvane_console", "number", ["string"], [line]);
    var text = UTF8ToString(answer);
    Module._free(answer);
    wake();
    if (text.indexOf("error: ") === 0) throw new Error(text.slice(7));
    return text;
  };
})();
