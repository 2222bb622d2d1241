/*
 * Steps a clip through image files as time passes. setFrames resolves the names to files once,
 * advance turns elapsed microseconds into frame steps, and setFrame marks the node changed when
 * the frame differs.
 */
#include "platform/gui/image.h"

#include <algorithm>

#include "platform/gui/package.h"
#include "platform/gui/root.h"

namespace tv::gui {

Image::Image() : Node(Kind::Image) {}

MovieClip::MovieClip() : Node(Kind::MovieClip) {
    Root::inst().movieClipCreated(this);
}

MovieClip::~MovieClip() {
    if (Root::exists()) Root::inst().movieClipDestroyed(this);
}

void MovieClip::setFrames(std::vector<std::string> imageNames) {
    frames_ = std::move(imageNames);
    files_.clear();
    // files_ gets one entry per frame, empty without a package, so currentImageFile can index it
    // by frame_.
    for (auto& name : frames_) {
        std::filesystem::path file;
        if (package()) file = package()->imagePath(name).path();
        files_.push_back(std::move(file));
    }
    frame_ = 0;
    elapsed_ = 0;
    changed();
}

void MovieClip::setFrame(int frame) {
    if (frames_.empty()) return;
    frame = std::clamp(frame, 0, static_cast<int>(frames_.size()) - 1);
    if (frame == frame_) return;
    frame_ = frame;
    changed();
}

std::filesystem::path MovieClip::currentImageFile() const {
    if (frames_.empty()) return {};
    return files_[static_cast<size_t>(frame_)];
}

void MovieClip::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    elapsed_ = 0;
    changed();
}

void MovieClip::advance(int64_t micros) {
    if (!playing_ || frames_.size() < 2) return;
    auto step = static_cast<int64_t>(frameInterval_ * 1e6f);
    // An interval under a microsecond truncates to 0, and the loop below would then never end.
    if (step <= 0) return;
    elapsed_ += micros;
    int frames = static_cast<int>(frames_.size());
    int next = frame_;
    while (elapsed_ >= step) {
        // The remainder carries over: with a step of 100000, an elapsed 250000 moves two frames
        // and leaves 50000.
        elapsed_ -= step;
        if (next + 1 < frames) {
            ++next;
        } else if (loop_) {
            next = 0;
        } else {
            playing_ = false;
            break;
        }
    }
    setFrame(next);
}

}  // namespace tv::gui
