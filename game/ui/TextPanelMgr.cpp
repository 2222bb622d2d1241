/*
 * Hands out floating notices and takes them back for reuse. Get prefers an idle notice from panels
 * and otherwise creates one; owned_ holds the owning pointers, while panels holds plain pointers
 * to the idle ones, so a notice must leave panels before it is freed.
 */
#include "game/ui/TextPanelMgr.h"

#include <algorithm>

#include "game/ui/FlyTextPanel.h"
#include "platform/gui/dispatch.h"

void TextPanelMgr::Show(const std::string& text) {
    FlyTextPanel* panel = Get();
    panel->Show({std::any(text)});
}

FlyTextPanel* TextPanelMgr::Get() {
    if (panels.empty()) {
        auto panel = std::make_unique<FlyTextPanel>();
        panel->Init();
        owned_.push_back(std::move(panel));
        return owned_.back().get();
    }
    FlyTextPanel* panel = panels.back();
    panels.pop_back();
    return panel;
}

void TextPanelMgr::Recycle(FlyTextPanel* panel) {
    panels.push_back(panel);
    // With MAX_COUNT at 10, an eleventh idle notice gives n = 1, so the one just returned is
    // disposed of; up to ten, nothing is.
    int n = static_cast<int>(panels.size()) - MAX_COUNT;
    if (n < 1) return;
    // The ones just appended go first.
    for (int i = 0; i < n && !panels.empty(); ++i) {
        FlyTextPanel* doomed = panels.back();
        panels.pop_back();
        doomed->Dispose();
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == doomed; });
        if (it != owned_.end()) {
            // Freed when the current event is over: this may be the notice
            // whose own completion handler is running.
            std::shared_ptr<FlyTextPanel> keep(std::move(*it));
            owned_.erase(it);
            tv::gui::deferUntilDispatchEnds([keep] {});
        }
    }
}

FlyTextPanel* TextPanelMgr::Newest() {
    FlyTextPanel* best = nullptr;
    for (auto& p : owned_)
        if (p->IsOpen && (!best || p->showSerial() > best->showSerial())) best = p.get();
    return best;
}

size_t TextPanelMgr::LiveCount() {
    return owned_.size();
}

// The plain pointers go first, so none is left pointing at a freed notice.
void TextPanelMgr::Reset() {
    panels.clear();
    owned_.clear();
}
