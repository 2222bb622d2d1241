#pragma once
#include <any>
#include <vector>

namespace tv::gui {
class Component;
}

// A full-screen panel, and the base of popups: it owns one component of the
// package "Main", its view, made by CreateView() in Init() and shown on the
// root while the panel is visible. The registries (PanelManager,
// PopupPanelManager) create a panel once and show it on every opening, so a
// panel keeps its state between openings and its Show refreshes it.
class BasePanel {
public:
    virtual ~BasePanel();

    tv::gui::Component* view = nullptr;
    bool IsVisible = false;

    // Adds the package "Main", creates the view and centres it.
    virtual void Init();
    // Puts the view on top of the root. `para` is the opener's; subclasses read it.
    virtual void Show(const std::vector<std::any>& para);
    // Takes the view off the root (if it is there); IsVisible becomes false.
    virtual void Close();
    // Closes a visible panel (through the subclass's Close), then releases the view.
    virtual void Dispose();
    virtual tv::gui::Component* CreateView() = 0;
};
