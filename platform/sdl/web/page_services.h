#pragma once

namespace tv::sdl::web {

// The page's side of what a desktop does through its file system and its
// window, installed into the engine's host services: a save file handed to
// the player through the share sheet or a download, a file picked from the
// phone, the clipboard, the Fullscreen API for the fullscreen setting, the
// text of the page's own input over a focused field, and the browser's
// storage as the place where a commit lands (web/saves.js, web/keyboard.js).
// `storeInPage` is false for a scripted page, whose store is in memory only.
void installPageServices(bool storeInPage);

}  // namespace tv::sdl::web
