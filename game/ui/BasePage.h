#pragma once

namespace tv::gui {
class Component;
}

// A part of a screen with its own show and close, over a view it is given.
// No page exists in the game yet; the base is kept for screens that need one.
class BasePage {
public:
    explicit BasePage(tv::gui::Component* view) : view(view) {}
    virtual ~BasePage() = default;

    tv::gui::Component* view = nullptr;

    virtual void Show() = 0;
    virtual void Close() = 0;
    // Closes the page when its view is visible.
    virtual void Dispose();
};
