#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/component.h"

namespace tv::gui {

// A vertical list: its children are items stacked from the top in the order
// added, `lineGap` apart (hidden items take no room), clipped to the list's
// rectangle and scrolled when they are taller than it.
//
// Items come from the list's pool: getFromPool(url) hands back an item that was
// returned to the pool for that URL, or a fresh instance of it. removeChildren()
// releases the items (they never come back); returnToPool() and
// removeChildrenToPool() keep them for reuse, without their listeners.
//
// A click on an item first makes it the selection, then fires ClickItem on the
// list with the item as the context's data.
class List : public Component {
public:
    List();
    ~List() override;
    List* asList() override { return this; }
    bool opaque() const override { return true; }

    const std::string& defaultItem() const { return defaultItem_; }
    void setDefaultItem(std::string url) { defaultItem_ = std::move(url); }
    float lineGap() const { return lineGap_; }
    void setLineGap(float gap);

    // An item for `url` ("ui://" + package id + item id; empty: the default
    // item), not yet added. Throws LookupError when the URL names nothing.
    Node* getFromPool(std::string_view url = {});
    Node* addItemFromPool(std::string_view url = {});
    void returnToPool(Node* item);
    void removeChildrenToPool();
    void removeChildren() override;
    int poolSize(std::string_view url) const;

    int selectedIndex() const;
    Node* selectedItem() const { return selected_; }
    // -1 clears the selection; an index out of range does too.
    void setSelectedIndex(int index);
    void onClickItem(EventHandler handler) { addEventListener(events::ClickItem, std::move(handler)); }

    // Scrolling: 0 shows the first item at the top; at most maxScrollY().
    float scrollY() const { return scrollY_; }
    void setScrollY(float y);
    float maxScrollY() const;
    float contentHeight() const { return contentHeight_; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

    void setSize(float width, float height) override;
    Point childOffset() const override { return {0, -scrollY_}; }
    bool clipsChildren() const override { return true; }

    // Called by the root while a click bubbles from `item` through the list.
    void itemClicked(Node* item, EventContext& from);

protected:
    void childrenChanged() override;
    void childGeometryChanged(Node* child) override;
    void collectForRelease(std::vector<Node*>& out) override;

private:
    void layout();
    std::string defaultItem_;
    float lineGap_ = 0;
    float scrollY_ = 0;
    float contentHeight_ = 0;
    bool scrollEnabled_ = true;
    bool laying_ = false;
    Node* selected_ = nullptr;
    std::map<std::string, std::vector<Node*>, std::less<>> pool_;
};

}  // namespace tv::gui
