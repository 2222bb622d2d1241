#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/ui/FlyTextPanel.h"

// The floating notices: Show(text) puts a notice on screen; finished notices
// come back here and at most MAX_COUNT of them are kept idle for reuse.
class TextPanelMgr {
public:
    // Idle notices, the most recently recycled last. A notice on screen is not here.
    static inline std::vector<FlyTextPanel*> panels;
    static inline int MAX_COUNT = 10;

    static void Show(const std::string& text);
    // An idle notice, or a new one (created and initialised) when none is idle.
    static FlyTextPanel* Get();
    static void Recycle(FlyTextPanel* panel);

    // The notice shown last that is still on screen, or null.
    static FlyTextPanel* Newest();
    // Number of notices alive (idle or on screen).
    static size_t LiveCount();
    // Forgets every notice without touching the views (tests, before the
    // toolkit's reset).
    static void Reset();

private:
    // Every notice alive, idle or playing: the pool owns them all.
    static inline std::vector<std::unique_ptr<FlyTextPanel>> owned_;
};
