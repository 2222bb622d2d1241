#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace tv::engine::host {

// What the host the game runs in offers beyond drawing and input, for the few
// screens whose controls depend on it. A desktop window can be given a size,
// goes fullscreen, and lets the player name a file by its path; a web page
// can do none of that reliably, but it can hand the player a file (the share
// sheet or a download), let them pick one, and put a text on the clipboard.
// The default is the desktop's: sizes, fullscreen, typed paths, no handovers.
struct Offers {
    bool windowSizes = true;
    bool fullscreen = true;
    bool typedPaths = true;
};
const Offers& offers();
void setOffers(const Offers& offers);

// Gives the player `bytes` as a file named `name` of media type `type`.
using FileHandOver = std::function<void(const std::string& name, const std::string& type, const std::string& bytes)>;
// Called once with the path in the game's own file system where the picked
// file's bytes were copied (at most maxBytes + 1 of them, so a reader with a
// limit of maxBytes still sees that a file is too large); never called when
// the player picked nothing.
using PickedFile = std::function<void(const std::filesystem::path& file)>;
using FilePicker = std::function<void(std::size_t maxBytes, PickedFile picked)>;
using Clipboard = std::function<void(const std::string& text)>;

void setFileHandOver(FileHandOver handOver);
void setFilePicker(FilePicker picker);
void setClipboard(Clipboard clipboard);

// Each answers false when the host offers no such thing.
bool canHandOverFiles();
bool handOverFile(const std::string& name, const std::string& type, const std::string& bytes);
bool pickFile(std::size_t maxBytes, PickedFile picked);
bool copyText(const std::string& text);

// The desktop's offers and no handovers again: for tests.
void reset();

}  // namespace tv::engine::host
