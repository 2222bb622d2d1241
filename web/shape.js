// The page on a phone's screen, before the game's code starts: the canvas's
// pixel ratio, the backdrop that fills a screen taller (or wider) than the
// game's portrait design, and the hint to turn a phone held sideways. The
// game's own layout is untouched: the canvas keeps the design's shape, inside
// the screen's safe area (index.html's style).
(function () {
  "use strict";

  // ---- pixels. At more than twice the layout's pixels a phone's screen
  // shows nothing finer, but every repainted pixel is copied from the game's
  // frame to the canvas: a ratio of 3 paints 2.25 times the pixels of 2.
  var MAX_PIXEL_RATIO = 2;
  var ratio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
  if (ratio && ratio.get && ratio.configurable) {
    var screenRatio = ratio.get;
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true,
      enumerable: true,
      get: function () { return Math.min(MAX_PIXEL_RATIO, screenRatio.call(window)); },
    });
  }

  // ---- the backdrop. Where the screen is longer than the design, the bands
  // beside the canvas show the game's own picture continued: the rows at the
  // canvas's edge, mirrored outwards, small and blurred (the camp's night sky
  // above, its ground below; the board's frame). It is painted again after a
  // touch or a key (the screen may have changed), on a resize, and now and
  // then while shown; never on the game's own frames, so a still screen
  // stays free.
  var SCALE = 0.25;        // backdrop pixels per layout pixel: it is blurred anyway
  var backdrop = null;
  var paint = null;
  var pending = [];

  function band(context, canvas, box, from, to) {
    // from: the canvas's strip (canvas pixels); to: the band (backdrop pixels), mirrored.
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    context.save();
    if (to.flip === "y") {
      context.translate(0, to.y + to.h);
      context.scale(1, -1);
      context.drawImage(canvas, from.x, from.y, from.w, from.h, to.x, 0, to.w, to.h);
    } else {
      context.translate(to.x + to.w, 0);
      context.scale(-1, 1);
      context.drawImage(canvas, from.x, from.y, from.w, from.h, 0, to.y, to.w, to.h);
    }
    context.restore();
  }

  function refresh() {
    var canvas = document.getElementById("canvas");
    if (!backdrop || !canvas || !canvas.width || !canvas.height) return;
    var box = canvas.getBoundingClientRect();
    var w = window.innerWidth;
    var h = window.innerHeight;
    var top = box.top;
    var bottom = h - box.bottom;
    var left = box.left;
    var right = w - box.right;
    if (Math.max(top, bottom, left, right) < 2 || box.height <= 0) {
      backdrop.classList.add("hidden");
      return;
    }
    var bw = Math.max(1, Math.ceil(w * SCALE));
    var bh = Math.max(1, Math.ceil(h * SCALE));
    if (backdrop.width !== bw || backdrop.height !== bh) {
      backdrop.width = bw;
      backdrop.height = bh;
    }
    var context = paint || (paint = backdrop.getContext("2d"));
    var px = canvas.height / box.height;  // canvas pixels per layout pixel
    var cw = canvas.width;
    var ch = canvas.height;
    context.fillStyle = "#15100c";
    context.fillRect(0, 0, bw, bh);
    try {
      // Each band shows as much of the canvas as it is deep (at most all of it).
      var tStrip = Math.min(ch, top * px);
      var bStrip = Math.min(ch, bottom * px);
      var lStrip = Math.min(cw, left * px);
      var rStrip = Math.min(cw, right * px);
      band(context, canvas, box, { x: 0, y: 0, w: cw, h: tStrip },
           { x: left * SCALE, y: 0, w: box.width * SCALE, h: top * SCALE, flip: "y" });
      band(context, canvas, box, { x: 0, y: ch - bStrip, w: cw, h: bStrip },
           { x: left * SCALE, y: box.bottom * SCALE, w: box.width * SCALE, h: bottom * SCALE, flip: "y" });
      band(context, canvas, box, { x: 0, y: 0, w: lStrip, h: ch },
           { x: 0, y: box.top * SCALE, w: left * SCALE, h: box.height * SCALE, flip: "x" });
      band(context, canvas, box, { x: cw - rStrip, y: 0, w: rStrip, h: ch },
           { x: box.right * SCALE, y: box.top * SCALE, w: right * SCALE, h: box.height * SCALE, flip: "x" });
    } catch (e) {
      // A canvas the page may not read (a WebGL one between frames): the plain dark stays.
    }
    backdrop.classList.remove("hidden");
    shape.painted++;
  }

  // Paints soon, and again as a screen's opening transition settles.
  function soon() {
    pending.forEach(clearTimeout);
    pending = [120, 500, 1200].map(function (ms) { return setTimeout(refresh, ms); });
  }

  var shape = window.tolvaneShape = { painted: 0, refresh: refresh };

  // ---- a phone held sideways: the portrait game would be a strip in the
  // middle; the page asks for it to be turned back (index.html's style shows
  // the hint only on a touch screen in landscape).
  function hint() {
    var turn = document.createElement("div");
    turn.id = "turn";
    turn.setAttribute("role", "alert");
    turn.innerHTML = '<div class="phone"></div><div class="say">请把手机竖过来</div>' +
      '<div class="more">篝火生存是竖屏游戏，竖着拿手机才能看全</div>';
    document.body.appendChild(turn);
  }

  function start() {
    backdrop = document.createElement("canvas");
    backdrop.id = "backdrop";
    backdrop.className = "hidden";
    backdrop.setAttribute("aria-hidden", "true");
    document.body.insertBefore(backdrop, document.body.firstChild);
    hint();
    ["pointerup", "keyup", "resize", "orientationchange"].forEach(function (type) {
      window.addEventListener(type, soon, { passive: true });
    });
    // The first screen once the game shows it, and now and then after that
    // (a screen that changes by itself: the story moving on to the camp).
    var waited = 0;
    (function first() {
      if (window.Module && Module.gameReady) soon();
      else if (waited++ < 120) setTimeout(first, 250);
    })();
    setInterval(function () { if (!document.hidden) refresh(); }, 5000);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
