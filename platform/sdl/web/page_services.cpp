#include "page_services.h"

#include <emscripten.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/engine/app_loop.h"
#include "platform/engine/host_services.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/settings.h"
#include "platform/gui/root.h"
#include "platform/gui/text_field.h"

namespace tv::sdl::web {

namespace {

namespace settings = engine::settings;

engine::host::PickedFile& pendingPick() {
    static engine::host::PickedFile picked;
    return picked;
}

void applyFullscreen() {
    const bool on = settings::flag(settings::kFullscreen, false);
    EM_ASM({ if (Module.saves) Module.saves.fullscreen($0); }, on);
}

}  // namespace

void installPageServices(bool storeInPage) {
    namespace host = engine::host;
    host::Offers offers;
    offers.windowSizes = false;
    offers.typedPaths = false;
    offers.fullscreen = EM_ASM_INT({ return Module.saves && Module.saves.canFullscreen() ? 1 : 0; }) != 0;
    host::setOffers(offers);
    host::setFileHandOver([](const std::string& name, const std::string& type, const std::string& bytes) {
        EM_ASM({ if (Module.saves) Module.saves.handOver(UTF8ToString($0), UTF8ToString($1), HEAPU8.slice($2, $2 + $3)); },
               name.c_str(), type.c_str(), bytes.data(), bytes.size());
    });
    host::setFilePicker([](std::size_t maxBytes, host::PickedFile picked) {
        pendingPick() = std::move(picked);
        EM_ASM({ if (Module.saves) Module.saves.pick($0); }, static_cast<double>(maxBytes));
    });
    host::setClipboard([](const std::string& text) {
        EM_ASM({ if (Module.saves) Module.saves.copy(UTF8ToString($0)); }, text.c_str());
    });
    // Installed again by a game started again in the page: one listener.
    static int fullscreenListener = 0;
    if (fullscreenListener) settings::removeListener(fullscreenListener);
    fullscreenListener = 0;
    if (offers.fullscreen) {
        fullscreenListener = settings::addListener([](std::string_view name) {
            if (name == settings::kFullscreen) applyFullscreen();
        });
    }
    // A scripted page's store is in memory: its commits land as they commit.
    engine::setCommitsLandLater(storeInPage);
}

}  // namespace tv::sdl::web

extern "C" {

// The page copied the picked file to `path`.
EMSCRIPTEN_KEEPALIVE void tolvane_file_picked(const char* path) {
    auto picked = std::move(tv::sdl::web::pendingPick());
    tv::sdl::web::pendingPick() = nullptr;
    if (picked && path) tv::engine::guardEvent("a picked file", [&] { picked(std::filesystem::path(path)); });
}

// The page's input over the focused field holds `text` now.
EMSCRIPTEN_KEEPALIVE void tolvane_text_typed(const char* text) {
    if (!tv::gui::Root::exists()) return;
    tv::gui::Node* focus = tv::gui::Root::inst().focus();
    if (auto* input = focus ? focus->asTextInput() : nullptr)
        tv::engine::guardEvent("typing", [&] { input->replaceText(text ? text : ""); });
}

// The page's input was left (the keyboard closed, Enter, a tap elsewhere).
EMSCRIPTEN_KEEPALIVE void tolvane_text_done() {
    if (tv::gui::Root::exists() && tv::gui::Root::inst().focus() && tv::gui::Root::inst().focus()->asTextInput())
        tv::gui::Root::inst().setFocus(nullptr);
}

// Copying the store's file into the browser's storage failed (`full`: the
// browser refused for want of room), or it landed.
EMSCRIPTEN_KEEPALIVE void tolvane_storage_failed(int full, const char* what) {
    using Cause = tv::engine::StoreError::Cause;
    const tv::engine::StoreError error(full ? Cause::DiskFull : Cause::Io,
                                       std::string("the browser's storage refused the save: ") + (what ? what : ""));
    tv::engine::guardEvent("a save the browser refused", [&] { tv::engine::commitDidNotLand(error); });
}

EMSCRIPTEN_KEEPALIVE void tolvane_storage_landed() {
    tv::engine::guardEvent("a save that reached the browser's storage", [] { tv::engine::commitLanded(); });
}

// The browser left or entered fullscreen by itself (the back gesture, Esc).
EMSCRIPTEN_KEEPALIVE void tolvane_fullscreen_changed(int on) {
    namespace settings = tv::engine::settings;
    if (settings::flag(settings::kFullscreen, false) != (on != 0))
        tv::engine::guardEvent("fullscreen", [&] { settings::setFlag(settings::kFullscreen, on != 0); });
}

}  // extern "C"
