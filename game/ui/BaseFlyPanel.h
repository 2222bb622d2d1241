#pragma once
#include <any>
#include <vector>

namespace tv::gui {
class Component;
}

// A short-lived overlay (a floating notice). Its owner pools it; it is never
// registered with the panel registries and takes no input.
class BaseFlyPanel {
public:
    virtual ~BaseFlyPanel();

    tv::gui::Component* view = nullptr;
    bool IsOpen = false;

    // Adds the package "Main" and creates the view (not centred here).
    virtual void Init();
    virtual void Show(const std::vector<std::any>& para);
    virtual void Close();
    // Closes an open panel, then releases the view.
    virtual void Dispose();
    virtual tv::gui::Component* CreateView() = 0;
};
