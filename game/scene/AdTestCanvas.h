#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"

class GGMode;
namespace tv::gui {
class Button;
class Component;
class TextField;
}  // namespace tv::gui

// The ad test canvas: a tester's screen over the game scene that drives every
// operation of the advertising controller by hand or from the console. It is
// built in code from the package's pictures as a root child named "Canvas"
// with everything under "Canvas/Container", where the controller looks its
// fields up: the orientation, slot code and size fields, the bidding prices,
// the code group and its answer, the status label, the callback-thread and
// watch-again toggles, and a load and a show button per format. It only wires
// buttons to the controller; what a field means is the controller's
// (AdTestCanvasRules).
//
// It exists only when the game is started with --ad-test-canvas, and it
// covers the game until its close button hides it.
class AdTestCanvas : public tv::engine::Behaviour {
public:
    static constexpr const char* RootName = "Canvas";

    explicit AdTestCanvas(GGMode& mode);
    ~AdTestCanvas() override;

    void start() override;
    void onApplicationQuit() override;

    // The canvas's root while it exists (the console reaches "Canvas/..." through it).
    static tv::gui::Component* View();

    // One button of the canvas: where it sits under Container, its caption,
    // and what it asks of the controller.
    struct Action {
        std::string name;
        std::string title;
        std::function<void(GGMode&)> run;
    };
    // One ad format's row: its name on the canvas, its load and (unless it
    // shows by itself) its show.
    struct FormatRow {
        std::string title;
        Action load;
        std::optional<Action> show;
    };
    static std::vector<FormatRow> FormatRows();

private:
    void build();
    tv::gui::Button* addButton(tv::gui::Component& parent, const std::string& name, const std::string& title,
                               std::function<void()> onPress, float x, float y, float w, float h,
                               const char* picture);
    tv::gui::Button* addAction(tv::gui::Component& parent, const Action& action, float x, float y, float w,
                               float h);
    void OnCallbackThreadToggle();
    void OnWatchAgainToggle();
    void OnCloseClick();
    void refreshToggle();

    GGMode& mode_;
    tv::gui::Component* view_ = nullptr;
    tv::gui::Button* toggle_ = nullptr;
    tv::gui::Button* watchAgain_ = nullptr;
};
