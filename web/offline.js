// Installable and offline: the page's service worker (sw.js) keeps the game's
// files, so it starts with no network; a new version of them is downloaded
// while the game plays, the player is told, and the next start runs it (the
// save lives in IndexedDB, untouched by any of this).
//
// tolvaneOffline.beforeStart(start) runs start() once a version left waiting
// (by an older worker that did not take charge by itself) has taken over;
// tolvaneOffline.version() answers the version the worker in charge keeps.
// Service workers need a secure page (https, or localhost): over plain http,
// as a phone on the local network reaches `make web-serve`, none of it runs.
(function () {
  "use strict";
  var workers = navigator.serviceWorker;
  var usable = Boolean(workers && window.isSecureContext);
  var started = false;
  var offline = window.tolvaneOffline = { updateReady: false, takingOver: false };

  offline.beforeStart = function (start) {
    function go() { if (!started) { started = true; start(); } }
    if (!usable) { go(); return; }
    workers.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting || !workers.controller) { go(); return; }
      // The version that came while the game last ran: the page reloads on
      // it before anything of the game has run.
      offline.takingOver = true;
      workers.addEventListener("controllerchange", function () { if (!started) location.reload(); });
      registration.waiting.postMessage("take-over");
      setTimeout(go, 10000);  // a worker that never takes over: this version plays
    }, go);
  };

  offline.version = function () {
    if (!usable || !workers.controller) return Promise.resolve(null);
    return new Promise(function (resolve) {
      var answer = function (event) {
        if (!event.data || !event.data.version) return;
        workers.removeEventListener("message", answer);
        resolve(event.data.version);
      };
      workers.addEventListener("message", answer);
      workers.controller.postMessage("version");
      setTimeout(function () { resolve(null); }, 2000);
    });
  };

  // A small notice at the top of the screen, in the page's colours; a tap
  // puts it away, and it goes by itself after a while.
  function notice(text) {
    var note = document.createElement("div");
    note.id = "update-note";
    note.setAttribute("role", "status");
    note.textContent = text;
    note.addEventListener("click", function () { note.remove(); });
    document.body.appendChild(note);
    setTimeout(function () { note.classList.add("going"); }, 8000);
    setTimeout(function () { note.remove(); }, 9000);
  }

  function watch(registration) {
    function installed(worker) {
      // With no worker in charge when it came, this is the first install:
      // nothing to announce. The running game keeps the files it started with.
      var update = Boolean(workers.controller);
      worker.addEventListener("statechange", function () {
        if ((worker.state === "installed" || worker.state === "activated") && update && !offline.updateReady) {
          offline.updateReady = true;
          notice("新版本已下载好，下次打开游戏时更新。");
        }
      });
    }
    if (registration.installing) installed(registration.installing);
    registration.addEventListener("updatefound", function () { installed(registration.installing); });
    if (registration.waiting && workers.controller && !offline.updateReady) {
      offline.updateReady = true;
      notice("新版本已下载好，下次打开游戏时更新。");
    }
    // A phone keeps a game open for days: back on screen, it looks for a new
    // version at most once an hour (the browser looks at each start).
    var looked = Date.now();
    document.addEventListener("visibilitychange", function () {
      if (document.hidden || Date.now() - looked < 3600 * 1000) return;
      looked = Date.now();
      registration.update().catch(function () {});
    });
  }

  // Registered once the game is up: the worker's downloads come after the
  // game's own, and mostly from the browser's HTTP cache (sw.js revalidates).
  if (usable) {
    var waited = 0;
    var register = function () {
      if (!(window.Module && Module.gameReady) && waited++ < 30) { setTimeout(register, 500); return; }
      workers.register("sw.js").then(function (registration) {
        offline.registration = registration;
        watch(registration);
      }, function (e) {
        offline.error = String(e);
      });
    };
    window.addEventListener("load", register);
  }
})();
