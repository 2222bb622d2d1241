// Quitting in a page. The back key quits the game, after the save its quit
// makes; a page cannot close itself, so the quit is a screen of its own: the
// game's backdrop, its title, and a button that starts the game again in
// place, as a fresh page would (the game takes down what it had and starts
// over: one start, one tick, one set of listeners; the page's own listeners
// stay the ones it made at load). The browser's own back button leaves the
// page, and saves first, as hiding it does.
(function () {
  "use strict";
  var screen = null;
  var quit = Module.quitScreen = { shown: false, restarts: 0 };

  // The game's own art, from its files in the page.
  function art(name) {
    try {
      var svg = FS.readFile("/resources/ui/Main/images/" + name + ".svg");
      return "url(" + URL.createObjectURL(new Blob([svg], { type: "image/svg+xml" })) + ")";
    } catch (e) {
      return "none";
    }
  }

  function build() {
    var style = document.createElement("style");
    style.textContent =
      "#quit{position:fixed;inset:0;z-index:4;display:flex;flex-direction:column;align-items:center;" +
      "justify-content:center;gap:22px;background:#15100c center/cover no-repeat;color:#f7e6c4;text-align:center}" +
      "#quit::before{content:'';position:absolute;inset:0;background:rgba(10,6,4,.45)}" +
      "#quit>*{position:relative}" +
      "#quit h1{margin:0 0 8px;font-size:44px;color:#ffd45c;letter-spacing:4px;text-shadow:0 3px 0 #3a1606}" +
      "#quit p{margin:0;font-size:18px;line-height:1.6;max-width:80vw}" +
      "#quit p.note{font-size:15px;color:#c8b090}" +
      "#quit button{font:inherit;font-size:22px;font-weight:bold;color:#3a1606;min-width:200px;min-height:56px;" +
      "padding:10px 36px;border:3px solid #ffe6a0;border-radius:30px;" +
      "background:linear-gradient(#ffc25a,#e07a2e 60%,#c85a1a);box-shadow:0 4px 0 #6a2c0c}" +
      "#quit button:active{transform:translateY(2px);box-shadow:0 2px 0 #6a2c0c}";
    document.head.appendChild(style);
    screen = document.createElement("div");
    screen.id = "quit";
    screen.className = "hidden";
    screen.innerHTML = '<h1>篝火生存</h1><p>你离开了营地，进度已经保存。</p>' +
      '<button type="button" id="restart">回到营地</button>' +
      '<p class="note">篝火会一直为你燃着。</p>';
    screen.style.backgroundImage = art("bg_login");
    document.body.appendChild(screen);
    screen.querySelector("#restart").addEventListener("click", restart);
  }

  quit.show = function () {
    if (!screen) build();
    quit.shown = true;
    if (Module.keyboard) Module.keyboard.hide();
    document.getElementById("loading").classList.add("hidden");
    screen.classList.remove("hidden");
  };

  function restart() {
    if (!quit.shown) return;
    quit.shown = false;
    quit.restarts++;
    screen.classList.add("hidden");
    Module.gameReady = false;
    Module._tolvane_restart();
  }
  quit.restart = restart;

  // ---- the browser's back button: one entry of the page's own in front of
  // where the player came from. Going back to it saves (as hiding does) and
  // then goes on back, out of the page; with nowhere to go back to, the game
  // plays on and the entry is put back.
  var headless = (Module.arguments || []).indexOf("--headless") >= 0;
  if (headless || !window.history || !history.pushState) return;
  // A reload keeps the entry it stands on: it is ours already.
  function ownEntry() {
    if (!(history.state && history.state.tolvane)) history.pushState({ tolvane: true }, "");
  }
  ownEntry();
  window.addEventListener("popstate", function () {
    if (!Module.gameReady || quit.shown) { history.back(); return; }
    Module._tolvane_background();
    Module.persist();
    quit.leftByBack = true;
    var waited = 0;
    (function whenSaved() {
      if (Module.persisted !== Module.commits && waited < 2000) { waited += 50; setTimeout(whenSaved, 50); return; }
      history.back();
      setTimeout(function () {
        // Still here: there was no page before this one.
        if (document.hidden) return;
        quit.leftByBack = false;
        Module._tolvane_foreground();
        ownEntry();
        if (Module.wake) Module.wake();
      }, 600);
    })();
  });
})();
