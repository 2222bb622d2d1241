// The page's ways for a save to leave and enter the phone, and for the
// browser's storage to be watched: the game asks through Module.saves
// (platform/sdl/web/page_services.cpp) and hears back through its exports.
//   handOver   the exported file: the share sheet where the browser can share
//              files, a download otherwise
//   pick       a file input; the picked file is copied into the game's file
//              system (at most the size the game reads, plus one byte, so the
//              game's own size check still refuses a larger file)
//   copy       the clipboard, with the old way for a browser without it
//   fullscreen the Fullscreen API, and the setting following the browser
// A write of the save to IndexedDB that fails is told to the game (its save
// warning) and retried; the first one that lands again is told too. The page
// asks for persistent storage when the browser may grant it: after the
// player's first touch, or once the game is installed.
(function () {
  "use strict";
  var saves = Module.saves = {
    lastHandOver: null,   // { name, size, via: "share" | "download" }, for tests
    copied: 0,            // characters last put on the clipboard
    failures: 0,          // writes to IndexedDB that failed in a row
    keepAsked: false,     // persistent storage was asked for
  };

  function download(file) {
    var url = URL.createObjectURL(file);
    var a = document.createElement("a");
    a.href = url;
    a.download = file.name;
    a.style.display = "none";
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    saves.lastHandOver = { name: file.name, size: file.size, via: "download" };
  }

  saves.handOver = function (name, type, bytes) {
    var file = new File([bytes], name, { type: type });
    if (navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      saves.lastHandOver = { name: name, size: file.size, via: "share" };
      navigator.share({ files: [file], title: "篝火生存存档" }).catch(function (e) {
        // The player closing the share sheet chose not to; anything else
        // (no activation left, a refused type) falls back to the download.
        if (!e || e.name !== "AbortError") download(file);
      });
    } else {
      download(file);
    }
  };

  var picker = null;
  saves.pick = function (maxBytes) {
    if (picker) picker.remove();
    picker = document.createElement("input");
    picker.type = "file";
    picker.accept = ".json,application/json,text/plain";
    picker.style.display = "none";
    document.body.appendChild(picker);
    picker.addEventListener("change", function () {
      var file = picker.files && picker.files[0];
      if (!file) return;
      file.slice(0, maxBytes + 1).arrayBuffer().then(function (buffer) {
        var dir = "/tmp/picked";
        try { FS.mkdirTree(dir); } catch (e) { /* there already */ }
        FS.readdir(dir).forEach(function (old) { if (old !== "." && old !== "..") FS.unlink(dir + "/" + old); });
        var path = dir + "/" + (file.name.replace(/[\/\\\u0000]/g, "_") || "save.json");
        FS.writeFile(path, new Uint8Array(buffer));
        Module.ccall("tolvane_file_picked", null, ["string"], [path]);
        if (Module.wake) Module.wake();
      });
    });
    picker.click();
  };

  saves.copy = function (text) {
    saves.copied = text.length;
    function oldWay() {
      var area = document.createElement("textarea");
      area.value = text;
      area.setAttribute("readonly", "");
      area.style.cssText = "position:fixed;left:-9999px;top:0";
      document.body.appendChild(area);
      area.select();
      try { document.execCommand("copy"); } catch (e) { /* nothing more to try */ }
      area.remove();
    }
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(oldWay);
    else oldWay();
  };

  saves.canFullscreen = function () {
    return Boolean(document.fullscreenEnabled && document.documentElement.requestFullscreen);
  };
  saves.fullscreen = function (on) {
    // Asked from the game's frame, right after the tap: the browser still
    // counts it as the player's gesture. A refusal turns the setting back.
    if (on && !document.fullscreenElement) {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).catch(function () {
        Module._tolvane_fullscreen_changed(0);
        if (Module.wake) Module.wake();
      });
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    }
  };
  document.addEventListener("fullscreenchange", function () {
    if (!Module.gameReady) return;
    Module._tolvane_fullscreen_changed(document.fullscreenElement ? 1 : 0);
    if (Module.wake) Module.wake();
  });

  // ---- IndexedDB: the page's sync reports each write (page.js).
  var retryTimer = 0;
  saves.syncDone = function (err) {
    if (!err) {
      var was = saves.failures;
      saves.failures = 0;
      if (retryTimer) { clearTimeout(retryTimer); retryTimer = 0; }
      if (was) {
        Module._tolvane_storage_landed();
        if (Module.wake) Module.wake();
      }
      return;
    }
    saves.failures++;
    var full = /quota/i.test((err && (err.name || "")) + " " + (err && err.message || ""));
    Module.ccall("tolvane_storage_failed", null, ["number", "string"], [full ? 1 : 0, String(err && (err.name || err))]);
    if (Module.wake) Module.wake();
    // Tried again soon, then every 20 seconds, as the game's tick does.
    if (!retryTimer) {
      var delay = Math.min(20000, 5000 * saves.failures);
      retryTimer = setTimeout(function () { retryTimer = 0; if (Module.resync) Module.resync(); }, delay);
    }
  };

  // ---- persistent storage: asked once the browser may say yes.
  var asked = false;
  function askToKeep() {
    if (asked || !navigator.storage || !navigator.storage.persist) return;
    asked = true;
    saves.keepAsked = true;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (granted) { Module.storagePersisted = granted; }, function () {});
  }
  ["pointerup", "touchend", "keydown"].forEach(function (type) {
    window.addEventListener(type, askToKeep, { once: true, passive: true });
  });
  window.addEventListener("appinstalled", function () { asked = false; askToKeep(); });
  if (window.matchMedia && matchMedia("(display-mode: standalone)").matches) askToKeep();
})();
