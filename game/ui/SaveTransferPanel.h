#pragma once
#include <any>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/ui/BasePopupPanel.h"

namespace tv::gui {
class Button;
class TextField;
class TextInput;
}  // namespace tv::gui

// How a save leaves and enters a device where the player names no files by
// path (a web page): the host hands the player the exported file (the share
// sheet or a download) and puts a code on the clipboard; it lets them pick a
// file, or they paste a code. Every way in goes through SaveChanges' import,
// with the checks of the desktop's file import; these popups only bind the
// buttons to it.

// The export: the file is handed over as the popup opens, and the popup shows
// the same save as a code with a button that copies it.
class SaveCodePanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "SaveCodePanel";
    // How much of the code the popup shows; the copy holds all of it.
    static constexpr size_t ShownLetters = 120;

    // Exports the player in play: hands the file over and opens the popup
    // (the settings' export and the save warning's tap, where the host can).
    static void Export();

    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnCopy(tv::gui::EventContext& context);
    void OnFile(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);

    const std::string& Code() const { return code_; }

    tv::gui::TextField* tfCode = nullptr;    // "code"
    tv::gui::TextField* tfLength = nullptr;  // "length"
    tv::gui::Button* btnCopy = nullptr;      // "copy"
    tv::gui::Button* btnFile = nullptr;      // "file"
    tv::gui::Button* btnClose = nullptr;     // "n8"

private:
    void handOver();
    std::string document_;
    std::string code_;
};

// The import: pick a file, or paste a code into the field and import it.
// Either is refused at once when it cannot be imported; otherwise the player
// is asked first, as the desktop's import asks.
class SaveImportPanel : public BasePopupPanel {
public:
    static constexpr const char* ClassName = "SaveImportPanel";

    void Init() override;
    void Show(const std::vector<std::any>& para) override;
    tv::gui::Component* CreateView() override;

    void OnPick(tv::gui::EventContext& context);
    void OnImportCode(tv::gui::EventContext& context);
    void OnCloseClick(tv::gui::EventContext& context);

    tv::gui::Button* btnPick = nullptr;       // "pick"
    tv::gui::TextInput* inputCode = nullptr;  // "code"
    tv::gui::Button* btnImport = nullptr;     // "import"
    tv::gui::Button* btnClose = nullptr;      // "n8"
};

// The desktop's and the page's file import alike: refused at once with the
// reason, or asked about and then imported; `done` runs after an import that
// replaced the save.
void AskToImportFile(const std::filesystem::path& file, std::function<void()> done);
