#pragma once
// Listing a package file without building its document: one pass over the
// text that checks it is JSON and finds, in the "components" array, where
// each component's object lies and what its "name" and "id" say. Only the
// package's own sources include this.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::gui {

// A member the listing looked at: its text when it is a JSON text, else only
// that it is something else (the reader then says it must be a text).
struct ListedText {
    bool isText = false;
    std::string text;
};

struct ListedComponent {
    size_t begin = 0, end = 0;  // the object's bytes in the file; unset when it is no object
    bool object = false;
    std::optional<ListedText> name, id;  // of repeated members, the last, as the parser keeps
};

struct ListedFile {
    bool object = false;    // the file holds an object (else it is left to the parser whole)
    std::string skeleton;   // that object with its "components" arrays emptied, for the parser
    std::vector<ListedComponent> components;  // those of the last "components" member
};

// What the pass found, or where it stopped. It refuses what the JSON parser
// refuses (numbers beyond a double, a lone low surrogate, bad UTF-8, ...);
// the reader then asks the parser for its own message about the file.
struct ScannedFile {
    bool json = false;
    size_t stoppedAt = 0;  // when not json: the byte the pass stopped at, and why
    std::string why;
    ListedFile listed;
};

ScannedFile scanPackageText(std::string_view text);

}  // namespace tv::gui
