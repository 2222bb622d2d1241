// The page's sound: SDL plays the game's own synthesised effects and campfire
// through a Web Audio context, which a browser lets run only after the
// player touched the page. The context is resumed on the first touch, click
// or key (touchstart does not count as a gesture, and SDL's own resume
// listens for it), suspended while the page is hidden (the game closes its
// device then too; this covers the moment before), and resumed on return.
// The settings decide whether there is a context at all: with 音效 and 音乐
// both off the game keeps its device, and with it the context, closed.
// SDL's audio hands every context it makes to this name (emscripten's own
// version of it listens for touchstart, which is no gesture to a browser):
// the listeners below resume whatever context there is.
// eslint-disable-next-line no-unused-vars
function autoResumeAudioContext(ctx) {
  if (Module.audio && Module.audio.touched && !document.hidden && ctx.state === "suspended") ctx.resume().catch(function () {});
}
(function () {
  "use strict";
  var audio = Module.audio = {
    // "none" while the game has no device open, else the context's state.
    state: function () {
      var sdl = Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
    },
    touched: false,
  };
  function context() { return Module.SDL2 && Module.SDL2.audioContext; }
  function resume() {
    var ctx = context();
    if (ctx && ctx.state === "suspended" && !document.hidden) ctx.resume().catch(function () {});
  }
  ["pointerup", "touchend", "click", "keydown"].forEach(function (type) {
    window.addEventListener(type, function () { audio.touched = true; resume(); }, { passive: true, capture: true });
  });
  document.addEventListener("visibilitychange", function () {
    var ctx = context();
    if (!ctx) return;
    if (document.hidden) { if (ctx.state === "running") ctx.suspend().catch(function () {}); }
    else if (audio.touched) resume();
  });
  // A device opened later (the sound turned back on, the page back in front)
  // makes a new context, which the browser starts at once after an earlier
  // touch; if it does not, the next touch resumes it.
})();
