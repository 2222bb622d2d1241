// A phone opens its keyboard, and a Chinese input method its candidates, only
// for an editable element of the page. While a text field of the game has the
// focus, a real <input> lies over it (the game says where, in the canvas's
// pixels): invisible, since the game draws the field, its text and its caret,
// but it takes the keyboard's and the input method's text, and every change
// of its value goes to the game's field, which keeps its own rules (its
// length; the login's letters and digits are checked when it starts). Enter,
// Escape, or leaving the input hands the focus back.
//
// A phone opens its keyboard only for a focus made inside the touch's own
// handler, and the game sees a tap a frame later. So the game tells the page
// where the fields a tap would reach are (fields()), and a touch that ends on
// one focuses the input there at once; the game's own focus follows in its
// frame (show()). A focus the game does not follow is let go.
(function () {
  "use strict";
  var input = null;
  var active = false;
  var rects = [];
  var early = 0;
  function make() {
    input = document.createElement("input");
    input.type = "text";
    input.id = "tolvane-keyboard";
    input.autocomplete = "off";
    input.setAttribute("autocapitalize", "off");
    input.setAttribute("autocorrect", "off");
    input.spellcheck = false;
    input.setAttribute("enterkeyhint", "done");
    // Seen by the browser, not by the player: the field under it shows the text.
    input.style.cssText = "position:fixed;z-index:5;margin:0;padding:0;border:0;outline:none;" +
      "background:transparent;color:transparent;caret-color:transparent;opacity:0.01;" +
      "font-size:16px;-webkit-user-select:text;user-select:text;touch-action:manipulation";
    input.addEventListener("input", function () {
      if (!active) return;
      Module.ccall("tolvane_text_typed", null, ["string"], [input.value]);
      if (Module.wake) Module.wake();
    });
    // The game hears no key of the input's: typed text comes as its value.
    ["keydown", "keyup", "keypress"].forEach(function (type) {
      input.addEventListener(type, function (event) {
        event.stopPropagation();
        if (type === "keydown" && (event.key === "Enter" || event.key === "Escape")) {
          event.preventDefault();
          input.blur();
        }
      });
    });
    input.addEventListener("blur", function () {
      if (!active) return;
      active = false;
      input.style.display = "none";
      // Not inside the game's own call: the blur may come from the game.
      setTimeout(function () {
        Module._tolvane_text_done();
        if (Module.wake) Module.wake();
      }, 0);
    });
    document.body.appendChild(input);
  }
  function early_focus(event) {
    var canvas = Module.canvas;
    var point = event.changedTouches ? event.changedTouches[0] : event;
    if (!point || !rects.length || active) return;
    var box = canvas.getBoundingClientRect();
    var x = (point.clientX - box.left) * canvas.width / box.width;
    var y = (point.clientY - box.top) * canvas.height / box.height;
    for (var i = 0; i < rects.length; i++) {
      var r = rects[i];
      if (x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3]) {
        if (!input) make();
        place(r[0], r[1], r[2], r[3]);
        input.value = "";
        input.focus({ preventScroll: true });
        clearTimeout(early);
        early = setTimeout(function () { if (!active && input) { input.style.display = "none"; input.blur(); } }, 1000);
        return;
      }
    }
  }
  Module.canvas.addEventListener("touchend", early_focus, { passive: true });
  Module.canvas.addEventListener("mouseup", early_focus, { passive: true });

  function place(x, y, w, h) {
    var canvas = Module.canvas;
    var box = canvas.getBoundingClientRect();
    var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
    input.style.left = (box.left + x * sx) + "px";
    input.style.top = (box.top + y * sy) + "px";
    input.style.width = Math.max(1, w * sx) + "px";
    input.style.height = Math.max(1, h * sy) + "px";
    input.style.display = "block";
  }

  Module.keyboard = {
    // "x,y,w,h;..." in the canvas's pixels: the fields a tap reaches.
    fields: function (list) {
      rects = list.split(";").filter(Boolean).map(function (r) { return r.split(",").map(Number); });
    },
    focusedEarly: function () { return Boolean(input && document.activeElement === input); },
    // x, y, width, height in the canvas's pixels.
    show: function (x, y, w, h, text, maxLength) {
      if (!input) make();
      clearTimeout(early);
      place(x, y, w, h);
      input.maxLength = maxLength > 0 ? maxLength : 524288;
      input.value = text;
      active = true;
      input.focus({ preventScroll: true });
    },
    hide: function () {
      if (!input || !active) return;
      active = false;
      input.style.display = "none";
      input.blur();
    },
    element: function () { return input; },
  };
})();
