#pragma once
#include <functional>
#include <string>

#include "platform/sdk/ads.h"

namespace tv::gui {
class Node;
}

namespace tv::sdk {

// What one playback of a house video reports. The overlay calls these on the
// main thread, from its own timer and buttons; the ad forwards them to its
// listener on the thread the load asked for.
struct VideoEvents {
    const void* owner = nullptr;  // the ad, so its dispose can close its own overlay
    std::string title;
    // Length and skip delay in seconds; below 0 the video settings apply. A
    // length of 0 is a still card (an interstitial): its close shows at once.
    int seconds = -1;
    int skipAfter = -1;
    // A splash leaves by itself at the end (reporting its close).
    bool closeAtEnd = false;
    std::string doneText = "观看完成，可以关闭了";
    std::function<void()> shown;
    std::function<void()> barClicked;
    std::function<void()> completed;
    std::function<void()> skipped;
    std::function<void()> closed;
    std::function<void()> failed;  // nothing to draw on
    // When set, asked at the end whether a watch-again video may follow; an
    // answer with rewardDue shows "again", which runs playAgain.
    std::function<void(std::function<void(const PlayAgainCondition&)>)> askAgain;
    std::function<void()> playAgain;
};

// Opens the overlay over gui::Root::inst() (closing one still open, which
// then reports its close). Without a root the video fails at once.
void openVideoOverlay(VideoEvents events);
// Takes the overlay down without reporting anything (the ad was disposed).
void closeVideoOverlay();
bool overlayOwnedBy(const void* owner);
// The overlay's backdrop "advideo", or null when none shows.
gui::Node* videoOverlayNode();

}  // namespace tv::sdk
