/*
 * Keeps one process-wide set of host offers and callbacks, which the setters replace and the other
 * functions consult. A handover with no callback set does nothing and answers false. True means
 * that the callback was called, not that the player received or picked anything.
 */
#include "platform/engine/host_services.h"

#include <utility>

namespace tv::engine::host {

namespace {

struct Services {
    Offers offers;
    FileHandOver handOver;
    FilePicker picker;
    Clipboard clipboard;
};

Services& services() {
    static Services s;
    return s;
}

}  // namespace

const Offers& offers() {
    return services().offers;
}

void setOffers(const Offers& offers) {
    services().offers = offers;
}

void setFileHandOver(FileHandOver handOver) {
    services().handOver = std::move(handOver);
}

void setFilePicker(FilePicker picker) {
    services().picker = std::move(picker);
}

void setClipboard(Clipboard clipboard) {
    services().clipboard = std::move(clipboard);
}

bool canHandOverFiles() {
    return static_cast<bool>(services().handOver);
}

bool handOverFile(const std::string& name, const std::string& type, const std::string& bytes) {
    if (!services().handOver) return false;
    services().handOver(name, type, bytes);
    return true;
}

bool pickFile(std::size_t maxBytes, PickedFile picked) {
    if (!services().picker) return false;
    services().picker(maxBytes, std::move(picked));
    return true;
}

bool copyText(const std::string& text) {
    if (!services().clipboard) return false;
    services().clipboard(text);
    return true;
}

void reset() {
    // Assigns over the same object, so a reference taken from offers() stays valid and shows the
    // defaults.
    services() = Services{};
}

}  // namespace tv::engine::host
