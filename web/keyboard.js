// A phone opens its keyboard, and a Chinese input method its candidates, only
// for an editable element of the page. While a text field of the game has the
// focus, a real <input> lies over it (the game says where, in the canvas's
// pixels): invisible, since the game draws the field, its text and its caret,
// but it takes the keyboard's and the input method's text, and every change
// of its value goes to the game's field, which keeps its own rules (its
// length; the login's letters and digits are checked when it starts). Enter,
// Escape, or leaving the input hands the focus back.
(function () {
  "use strict";
  var input = null;
  var active = false;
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
  Module.keyboard = {
    // x, y, width, height in the canvas's pixels.
    show: function (x, y, w, h, text, maxLength) {
      if (!input) make();
      var canvas = Module.canvas;
      var box = canvas.getBoundingClientRect();
      var sx = box.width / (canvas.width || 1), sy = box.height / (canvas.height || 1);
      input.style.left = (box.left + x * sx) + "px";
      input.style.top = (box.top + y * sy) + "px";
      input.style.width = Math.max(1, w * sx) + "px";
      input.style.height = Math.max(1, h * sy) + "px";
      input.style.display = "block";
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
