#pragma once
#include <string>
#include <vector>

#include "platform/gui/node.h"

namespace tv::gui {

// A picture (or, without one, a plain rectangle of its fill colour) stretched
// over the node's rectangle. Its picture is the look's image.
class Image : public Node {
public:
    Image();
    Image* asImage() override { return this; }
    const std::string& image() const { return look().image; }
    void setImage(std::string name) { setLookImage(std::move(name)); }
};

// A picture that flips through frames (image names of the package) at a fixed
// rate while playing. It advances only while it is on the stage.
class MovieClip : public Node {
public:
    MovieClip();
    ~MovieClip() override;
    MovieClip* asMovieClip() override { return this; }

    void setFrames(std::vector<std::string> imageNames);
    const std::vector<std::string>& frames() const { return frames_; }
    int frame() const { return frame_; }
    void setFrame(int frame);
    // The current frame's file, empty when there are no frames.
    std::filesystem::path currentImageFile() const;

    float frameInterval() const { return frameInterval_; }  // seconds
    void setFrameInterval(float seconds) { frameInterval_ = seconds > 0 ? seconds : 0.1f; }
    bool playing() const { return playing_; }
    void setPlaying(bool playing);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Called by the root every frame.
    void advance(int64_t micros);

private:
    std::vector<std::string> frames_;
    std::vector<std::filesystem::path> files_;
    int frame_ = 0;
    float frameInterval_ = 0.1f;
    bool playing_ = true;
    bool loop_ = true;
    int64_t elapsed_ = 0;
};

}  // namespace tv::gui
