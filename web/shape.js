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
  // beside the canvas continue the game's own picture: the canvas's outermost
  // rows drawn out across the band, blurred, and darkening towards the
  // screen's edge (the camp's night sky above, its ground below; the board's
  // dark around its frame). It is painted again after a touch or a key (the
  // screen may have changed), on a resize, and now and then while shown;
  // never on the game's own frames, so a still screen stays free.
  var SCALE = 0.25;        // backdrop pixels per layout pixel: it is blurred anyway
  var EDGE = 6;            // canvas pixels of the edge drawn out
  var backdrop = null;
  var paint = null;
  var pending = [];

  // The edge strip `from` (canvas pixels) across the band `to` (backdrop
  // pixels), then the page's dark over it, strongest at the screen's edge.
  function band(context, canvas, from, to, fade) {
    if (to.w <= 0 || to.h <= 0) return;
    context.drawImage(canvas, from.x, from.y, from.w, from.h, to.x, to.y, to.w, to.h);
    var g = context.createLinearGradient(fade[0], fade[1], fade[2], fade[3]);
    g.addColorStop(0, "rgba(21, 16, 12, 0.5)");
    g.addColorStop(1, "rgba(21, 16, 12, 0)");
    context.fillStyle = g;
    context.fillRect(to.x, to.y, to.w, to.h);
  }

  function refresh() {
    var canvas = document.getElementById("canvas");
    if (!backdrop || !canvas || !canvas.width || !canvas.height) return;
    var box = canvas.getBoundingClientRect();
    var w = window.innerWidth;
    var h = window.innerHeight;
    var left = box.left;
    if (Math.max(box.top, h - box.bottom, left, w - box.right) < 2 || box.height <= 0) {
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
    var cw = canvas.width;
    var ch = canvas.height;
    context.fillStyle = "#15100c";
    context.fillRect(0, 0, bw, bh);
    try {
      var x = left * SCALE, y = box.top * SCALE, bx = box.width * SCALE, by = box.height * SCALE;
      var e = Math.min(EDGE, cw, ch);
      // Under the canvas the canvas itself, so the blur meets the game's own
      // colours at the seam rather than the page's dark.
      context.drawImage(canvas, 0, 0, cw, ch, x, y, bx, by);
      band(context, canvas, { x: 0, y: 0, w: cw, h: e }, { x: x, y: 0, w: bx, h: y }, [0, 0, 0, y]);
      band(context, canvas, { x: 0, y: ch - e, w: cw, h: e }, { x: x, y: y + by, w: bx, h: bh - y - by },
           [0, bh, 0, y + by]);
      band(context, canvas, { x: 0, y: 0, w: e, h: ch }, { x: 0, y: y, w: x, h: by }, [0, 0, x, 0]);
      band(context, canvas, { x: cw - e, y: 0, w: e, h: ch }, { x: x + bx, y: y, w: bw - x - bx, h: by },
           [bw, 0, x + bx, 0]);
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
