// The page's side of the web game, run before the game's code starts: the
// canvas, the loading bar, the claim on the save (one tab plays on it), the
// save in the browser's persistent storage, the frame scheduling and the
// console for browser tests.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var message = document.getElementById("message");
  var fill = document.getElementById("fill");
  var loading = document.getElementById("loading");
  var bar = document.getElementById("bar");
  var detail = document.getElementById("detail");
  var retry = document.getElementById("retry");
  var loadingText = message.textContent;

  // A message in place of the game, with an optional second line: the
  // loading bar goes, it would only say something is still coming.
  function say(text, more) {
    message.textContent = text;
    detail.textContent = more || "";
    detail.classList.toggle("hidden", !more);
    bar.classList.add("hidden");
    loading.classList.remove("hidden");
  }
  function sayLoading() {
    message.textContent = loadingText;
    detail.classList.add("hidden");
    retry.classList.add("hidden");
    bar.classList.remove("hidden");
  }

  Module.canvas = canvas;
  // ?arg=--seed&arg=1 passes flags, as a command line would (browser tests).
  Module.arguments = new URLSearchParams(location.search).getAll("arg");
  // The game's log (the desktop's stderr) stays in the page, not the
  // browser's console: Module.log() answers its last lines, and ?log=console
  // prints them to the console as well.
  var logLines = [];
  var logToConsole = new URLSearchParams(location.search).get("log") === "console";
  function logLine(text, print) {
    logLines.push(text);
    if (logLines.length > 2000) logLines.splice(0, 500);
    if (logToConsole) print(text);
  }
  Module.print = function (text) { logLine(text, console.log); };
  Module.printErr = function (text) { logLine(text, console.warn); };
  Module.log = function () { return logLines.join("\n"); };

  // The loading bar follows the download of the game's data.
  Module.setStatus = function (status) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || "");
    if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
  };

  // ?arg=--headless is a scripted run on an in-memory store (browser tests).
  // It neither reads nor writes IndexedDB: its /persist would hold the save as
  // it was when the page opened, and writing that back would undo whatever a
  // playing tab saved since. So it needs no claim on the save either, and any
  // number of scripted pages run beside each other and beside a played one.
  var headless = Module.arguments.indexOf("--headless") >= 0;

  // ---- one tab per save. Two tabs on the same save would each write their
  // own copy of it over the other's, the last to save winning: one tab's
  // reward undone by the other's next save. So the save is claimed before it
  // is read; a tab that finds it claimed says so and waits, and reads the save
  // only once it has it, so it starts on what the other tab saved last.
  //
  // The claim is a Web Lock, held for the page's life and let go by the
  // browser when the tab closes or crashes, which wakes the next waiting tab.
  // Where there are no Web Locks (an older browser, or a page served over
  // plain http other than localhost, as a phone on the local network reaches
  // `make web-serve`) the tabs ask each other over a BroadcastChannel; with
  // neither the page starts as it always did.
  var SAVE = "tolvane-save";
  // Module.saveClaim says which claim the page makes: "lock", "channel", "none".
  var saveIsOurs = false;
  var onSaveOurs = null;
  function haveSave() {
    if (saveIsOurs) return;
    saveIsOurs = true;
    Module.savePending = false;
    sayLoading();
    if (onSaveOurs) onSaveOurs();
  }
  function saveElsewhere(canRetry) {
    say("游戏已在另一个标签页中运行",
        canRetry ? "请切换到那个标签页继续玩，或者关闭它后点“重试”。"
                 : "请切换到那个标签页继续玩，或者关闭它，这里就会开始。");
    retry.classList.toggle("hidden", !canRetry);
  }

  function claimWithLock() {
    Module.saveClaim = "lock";
    var forever = new Promise(function () {});
    navigator.locks.request(SAVE, { ifAvailable: true }, function (lock) {
      if (lock) { haveSave(); return forever; }
      saveElsewhere(false);
      // In line for it: granted when the tab that holds it is gone.
      return navigator.locks.request(SAVE, function () { haveSave(); return forever; });
    }).catch(function (e) {
      // A page the browser will not give locks to (a sandboxed frame).
      console.warn("tolvane: no lock on the save (" + e + "); asking the other tabs instead");
      if (!saveIsOurs) claimByAsking();
    });
  }

  // The tabs' own handshake: a new tab asks whether anyone holds the save and
  // waits 300 ms for an answer; the holder answers, and says when it leaves.
  // Two tabs asking at once both hear the other's question: the lower number
  // plays. It cannot see a tab that crashed, hence the retry button.
  function claimByAsking() {
    if (typeof BroadcastChannel !== "function") {
      Module.saveClaim = "none";
      console.warn("tolvane: this browser cannot tell whether another tab plays on the same save");
      haveSave();
      return;
    }
    Module.saveClaim = "channel";
    var channel = new BroadcastChannel(SAVE);
    var me = Math.random();
    var state = "asking";
    var timer = 0;
    function ask() {
      state = "asking";
      channel.postMessage({ type: "ask", id: me });
      clearTimeout(timer);
      timer = setTimeout(function () { if (state === "asking") play(); }, 300);
    }
    function wait() {
      clearTimeout(timer);
      state = "waiting";
      saveElsewhere(true);
    }
    channel.onmessage = function (event) {
      var m = event.data || {};
      if (state === "playing") {
        if (m.type === "ask") channel.postMessage({ type: "mine" });
      } else if (state === "asking") {
        if (m.type === "mine" || ((m.type === "ask" || m.type === "asking") && m.id < me)) wait();
        else if (m.type === "ask") channel.postMessage({ type: "asking", id: me });
      } else if (state === "waiting" && m.type === "released") {
        ask();
      } else if (state === "waiting" && m.type === "leaving") {
        // A closing tab may be gone before its last save is written, or
        // before it can say so: then what it wrote before is all there is.
        clearTimeout(timer);
        timer = setTimeout(function () { if (state === "waiting") ask(); }, 1000);
      }
    };
    function play() {
      state = "playing";
      // Leaving, the tab says so at once, and again once its last save is in
      // IndexedDB, so the next tab reads that. This listener comes after the
      // one that saves.
      window.addEventListener("pagehide", function () {
        state = "left";
        channel.postMessage({ type: "leaving" });
        whenPersisted(function () { channel.postMessage({ type: "released" }); });
      });
      // Back from the back-forward cache after saying it left: another tab may
      // have the save by now, so the page starts over and asks again.
      window.addEventListener("pageshow", function (event) {
        if (event.persisted) location.reload();
      });
      haveSave();
    }
    retry.onclick = function () { if (state === "waiting") ask(); };
    ask();
  }

  if (!headless) {
    if (navigator.locks && navigator.locks.request) claimWithLock();
    else claimByAsking();
  }

  // ---- the save: the game's store file lives in IndexedDB, under /persist.
  // Module.persisted counts the commits known to be in IndexedDB, out of
  // Module.commits; a test waits for the two to meet. (A scripted run keeps
  // nothing there: its commits count as persisted at once.)
  var syncing = false;
  var again = false;
  Module.commits = 0;
  Module.persisted = 0;
  function sync() {
    if (headless) { Module.persisted = Module.commits; return; }
    var upTo = Module.commits;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("tolvane: the save could not be written to the browser's storage", err);
      else Module.persisted = upTo;
      if (Module.saves) Module.saves.syncDone(err);
      if (again) { again = false; sync(); }
      else if (Module.persisted === Module.commits) settled.splice(0).forEach(function (fn) { fn(); });
    });
  }
  // Runs fn once every commit so far is in IndexedDB.
  var settled = [];
  function whenPersisted(fn) {
    if (!syncing && Module.persisted === Module.commits) fn();
    else settled.push(fn);
  }
  function persist() {
    Module.commits++;
    if (syncing) { again = true; return; }
    sync();
  }
  Module.persist = persist;
  // Writes again what is not in IndexedDB yet (after a failed write).
  Module.resync = function () { if (syncing) again = true; else sync(); };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.XDG_DATA_HOME = "/persist";
    // ?renderer=opengles2 (or software) forces SDL's renderer, as
    // SDL_RENDER_DRIVER does on the desktop.
    var renderer = new URLSearchParams(location.search).get("renderer");
    if (renderer) ENV.SDL_RENDER_DRIVER = renderer;
    FS.mkdir("/persist");
    if (headless) return;
    // The game's main waits for the save: claimed first, then read.
    addRunDependency("tolvane-save");
    onSaveOurs = function () {
      FS.mount(IDBFS, {}, "/persist");
      FS.syncfs(true, function (err) {
        if (err) {
          say("无法读取浏览器中保存的进度（" + err + "）。请关闭无痕模式或允许本站使用存储后刷新。");
          return;  // the game does not start over a save it could not read
        }
        removeRunDependency("tolvane-save");
      });
    };
    // Module.savePending: loaded, and held back only by another tab's claim.
    if (saveIsOurs) onSaveOurs();
    else Module.savePending = true;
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

  // ---- frames: the game says how long it can wait; input wakes it early.
  var frameRequest = 0;
  var timer = 0;
  var running = false;
  function frame() {
    frameRequest = 0;
    Module.framesRun = (Module.framesRun || 0) + 1;
    var wait = Module._tolvane_frame();
    if (wait < 0) { running = false; return; }
    schedule(restWait(wait) / 1000);
  }
  // A player away from the screen: after a while without a touch or a key
  // the looping decorations (the camp's pulsing buttons) rest where they are
  // and the page wakes only for the game's timers (the tick still counts and
  // saves); the next touch brings them back. After each timer the frames run
  // on for a moment, so what the timer set moving (the firewood's rising
  // "+12") finishes its course.
  var REST_AFTER_MS = 20000;
  var AFTER_TIMER_MS = 1500;
  var lastInput = performance.now();
  var timerNext = false;
  var movingUntil = 0;
  Module.resting = false;
  function restWait(wait) {
    var now = performance.now();
    if (timerNext) { timerNext = false; movingUntil = now + AFTER_TIMER_MS; }
    Module.resting = now - lastInput >= REST_AFTER_MS && now >= movingUntil && Boolean(Module._tolvane_timer_wait);
    if (!Module.resting) return wait;
    var timer = Module._tolvane_timer_wait();
    var until = timer < 0 ? 60e6 : timer;
    if (until <= wait) return wait;
    timerNext = true;
    return until;
  }
  function schedule(ms) {
    if (!running) return;
    if (timer) { clearTimeout(timer); timer = 0; }
    if (ms <= 16) {
      if (!frameRequest) frameRequest = requestAnimationFrame(frame);
    } else if (!frameRequest) {
      // A frame that long ahead (a pulse's next step, a timer) runs from the
      // timer itself: going on through an animation frame only adds a task
      // and the browser's animation bookkeeping to every step. A hidden page
      // still waits for an animation frame, which it gets once shown again.
      timer = setTimeout(function () {
        timer = 0;
        if (document.hidden) frameRequest = requestAnimationFrame(frame);
        else frame();
      }, ms);
    }
  }
  function wake() { lastInput = performance.now(); schedule(0); }
  Module.wake = wake;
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
    if (Module.quitScreen) Module.quitScreen.show();  // web/quit.js
    else say("游戏已退出。刷新页面可以继续。");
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
