// Reading and checking a package file. Every fault names the file, the
// component and the child path, and says what was expected.
#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/number_text.h"
#include "platform/gui/node_path.h"
#include "platform/gui/package.h"
#include "platform/gui/package_defs.h"

namespace tv::gui {

using nlohmann::json;

// Turns a package's JSON file into checked component definitions, in stages. A scanner walks the
// text once, checking that it is JSON and noting each component's byte range, name and id; the
// reader registers these in the Package. A component's body is then parsed from its range, and
// linking makes ready the components it places and checks its paths and pictures. Each
// ComponentDef's state steps from Listed through Read and Linking to Ready, or to Broken, where
// its fault is kept and thrown again. The package text must stay unchanged until the last body is
// parsed, since the ranges point into it.
PackageError::PackageError(std::filesystem::path file, std::string component, std::string childPath,
                           const std::string& problem)
    : std::runtime_error([&] {
          // The base class is built before the members, so the parameters are still whole here;
          // they are moved into file_, component_ and childPath_ only afterwards. With all parts
          // present the message reads: ui package p.json: component 'shop', child 'frame/n4':
          // problem.
          std::string where = fmt::format("ui package {}", file.string());
          if (!component.empty()) where += fmt::format(": component '{}'", component);
          if (!childPath.empty()) where += fmt::format(", child '{}'", childPath);
          return where + ": " + problem;
      }()),
      file_(std::move(file)),
      component_(std::move(component)),
      childPath_(std::move(childPath)) {}

namespace {

// What every node may carry whatever its kind. readNode copies this set and adds the keys of the
// node's kind, so a property added to readCommon must be listed here too, or checkKeys refuses it
// before it is read. List items do not use this set; readList gives them a shorter one.
const std::set<std::string, std::less<>> kCommonKeys = {
    "kind",        "name",         "x",     "y",     "width",  "height", "visible", "touchable",
    "draggable",   "sortingOrder", "alpha", "pivot", "anchor", "scale",  "fill",    "border",
    "borderWidth", "radius",       "image"};
const std::set<std::string, std::less<>> kTextKeys = {"text",   "font", "fontSize",   "color",      "align",
                                                      "valign", "bold", "singleLine", "lineSpacing"};

// Copied from kTextKeys when the program starts. Objects of one source file are initialised from
// top to bottom, so kTextKeys must stay defined above this line.
const std::set<std::string, std::less<>> kInputKeys = [] {
    auto keys = kTextKeys;
    keys.insert({"prompt", "maxLength"});
    return keys;
}();
// A button's title is a text field of its own; the button takes a few of its
// looks directly.
const std::set<std::string, std::less<>> kButtonKeys = {"children", "title", "icon", "font",
                                                        "fontSize", "color", "bold"};

// Builds the "known: ..." part of a message. Both sets are merged into one ordered set first, so a
// key in both appears once and the words come out sorted: {y, x} and {x, alpha} give "alpha, x,
// y".
std::string joinKeys(const std::set<std::string, std::less<>>& a,
                     const std::set<std::string, std::less<>>& b = {}) {
    std::set<std::string> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    std::string out;
    for (auto& k : all)
        out += (out.empty() ? "" : ", ") + k;
    return out;
}

bool validName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

// ---- listing a file without building its document --------------------------
//
// One pass over the text checks that it is JSON and finds the top-level
// members and, in the "components" array, each component's bytes with its
// "name" and "id". Strings are walked escape by escape, so a brace or a quote
// inside a text never ends a component early. The pass accepts what the JSON
// parser accepts (the rules below are the parser's: whitespace, numbers,
// literals, escapes, surrogate pairs, UTF-8); where it refuses the text, the
// parser is asked for its message, so a broken file says what it always said.

struct ListedComponent {
    // Byte offsets into the scanned text, end being one past the last byte. readBody parses
    // exactly this range later, so nothing may change the text in between.
    size_t begin = 0, end = 0;
    bool object = false;
    // Views into the scanned text, quotes and escapes included, so they are good only while that
    // text is alive and unchanged. An absent member stays empty, and listComponent then reports it
    // as missing.
    std::optional<std::string_view> name, id;  // their JSON values, as written
};

// The skeleton lets the JSON parser check the top-level members without building any component.
// From {"id":"ab","components":[{"name":"m"}]} it keeps {"id":"ab","components":[]}, and the one
// component goes to the list as a byte range.
struct ListedFile {
    bool object = false;  // the file holds an object (else it is left to the parser whole)
    std::string skeleton;  // that object with its "components" arrays emptied
    std::vector<ListedComponent> components;  // those of the last "components" member
};

// A JSON string's text, unquoted; false when it is not one.
bool decodeString(std::string_view raw, std::string& out) {
    // Without a backslash the value is simply the bytes between the quotes, so most strings skip
    // the parser: six bytes "name" with quotes give four. The caller must pass text that has both
    // quotes, as cutting two bytes off relies on it.
    if (raw.find('\\') == std::string_view::npos) {
        out.assign(raw.substr(1, raw.size() - 2));
        return true;
    }
    // Escapes are left to the parser. A value that parses but is not a string makes get() throw,
    // and that is caught here as well, as both faults derive from json::exception.
    try {
        out = json::parse(raw).get<std::string>();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// A cursor over the text. Each rule starts at i_ and on success leaves i_ just past what it
// accepted; on failure it returns false and leaves i_ near the fault, with no way back. The text
// is held as a view and must outlive the scanner.
class PackageScanner {
public:
    explicit PackageScanner(std::string_view text) : s_(text) {}

    // False when the text is not JSON; at() then says where the pass stopped.
    bool scan(ListedFile& out) {
        // Only the cursor moves. The offsets still count from the first byte of the file, and the
        // mark is copied into the skeleton with the rest.
        if (s_.starts_with("\xEF\xBB\xBF")) i_ = 3;  // the parser skips a byte order mark too
        skipSpace();
        // A file holding, say, an array is still checked to be JSON. out.object stays false, so
        // list() parses the whole text and then reports that an object was expected.
        if (peek() != '{') {
            if (!value()) return false;
            return atEnd();
        }
        out.object = true;
        // Start of the text not yet copied to the skeleton. Everything from here to the next
        // component array is copied in one piece.
        size_t copied = 0;
        ++i_;
        skipSpace();
        if (peek() == '}') {
            ++i_;
        } else {
            for (;;) {
                std::string key;
                if (!memberKey(key)) return false;
                const size_t valueBegin = i_;
                // Of repeated members the parser keeps the last: so does the list.
                if (key == "components") out.components.clear();
                // A "components" that is not an array is walked like any other member and stays in
                // the skeleton, where list() finds it and reports the wrong type.
                if (key == "components" && peek() == '[') {
                    if (!componentList(out.components)) return false;
                    // For {"components":[{}]} the value begins at byte 14, so bytes 0 to 13 are
                    // copied and "[]" is added. The cursor then stands at 18, and the closing
                    // brace follows with the last piece below.
                    out.skeleton.append(s_.substr(copied, valueBegin - copied)).append("[]");
                    copied = i_;
                } else if (!value()) {
                    return false;
                }
                skipSpace();
                // After a comma the loop goes back to memberKey, which needs a string, so a
                // trailing comma as in {"id":"ab",} is refused.
                if (peek() == ',') {
                    ++i_;
                    skipSpace();
                    continue;
                }
                if (peek() != '}') return false;
                ++i_;
                break;
            }
        }
        out.skeleton.append(s_.substr(copied, i_ - copied));
        return atEnd();
    }

    size_t at() const { return i_; }

private:
    // The end of the text reads as NUL, which none of the rules accepts as part of a value.
    // Callers can therefore test the next character without a length check, and a text cut short
    // is refused.
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    // Nothing but space after the value; the parser ends its input at a NUL.
    bool atEnd() {
        skipSpace();
        return peek() == '\0';
    }
    // Just the four characters JSON allows. isspace would also take vertical tab and form feed,
    // which the parser refuses.
    void skipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
            ++i_;
    }

    // A key, its colon and the space after: at the member's value.
    bool memberKey(std::string& key) {
        const size_t begin = i_;
        if (!string() || !decodeString(s_.substr(begin, i_ - begin), key)) return false;
        skipSpace();
        if (peek() != ':') return false;
        ++i_;
        skipSpace();
        return true;
    }

    // Called with the cursor on '['. An element that is not an object is listed too, with object
    // false, so that its fault is reported by listComponent in its turn, after the components
    // before it were listed.
    bool componentList(std::vector<ListedComponent>& list) {
        ++i_;
        skipSpace();
        if (peek() == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            ListedComponent c;
            c.begin = i_;
            if (peek() == '{') {
                c.object = true;
                if (!componentMembers(c)) return false;
            } else if (!value()) {
                return false;
            }
            // Taken before the space that follows is skipped, so the range holds the value alone.
            // In [{}, {}] the two ranges are 1 to 3 and 5 to 7.
            c.end = i_;
            list.push_back(c);
            skipSpace();
            if (peek() == ']') {
                ++i_;
                return true;
            }
            if (peek() != ',') return false;
            ++i_;
            skipSpace();
        }
    }

    bool componentMembers(ListedComponent& c) {
        ++i_;
        skipSpace();
        if (peek() == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            std::string key;
            if (!memberKey(key)) return false;
            const size_t valueBegin = i_;
            // The whole value is walked before the key is looked at, so a "name" inside a child or
            // a transition is never mistaken for the component's own. Of repeated names the last
            // one stays, as in the parser.
            if (!value()) return false;
            if (key == "name") c.name = s_.substr(valueBegin, i_ - valueBegin);
            if (key == "id") c.id = s_.substr(valueBegin, i_ - valueBegin);
            skipSpace();
            if (peek() == '}') {
                ++i_;
                return true;
            }
            if (peek() != ',') return false;
            ++i_;
            skipSpace();
        }
    }

    // One whole value of any depth, with a stack of what is open rather than
    // recursion, so no nesting can exhaust the call stack.
    bool value() {
        // The stack holds the closing character due for each open array or object, innermost last.
        // For [1,{"a":2}] it grows to ']' then '}', and both are popped after the 2. The vector is
        // a member so that its memory is reused; clearing it here is right because value() never
        // calls itself.
        open_.clear();
        for (;;) {
            skipSpace();
            switch (peek()) {
                case '{':
                    ++i_;
                    skipSpace();
                    // An empty object ends here without being pushed. Once something was pushed a
                    // value must follow, so a closer straight after a comma, as in [1,], reaches
                    // number() and is refused.
                    if (peek() == '}') {
                        ++i_;
                        break;
                    }
                    open_.push_back('}');
                    if (!objectKey()) return false;
                    // An opened container is not a finished value, so the closing loop below is
                    // skipped and the next turn reads its first member.
                    continue;
                case '[':
                    ++i_;
                    skipSpace();
                    if (peek() == ']') {
                        ++i_;
                        break;
                    }
                    open_.push_back(']');
                    continue;
                case '"':
                    if (!string()) return false;
                    break;
                case 't':
                    if (!word("true")) return false;
                    break;
                case 'f':
                    if (!word("false")) return false;
                    break;
                case 'n':
                    if (!word("null")) return false;
                    break;
                // Any other character lands here as well, the end of the text included, and fails
                // for want of a digit.
                default:
                    if (!number()) return false;
                    break;
            }
            // A value ended: close what ends with it, then on to the next value.
            for (;;) {
                // Returns before any space is skipped, so i_ is the exact end of the value. The
                // ranges in ListedComponent and the views of name and id depend on that.
                if (open_.empty()) return true;
                skipSpace();
                const char c = peek();
                // The closer has to match the innermost opening. In [1} the '}' is neither the ']'
                // that is due nor a comma, so the text is refused.
                if (c == open_.back()) {
                    ++i_;
                    open_.pop_back();
                    continue;
                }
                if (c != ',') return false;
                ++i_;
                // Inside an object a comma must be followed by another key; inside an array the
                // next value comes at once. Either way the break leads back to the outer loop,
                // which reads that value.
                if (open_.back() == '}') {
                    skipSpace();
                    if (!objectKey()) return false;
                }
                break;
            }
        }
    }

    // The lighter form of memberKey for nested objects: the key is checked but not decoded, since
    // nobody needs its text. Space after the colon is left to value().
    bool objectKey() {
        if (!string()) return false;
        skipSpace();
        if (peek() != ':') return false;
        ++i_;
        return true;
    }

    // Looks at no more than the word itself. In "truex" the word is accepted and the caller then
    // meets the x, where it expects a comma, a closer or the end.
    bool word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }

    bool digits() {
        if (!std::isdigit(static_cast<unsigned char>(peek()))) return false;
        while (std::isdigit(static_cast<unsigned char>(peek())))
            ++i_;
        return true;
    }

    bool number() {
        const size_t begin = i_;
        if (peek() == '-') ++i_;
        const size_t intBegin = i_;
        // A leading zero stands alone. In 012 only the 0 is taken, and the caller refuses the 1
        // because it is neither a comma nor a closer.
        if (peek() == '0') {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        const size_t intEnd = i_;
        if (peek() == '.') {
            ++i_;
            if (!digits()) return false;
        }
        const size_t mantissaEnd = i_;
        long exponent = 0;
        if (peek() == 'e' || peek() == 'E') {
            ++i_;
            const bool negative = peek() == '-';
            if (peek() == '+' || peek() == '-') ++i_;
            const size_t expBegin = i_;
            if (!digits()) return false;
            // Adding up stops once the exponent has reached 100000, so it cannot pass 999999 and a
            // long row of digits cannot overflow the long. All the digits were already consumed by
            // digits().
            for (size_t k = expBegin; k < i_ && exponent < 100000; ++k)
                exponent = exponent * 10 + (s_[k] - '0');
            if (negative) exponent = -exponent;
        }
        return fitsADouble(begin, intBegin, intEnd, mantissaEnd, exponent);
    }

    // The parser refuses a number beyond the largest double ("1e400"). The
    // power of ten of its first significant digit says, but on the edge.
    bool fitsADouble(size_t begin, size_t intBegin, size_t intEnd, size_t mantissaEnd, long exponent) const {
        long power = 0;
        // The power of ten of the first significant digit. 250e306 has three whole digits, giving
        // 2, and 2 + 306 = 308, the edge case. 0.05e10 starts with a zero, and its first other
        // digit is second after the point, giving -2 + 10 = 8.
        if (s_[intBegin] != '0') {
            power = static_cast<long>(intEnd - intBegin) - 1;
        } else {
            size_t k = intEnd + 1;  // past the point
            while (k < mantissaEnd && s_[k] == '0')
                ++k;
            // Digits that are all zero fit whatever the exponent, so 0e999 passes. With no point
            // in the number k already lies beyond mantissaEnd, which ends here too.
            if (k >= mantissaEnd) return true;  // zero
            power = -static_cast<long>(k - intEnd);
        }
        power += exponent;
        // The largest double is about 1.8e308. Below power 308 each number is under 1e308 and
        // fits, and above it each is at least 1e309 and does not. Only at 308 do the digits
        // decide: 1.5e308 fits and 2.5e308 does not, so there the number is really converted.
        if (power < 308) return true;
        if (power > 308) return false;
        return engine::tryParseDouble(s_.substr(begin, i_ - begin)).has_value();  // correctly rounded, as the parser's
    }

    // Four hex digits after "\u"; -1 when they are not.
    int codePoint() {
        // Checks that four bytes are left before reading them. The digits add up from the left:
        // 00e9 gives 14 * 16 + 9 = 233.
        if (i_ + 4 > s_.size()) return -1;
        int cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) return -1;
            cp = cp * 16 + v;
        }
        return cp;
    }

    // Continuation bytes of one UTF-8 sequence: the first within [lo, hi].
    bool continuation(int count, unsigned char lo, unsigned char hi) {
        for (int k = 0; k < count; ++k, ++i_) {
            if (i_ >= s_.size()) return false;
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (k == 0 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return false;
        }
        return true;
    }

    bool string() {
        if (peek() != '"') return false;
        ++i_;
        // Running out of text before the closing quote ends the loop and refuses the string. The
        // raw bytes are only checked here; decodeString makes the value.
        while (i_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return true;
            // Control characters, a raw line break among them, must be written as escapes in a
            // JSON string.
            if (c < 0x20) return false;
            if (c == '\\') {
                switch (peek()) {
                    case '"':
                    case '\\':
                    case '/':
                    case 'b':
                    case 'f':
                    case 'n':
                    case 'r':
                    case 't':
                        ++i_;
                        break;
                    case 'u': {
                        ++i_;
                        const int cp = codePoint();
                        // Characters beyond FFFF take two escapes, a high half from D800 to DBFF
                        // and then a low half from DC00 to DFFF; D83D DE00 together mean U+1F600.
                        // A low half coming first is refused here, and a high half without its
                        // partner just below.
                        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            if (!word("\\u")) return false;
                            const int low = codePoint();
                            if (low < 0xDC00 || low > 0xDFFF) return false;
                        }
                        break;
                    }
                    default:
                        return false;
                }
            } else if (c >= 0x80) {
                // The lead byte sets the length and the limits of the next byte. The narrower
                // ranges keep out overlong forms (after E0 and F0), encoded surrogates (after ED)
                // and values above U+10FFFF (after F4); C0, C1 and F5 upwards start nothing. The
                // euro sign E2 82 AC takes the branch with two continuation bytes.
                bool ok = c >= 0xC2 && c <= 0xDF   ? continuation(1, 0x80, 0xBF)
                          : c == 0xE0              ? continuation(2, 0xA0, 0xBF)
                          : c == 0xED              ? continuation(2, 0x80, 0x9F)
                          : c >= 0xE1 && c <= 0xEF ? continuation(2, 0x80, 0xBF)
                          : c == 0xF0              ? continuation(3, 0x90, 0xBF)
                          : c >= 0xF1 && c <= 0xF3 ? continuation(3, 0x80, 0xBF)
                          : c == 0xF4              ? continuation(3, 0x80, 0x8F)
                                                   : false;
                if (!ok) return false;
            }
        }
        return false;
    }

    std::string_view s_;
    size_t i_ = 0;
    std::vector<char> open_;
};

}  // namespace

// Works for one call at a time. What must last is kept in the Package and its ComponentDefs, so a
// new reader can go on where an earlier one stopped; uses_ and linking_ matter only while a read
// or a chain of links is under way.
class PackageReader {
public:
    PackageReader(Package& pkg, std::filesystem::path file) : pkg_(pkg), file_(std::move(file)) {}

    // Reads the file and lists its components; pictures are listed too. A
    // fault in the file or its own properties throws. A component whose name
    // or id is wrong ends the list: thrown at once unless the caller reads
    // the components before it first (as a whole load did), see listFault().
    void list() {
        // Opened as binary so that no line ending is translated and the offsets found by the
        // scanner match the bytes held in text_.
        std::ifstream in(file_, std::ios::binary);
        if (!in) fail("", "", "cannot open the file");
        std::string& text = pkg_.text_;
        text.clear();
        std::error_code sizeUnknown;
        // The size only saves reallocations. If it cannot be had, file_size returns the largest
        // value instead of throwing, and adding 1 wraps it to 0, so nothing is reserved and the
        // text grows as it is read.
        text.reserve(static_cast<size_t>(std::filesystem::file_size(file_, sizeUnknown)) + 1);
        char block[16384];
        // The last block is usually short, and read() then reports failure though bytes arrived.
        // gcount() lets that block through, and the next turn finds 0 and ends the loop.
        while (in.read(block, sizeof block) || in.gcount() > 0)
            text.append(block, static_cast<size_t>(in.gcount()));
        ListedFile listed;
        PackageScanner scanner(text);
        if (!scanner.scan(listed))
            failJson(fmt::format("the package's listing stopped at byte {}", scanner.at()));
        json doc;
        try {
            // With an object only the skeleton is built, so the cost does not grow with the
            // components. Anything else is parsed whole to reach the type check below.
            doc = json::parse(listed.object ? std::string_view(listed.skeleton) : std::string_view(text));
        } catch (const json::exception& e) {
            failJson(e.what());
        }
        if (!doc.is_object()) fail("", "", "the file must hold one JSON object");
        for (auto& [key, value] : doc.items())
            if (key != "id" && key != "name" && key != "components")
                fail("", "",
                     fmt::format("unknown top-level property '{}' (known: id, name, components)", key));
        pkg_.id_ = str(doc, "id", "", "", true);
        if (!validName(pkg_.id_)) fail("", "", "'id' must be letters and digits");
        // The name is optional in the file. A package that already has a name keeps it, and a
        // different one in the file is a fault; a package without a name takes the one declared
        // here.
        std::string declared = doc.contains("name") ? str(doc, "name", "", "", true) : pkg_.name_;
        if (!pkg_.name_.empty() && declared != pkg_.name_)
            fail("", "",
                 fmt::format("'name' is '{}' but the package is loaded as '{}'", declared, pkg_.name_));
        pkg_.name_ = declared;
        if (!doc.contains("components") || !doc["components"].is_array())
            fail("", "", "'components' must be an array of components");
        for (const ListedComponent& c : listed.components) {
            try {
                listComponent(c);
            } catch (const PackageError&) {
                // The fault is kept rather than thrown, so that readAll can first report faults in
                // the bodies of the components already listed. Those stay registered; this one and
                // those after it are not.
                listFault_ = std::current_exception();
                break;
            }
        }
        // Counts the bodies still to be parsed. readBody lowers it, and the text is given up when
        // it reaches 0.
        pkg_.unread_ = pkg_.components_.size();
        // With a listing fault no pictures are needed: both ways on from here throw that fault
        // before anything is linked, and pictures are looked up only in linking.
        if (!listFault_) listImages();
        // With no components readBody never runs, so the text is released here. Swapping with an
        // empty string gives the memory back, which clear() need not do.
        if (pkg_.unread_ == 0) std::string().swap(text);
    }

    std::exception_ptr listFault() const { return listFault_; }

    // Makes a component ready to build: read, linked to the components it
    // places (each made ready first) and to its pictures. A fault marks it
    // broken and throws; a broken component throws its fault again.
    void ready(ComponentDef& def) {
        using State = ComponentDef::State;
        if (def.state == State::Ready) return;
        if (def.state == State::Broken) std::rethrow_exception(def.error);
        try {
            // After readAll's first pass the body is already read and only linking is left.
            if (def.state == State::Listed) readBody(def);
            // Set before link(), because this state is what lets resolve notice a component that
            // is reached again through its own instances.
            def.state = State::Linking;
            linking_.push_back(&def);
            link(def);
            linking_.pop_back();
            def.state = State::Ready;
        } catch (...) {
            // A fault in readBody comes before the push, so the entry is removed only if it is
            // this component's own. When A places B and B is broken, B removes itself, and the
            // same fault then passes through here for A, which becomes broken too.
            if (!linking_.empty() && linking_.back() == &def) linking_.pop_back();
            def.state = State::Broken;
            def.error = std::current_exception();
            throw;
        }
    }

    // Every component, in the order a load of the whole file checked them:
    // all read first (a listing fault comes after the components before it),
    // then each linked.
    void readAll(std::exception_ptr listFault) {
        for (auto& c : pkg_.components_) {
            // Components used earlier were parsed then and are skipped, so none is parsed or
            // counted twice. A broken one is skipped here as well, and ready() throws its fault in
            // the second pass.
            if (c->state != ComponentDef::State::Listed) continue;
            try {
                readBody(*c);
            } catch (...) {
                c->state = ComponentDef::State::Broken;
                c->error = std::current_exception();
                throw;
            }
        }
        if (listFault) std::rethrow_exception(listFault);
        for (auto& c : pkg_.components_)
            ready(*c);
    }

private:
    [[noreturn]] void fail(const std::string& component, const std::string& path,
                           const std::string& problem) const {
        throw PackageError(file_, component, path, problem);
    }

    // The text is not JSON somewhere: the parser's own message for the whole
    // file, the one a load that parsed it whole gave.
    [[noreturn]] void failJson(const std::string& otherwise) const {
        // Needs the complete file still in text_, which holds as long as list() or a body that
        // fails to parse calls it. The given text is used only if the whole file parses after all.
        try {
            json whole = json::parse(pkg_.text_);
        } catch (const json::exception& e) {
            // A parse error, or a number too large for a double ("1e400").
            fail("", "", fmt::format("not valid JSON: {}", e.what()));
        }
        fail("", "", fmt::format("not valid JSON: {}", otherwise));
    }

    // --- typed readers: every value is checked against what the property holds
    std::string str(const json& o, const char* key, const std::string& comp, const std::string& path,
                    bool required = false) {
        // An absent text that is not required comes back empty, the same as a written "". Where
        // the difference matters, optStr returns no value for the absent one.
        if (!o.contains(key)) {
            if (required) fail(comp, path, fmt::format("missing '{}'", key));
            return {};
        }
        if (!o[key].is_string()) fail(comp, path, fmt::format("'{}' must be a text", key));
        return o[key].get<std::string>();
    }
    std::optional<std::string> optStr(const json& o, const char* key, const std::string& comp,
                                      const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        return str(o, key, comp, path);
    }
    // Numbers beyond any sensible pixel, second or scale are refused before they
    // are narrowed to float (where they would not fit).
    float checkedFloat(const json& v, const char* key, const std::string& comp, const std::string& path) {
        double d = v.get<double>();
        if (!std::isfinite(d) || std::abs(d) > 1e6)
            fail(comp, path, fmt::format("'{}' is out of range", key));
        return static_cast<float>(d);
    }
    std::optional<float> optNum(const json& o, const char* key, const std::string& comp,
                                const std::string& path) {
        // Only an absent key leaves the property unset. A written null is a value of the wrong
        // type and is refused, and the other optional readers do the same.
        if (!o.contains(key)) return std::nullopt;
        if (!o[key].is_number()) fail(comp, path, fmt::format("'{}' must be a number", key));
        double v = o[key].get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e6)
            fail(comp, path, fmt::format("'{}' is out of range", key));
        return static_cast<float>(v);
    }
    std::optional<int32_t> optInt(const json& o, const char* key, const std::string& comp,
                                  const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        const json& v = o[key];
        // The test goes by how the number is written, so 3 passes and 3.0 does not.
        if (!v.is_number_integer()) fail(comp, path, fmt::format("'{}' must be a whole number", key));
        // The parser keeps whole numbers without a minus sign as unsigned. They are compared as
        // unsigned, because a value such as 18446744073709551615 would turn into -1 as an int64_t
        // and slip past the limit.
        if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX
                                   : (v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX))
            fail(comp, path, fmt::format("'{}' does not fit a 32-bit number", key));
        return static_cast<int32_t>(v.get<int64_t>());
    }
    std::optional<bool> optBool(const json& o, const char* key, const std::string& comp,
                                const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        if (!o[key].is_boolean()) fail(comp, path, fmt::format("'{}' must be true or false", key));
        return o[key].get<bool>();
    }
    std::optional<Color> optColor(const json& o, const char* key, const std::string& comp,
                                  const std::string& path) {
        auto s = optStr(o, key, comp, path);
        if (!s) return std::nullopt;
        auto c = parseColor(*s);
        if (!c)
            fail(comp, path,
                 fmt::format("'{}' is \"{}\", expected a colour \"#rrggbb\" or \"#rrggbbaa\"", key, *s));
        return c;
    }
    std::optional<Point> optPair(const json& o, const char* key, const std::string& comp,
                                 const std::string& path) {
        if (!o.contains(key)) return std::nullopt;
        const json& v = o[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            fail(comp, path, fmt::format("'{}' must be a pair of numbers [a, b]", key));
        return Point{checkedFloat(v[0], key, comp, path), checkedFloat(v[1], key, comp, path)};
    }

    // A text that must be one of a few words, each standing for a value.
    template <typename E>
    std::optional<E> optChoice(const json& o, const char* key, const std::string& comp,
                               const std::string& path,
                               std::initializer_list<std::pair<std::string_view, E>> choices,
                               const char* expected) {
        // The comparison is exact, so "Left" is refused where "left" is known. The text in
        // expected is separate from the choices and must be kept in step with them.
        auto word = optStr(o, key, comp, path);
        if (!word) return std::nullopt;
        for (const auto& [name, value] : choices)
            if (*word == name) return value;
        fail(comp, path, fmt::format("'{}' is \"{}\", expected {}", key, *word, expected));
    }

    // Properties left out stay unset, which is how defaults and a component's own values survive.
    // Only the first fault met is thrown, so the order of these lines decides which one a file
    // with several reports.
    void readCommon(const json& o, CommonProps& p, const std::string& comp, const std::string& path) {
        p.x = optNum(o, "x", comp, path);
        p.y = optNum(o, "y", comp, path);
        p.width = optNum(o, "width", comp, path);
        p.height = optNum(o, "height", comp, path);
        if ((p.width && *p.width < 0) || (p.height && *p.height < 0))
            fail(comp, path, "'width' and 'height' cannot be negative");
        p.alpha = optNum(o, "alpha", comp, path);
        if (p.alpha && (*p.alpha < 0 || *p.alpha > 1)) fail(comp, path, "'alpha' must lie between 0 and 1");
        p.visible = optBool(o, "visible", comp, path);
        p.touchable = optBool(o, "touchable", comp, path);
        p.draggable = optBool(o, "draggable", comp, path);
        p.anchor = optBool(o, "anchor", comp, path);
        p.sortingOrder = optInt(o, "sortingOrder", comp, path);
        p.pivot = optPair(o, "pivot", comp, path);
        p.scale = optPair(o, "scale", comp, path);
        p.fill = optColor(o, "fill", comp, path);
        p.border = optColor(o, "border", comp, path);
        p.borderWidth = optNum(o, "borderWidth", comp, path);
        p.radius = optNum(o, "radius", comp, path);
        p.image = optStr(o, "image", comp, path);
        // Only notes the use. Whether the picture exists is checked in link(), so a body can be
        // read without looking at the pictures.
        if (p.image) useImage(*p.image, comp, path);
    }

    // Shared by texts, inputs and buttons. It asks for every text property, but checkKeys has run
    // before it, so a kind that does not list a key simply finds it absent.
    void readText(const json& o, TextProps& t, const std::string& comp, const std::string& path) {
        t.text = optStr(o, "text", comp, path);
        t.font = optStr(o, "font", comp, path);
        t.fontSize = optNum(o, "fontSize", comp, path);
        if (t.fontSize && *t.fontSize <= 0) fail(comp, path, "'fontSize' must be above 0");
        t.color = optColor(o, "color", comp, path);
        t.bold = optBool(o, "bold", comp, path);
        t.singleLine = optBool(o, "singleLine", comp, path);
        t.lineSpacing = optNum(o, "lineSpacing", comp, path);
        t.align =
            optChoice<HAlign>(o, "align", comp, path,
                              {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
                              "left, center or right");
        t.valign =
            optChoice<VAlign>(o, "valign", comp, path,
                              {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}},
                              "top, middle or bottom");
    }

    void checkKeys(const json& o, const std::set<std::string, std::less<>>& allowed, const std::string& comp,
                   const std::string& path, std::string_view what) {
        // An unknown key is a fault and not ignored, so a misspelt property is reported together
        // with the words that are known. This runs before the values are read, so it wins over a
        // wrong value in the same object.
        for (auto& [key, value] : o.items())
            if (!allowed.contains(key))
                fail(comp, path,
                     fmt::format("unknown property '{}' for {} (known: {})", key, what, joinKeys(allowed)));
    }

    void readOverrides(const json& o, NodeDef& d, const std::string& comp) {
        // A "text" on the instance itself becomes an override with an empty path, which checkPaths
        // takes as the instance. It is put in the list ahead of those from "overrides".
        if (o.contains("text"))
            d.overrides.push_back(OverrideDef{"", str(o, "text", comp, d.path), {}, {}, {}, {}});
        if (!o.contains("overrides")) return;
        const json& ov = o["overrides"];
        if (!ov.is_object()) fail(comp, d.path, "'overrides' must be an object of child path -> properties");
        for (auto& [childPath, props] : ov.items()) {
            // The path for messages goes through the instance: child "label" of instance
            // "frame/ok" is reported as "frame/ok/label". The stored path stays relative to the
            // instance.
            std::string where = d.path + "/" + childPath;
            if (!props.is_object()) fail(comp, where, "an override must be an object");
            checkKeys(props, {"text", "visible", "x", "y", "image"}, comp, where, "an override");
            OverrideDef od;
            od.path = childPath;
            od.text = optStr(props, "text", comp, where);
            od.image = optStr(props, "image", comp, where);
            if (od.image) useImage(*od.image, comp, where);
            od.visible = optBool(props, "visible", comp, where);
            od.x = optNum(props, "x", comp, where);
            od.y = optNum(props, "y", comp, where);
            d.overrides.push_back(std::move(od));
        }
    }

    // --- kinds: what each kind of node takes beyond the common properties,
    // and how it reads them. A component itself may only be a component or
    // a button; children may be any kind.
    using KeySet = std::set<std::string, std::less<>>;
    using KindReader = void (PackageReader::*)(const json& o, NodeDef& d, const std::string& comp);
    // One row per kind. A new kind needs its name, its extra keys and, if it has values of its
    // own, a reader; readNode and the error texts pick it up from the table.
    struct KindDef {
        std::string_view name;
        Kind kind;  // an instance takes its component's kind once all are read
        bool topLevel;
        KindReader read;  // null: nothing beyond the common properties
        KeySet keys;
    };

    static const std::vector<KindDef>& kinds() {
        using R = PackageReader;
        static const std::vector<KindDef> table = {
            {"component", Kind::Component, true, nullptr, {"children", "opaque"}},
            {"button", Kind::Button, true, &R::readButton, kButtonKeys},
            {"text", Kind::TextField, false, &R::readTextKind, kTextKeys},
            {"input", Kind::TextInput, false, &R::readInput, kInputKeys},
            {"image", Kind::Image, false, nullptr, {}},
            {"movie", Kind::MovieClip, false, &R::readMovie, {"frames", "interval", "playing", "loop"}},
            {"list", Kind::List, false, &R::readList, {"defaultItem", "lineGap", "scroll", "items"}},
            {"instance", Kind::Component, false, &R::readInstance, {"of", "url", "text", "overrides"}},
        };
        return table;
    }

    const KindDef& kindDef(const std::string& kind, bool top, const std::string& comp,
                           const std::string& path) {
        // Collected while searching, so the message lists just the words allowed in this place:
        // "component, button" for a component itself, all the kinds for a child.
        std::string known;
        for (const KindDef& k : kinds()) {
            if (top && !k.topLevel) continue;
            if (k.name == kind) return k;
            known += (known.empty() ? "" : ", ") + std::string(k.name);
        }
        fail(comp, path,
             top ? fmt::format("unknown component kind '{}' (known: {})", kind, known)
                 : fmt::format("unknown kind '{}' (known: {})", kind, known));
    }

    // Reads one node and, through readChildren, all nodes below it. Nothing is looked up in other
    // components yet: instances keep only their reference, and resolve fills in the rest.
    NodeDef readNode(const json& o, const std::string& comp, const std::string& parentPath, bool top) {
        if (!o.is_object()) fail(comp, parentPath, "each child must be a JSON object");
        NodeDef d;
        // A component may leave out its kind and is then a plain one, but a child must state it.
        // The child's name is not read yet, so a fault about its kind shows a question mark, as in
        // "frame/?".
        std::string kind =
            top ? (o.contains("kind") ? str(o, "kind", comp, parentPath) : "component")
                : str(o, "kind", comp, parentPath + (parentPath.empty() ? "" : "/") + "?", true);
        d.name = top ? std::string() : str(o, "name", comp, parentPath);
        if (!top && !d.name.empty() && !validName(d.name))
            fail(comp, parentPath,
                 fmt::format("child name '{}' may hold only letters, digits, '_' and '-'", d.name));
        // A component's own path is empty, a child's is its parent's path, a slash and its name. A
        // child without a name is allowed and shows as "?" in messages.
        d.path = top ? std::string()
                     : (parentPath.empty() ? "" : parentPath + "/") + (d.name.empty() ? "?" : d.name);
        // The kind has to be settled before the keys are checked, since each kind adds its own to
        // the allowed ones.
        const KindDef& def = kindDef(kind, top, comp, d.path);
        d.kind = def.kind;
        KeySet allowed = kCommonKeys;
        allowed.insert(def.keys.begin(), def.keys.end());
        if (top) allowed.insert({"id", "transitions"});
        checkKeys(o, allowed, comp, d.path, top ? "a component" : fmt::format("a {}", kind));
        readCommon(o, d.common, comp, d.path);
        // Asked for on every node, but checkKeys lets "opaque" through only for the kind
        // "component". The same goes for "children" below, which only components and buttons may
        // have.
        d.common.opaque = optBool(o, "opaque", comp, d.path);
        if (def.read) (this->*def.read)(o, d, comp);
        readChildren(o, d, comp);
        return d;
    }

    void readTextKind(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
    }

    void readInput(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
        d.text.prompt = optStr(o, "prompt", comp, d.path);
        auto n = optInt(o, "maxLength", comp, d.path);
        // Zero is accepted; an absent length stays unset, which is a different thing.
        if (n && *n < 0) fail(comp, d.path, "'maxLength' cannot be negative");
        d.text.maxLength = n;
    }

    // kButtonKeys allows only font, fontSize, color and bold of the text properties, so readText
    // leaves the others unset for a button. Its wording comes from "title", kept apart from the
    // text properties.
    void readButton(const json& o, NodeDef& d, const std::string& comp) {
        readText(o, d.text, comp, d.path);
        d.title = optStr(o, "title", comp, d.path);
        d.icon = optStr(o, "icon", comp, d.path);
        if (d.icon) useImage(*d.icon, comp, d.path);
    }

    void readMovie(const json& o, NodeDef& d, const std::string& comp) {
        const std::string& path = d.path;
        if (o.contains("frames")) {
            if (!o["frames"].is_array()) fail(comp, path, "'frames' must be an array of image names");
            for (auto& f : o["frames"]) {
                if (!f.is_string()) fail(comp, path, "'frames' must be an array of image names");
                d.frames.push_back(f.get<std::string>());
                useImage(d.frames.back(), comp, path);
            }
        }
        d.interval = optNum(o, "interval", comp, path);
        if (d.interval && *d.interval <= 0) fail(comp, path, "'interval' must be above 0 seconds");
        d.playing = optBool(o, "playing", comp, path);
        d.loop = optBool(o, "loop", comp, path);
    }

    void readList(const json& o, NodeDef& d, const std::string& comp) {
        const std::string& path = d.path;
        d.defaultItem = optStr(o, "defaultItem", comp, path);
        d.lineGap = optNum(o, "lineGap", comp, path);
        d.scroll = optBool(o, "scroll", comp, path);
        if (!o.contains("items")) return;
        if (!o["items"].is_array()) fail(comp, path, "'items' must be an array of instances");
        int i = 0;
        for (auto& item : o["items"]) {
            // Items are numbered from 0 for messages, so the second item of the list "menu" is
            // "menu/#1". The number is given whether or not the item has a name.
            std::string ip = fmt::format("{}/#{}", path, i++);
            if (!item.is_object()) fail(comp, ip, "a list item must be an object");
            checkKeys(item, {"of", "url", "name", "text", "overrides", "visible"}, comp, ip, "a list item");
            NodeDef it;
            it.path = ip;
            it.name = str(item, "name", comp, ip);
            it.common.visible = optBool(item, "visible", comp, ip);
            // An item is read as an instance without passing through readNode, so it has no common
            // properties but "visible". Its kind stays Component until resolve sets it.
            readInstance(item, it, comp);
            d.items.push_back(std::move(it));
        }
    }

    void readInstance(const json& o, NodeDef& d, const std::string& comp) {
        readInstanceRef(o, d, comp);
        readOverrides(o, d, comp);
    }

    void readChildren(const json& o, NodeDef& d, const std::string& comp) {
        if (!o.contains("children")) return;
        if (!o["children"].is_array()) fail(comp, d.path, "'children' must be an array");
        std::set<std::string> seen;
        for (auto& c : o["children"]) {
            NodeDef child = readNode(c, comp, d.path, false);
            // Only named children are compared, so several may go without a name. Unique names
            // among siblings mean that a step in findPath can match one child at most.
            if (!child.name.empty() && !seen.insert(child.name).second)
                fail(comp, child.path, fmt::format("two children are named '{}'", child.name));
            d.children.push_back(std::move(child));
        }
    }

    void readInstanceRef(const json& o, NodeDef& d, const std::string& comp) {
        bool hasOf = o.contains("of");
        bool hasUrl = o.contains("url");
        // True when both are given as well as when neither is.
        if (hasOf == hasUrl)
            fail(comp, d.path,
                 "an instance needs exactly one of 'of' (a component name) or 'url' (\"ui://...\")");
        d.instanceRef = hasOf ? str(o, "of", comp, d.path) : str(o, "url", comp, d.path);
    }

    // A component's name and id, as listed: checked as when its whole text is
    // read, from just those two values.
    void listComponent(const ListedComponent& c) {
        if (!c.object) fail("", "", "each component must be a JSON object");
        // A small object with just these two members is built so that str() can check them and
        // give its usual messages.
        json o = json::object();
        if (c.name) o["name"] = listedValue(*c.name);
        if (c.id) o["id"] = listedValue(*c.id);
        std::string name = str(o, "name", "", "", true);
        if (!validName(name)) fail(name, "", "a component name may hold only letters, digits, '_' and '-'");
        if (pkg_.byName_.contains(name)) fail(name, "", "two components have this name");
        auto def = std::make_unique<ComponentDef>();
        def->name = name;
        def->id = str(o, "id", name, "", true);
        if (!validName(def->id)) fail(name, "", "'id' must be letters and digits");
        if (pkg_.byId_.contains(def->id))
            fail(name, "",
                 fmt::format("item id '{}' is used by component '{}' too", def->id,
                             pkg_.byId_[def->id]->name));
        def->url = "ui://" + pkg_.id_ + def->id;
        def->begin = c.begin;
        def->end = c.end;
        // Both maps hold plain pointers while components_ owns the definition. It lives on the
        // heap, so its address stays the same as the vector grows. Registering comes after all
        // checks, so a faulty component leaves no entry behind.
        pkg_.byName_[def->name] = def.get();
        pkg_.byId_[def->id] = def.get();
        pkg_.components_.push_back(std::move(def));
    }

    json listedValue(std::string_view raw) const {
        std::string text;
        // Values that are not strings are parsed as they are. A name written as 12 becomes a
        // number, and str() then says that 'name' must be a text.
        if (raw.starts_with('"') && decodeString(raw, text))
            return json(std::move(text));
        try {
            return json::parse(raw);
        } catch (const json::exception& e) {
            failJson(e.what());
        }
    }

    // The component's own text, parsed and checked.
    void readBody(ComponentDef& def) {
        const std::string& name = def.name;
        json o;
        try {
            o = json::parse(pkg_.text_.data() + def.begin, pkg_.text_.data() + def.end);
        } catch (const json::exception& e) {
            // A body that fails to parse counts as read too, since a broken component is not tried
            // again. The text is not released on this path because failJson still parses it.
            --pkg_.unread_;
            failJson(e.what());
        }
        // The text is needed no more once every component is parsed.
        if (--pkg_.unread_ == 0) std::string().swap(pkg_.text_);
        // A body that failed earlier in this reader may have left entries behind.
        uses_.clear();
        def.root = readNode(o, name, "", true);
        // Only the component's own size is required; its children may leave theirs out.
        if (!def.root.common.width || !def.root.common.height)
            fail(name, "", "a component needs 'width' and 'height'");
        if (o.contains("transitions")) {
            if (!o["transitions"].is_array()) fail(name, "", "'transitions' must be an array");
            std::set<std::string> seen;
            for (auto& t : o["transitions"])
                def.transitions.push_back(readTransition(t, name, seen));
        }
        // The uses are handed over before linking starts. Linking may read other components
        // through this same reader, and they fill uses_ anew. A moved-from vector has no promised
        // content, hence the clear().
        def.imageUses = std::move(uses_);
        uses_.clear();
        def.state = ComponentDef::State::Read;
    }

    // resolve must come first: checkPaths follows paths through instances and needs the components
    // they point to. Those are already Ready by then, so their trees are complete.
    void link(ComponentDef& def) {
        resolve(def, def.root);
        checkPaths(def);
        for (auto& use : def.imageUses)
            if (!pkg_.images_.contains(use.name))
                fail(use.comp, use.path,
                     fmt::format("image '{}' not found: expected {} or .png", use.name,
                                 (pkg_.imageDir_ / (use.name + ".svg")).string()));
        std::vector<ImageUse>().swap(def.imageUses);
    }

    TransitionDef readTransition(const json& o, const std::string& comp, std::set<std::string>& seen) {
        if (!o.is_object()) fail(comp, "", "a transition must be an object");
        TransitionDef t;
        t.name = str(o, "name", comp, "", true);
        std::string where = "transition " + t.name;
        // The set is shared by all transitions of one component, so names need be unique only
        // within it.
        if (!seen.insert(t.name).second) fail(comp, where, "two transitions have this name");
        checkKeys(o, {"name", "tracks", "fps"}, comp, where, "a transition");
        if (o.contains("fps")) {
            if (!o["fps"].is_number()) fail(comp, where, "'fps' must be a number of steps a second");
            t.frameRate = checkedFloat(o["fps"], "fps", comp, where);
            if (t.frameRate <= 0 || t.frameRate > 240) fail(comp, where, "'fps' must be above 0 and at most 240");
        }
        if (!o.contains("tracks") || !o["tracks"].is_array()) fail(comp, where, "'tracks' must be an array");
        for (auto& tr : o["tracks"]) {
            if (!tr.is_object()) fail(comp, where, "a track must be an object");
            checkKeys(tr, {"target", "property", "relative", "keys"}, comp, where, "a track");
            TransitionTrack track;
            // A track may leave its target out. checkPaths looks up only targets that are not
            // empty.
            track.target = str(tr, "target", comp, where);
            std::string prop = str(tr, "property", comp, where, true);
            if (!parseTrackProperty(prop, track.property))
                fail(comp, where,
                     fmt::format("unknown property '{}' (known: x, y, alpha, scale, scaleX, scaleY)", prop));
            track.relative = optBool(tr, "relative", comp, where).value_or(false);
            if (track.relative && track.property != TrackProperty::X && track.property != TrackProperty::Y)
                fail(comp, where, "only x and y tracks can be relative");
            if (!tr.contains("keys") || !tr["keys"].is_array() || tr["keys"].empty())
                fail(comp, where,
                     "'keys' must be a non-empty array of [time, value] or [time, value, \"ease\"]");
            // Starts below every allowed time so that the first key passes the comparison. Equal
            // times are accepted: 0, 0.5, 0.5 passes, while 0.5 followed by 0.2 is refused.
            float last = -1;
            for (auto& k : tr["keys"]) {
                if (!k.is_array() || k.size() < 2 || k.size() > 3 || !k[0].is_number() || !k[1].is_number() ||
                    (k.size() == 3 && !k[2].is_string()))
                    fail(comp, where, "each key must be [time, value] or [time, value, \"ease\"]");
                TransitionTrack::Key key;
                key.time = checkedFloat(k[0], "keys", comp, where);
                key.value = checkedFloat(k[1], "keys", comp, where);
                if (key.time < 0 || key.time < last)
                    fail(comp, where, "key times must start at 0 or later and never go back");
                last = key.time;
                // A key of two elements keeps the ease that Key starts with. The names in the
                // message are written out by hand and have to follow parseEase.
                if (k.size() == 3 && !parseEase(k[2].get<std::string>(), key.ease))
                    fail(comp, where,
                         fmt::format("unknown ease '{}' (known: linear, quadIn, quadOut, quadInOut, cubicIn, "
                                     "cubicOut, cubicInOut, sineIn, sineOut, sineInOut, backOut)",
                                     k[2].get<std::string>()));
                track.keys.push_back(key);
            }
            t.tracks.push_back(std::move(track));
        }
        return t;
    }

    ComponentDef* lookupRef(const std::string& ref) const {
        if (ref.starts_with("ui://")) {
            std::string_view rest = std::string_view(ref).substr(5);
            if (!rest.starts_with(pkg_.id_)) return nullptr;
            auto it = pkg_.byId_.find(rest.substr(pkg_.id_.size()));
            return it == pkg_.byId_.end() ? nullptr : it->second;
        }
        auto it = pkg_.byName_.find(ref);
        return it == pkg_.byName_.end() ? nullptr : it->second;
    }

    // Instances take their component, made ready first; reaching one that is
    // still being linked is a loop, named from the component first asked for.
    void resolve(const ComponentDef& comp, NodeDef& d) {
        if (!d.instanceRef.empty()) {
            ComponentDef* target = lookupRef(d.instanceRef);
            if (!target)
                fail(comp.name, d.path,
                     fmt::format("'{}' names no component of this package", d.instanceRef));
            if (target->state == ComponentDef::State::Linking) {
                std::string chain;
                // If A places B and B places A, linking_ holds A and B when A is reached again,
                // and the message reads "A -> B -> A", under A's name even though B is the one
                // being resolved.
                for (auto* c : linking_)
                    chain += c->name + " -> ";
                fail(linking_.front()->name, "", fmt::format("instances form a loop: {}{}", chain, target->name));
            }
            // A fault in the target passes through to this component, which then keeps the same
            // fault. Afterwards the target's root is final, so its kind can be copied; instanceOf
            // points at it without owning it.
            ready(*target);
            d.instanceOf = target;
            d.kind = target->root.kind;
        }
        // A list's default item is only looked up, not made ready. It therefore does not count
        // towards a loop, and a fault inside it does not break this component.
        if (d.defaultItem && !lookupRef(*d.defaultItem))
            fail(comp.name, d.path,
                 fmt::format("'defaultItem' '{}' names no component of this package", *d.defaultItem));
        for (auto& c : d.children)
            resolve(comp, c);
        for (auto& i : d.items)
            resolve(comp, i);
    }

    // Finds a child path in a definition, looking through instances. Steps
    // are split as the toolkit splits them at run time; only names are
    // followed here.
    static const NodeDef* findPath(const NodeDef& from, std::string_view path) {
        const NodeDef* at = &from;
        PathSteps steps(path);
        while (std::optional<std::string_view> step = steps.next()) {
            // At an instance the search goes on among the children of its component, since an
            // instance has none of its own. For "ok/label" with "ok" an instance of a button,
            // "label" is sought in the button's definition.
            const NodeDef* base = at->instanceOf ? &at->instanceOf->root : at;
            const NodeDef* next = nullptr;
            for (auto& c : base->children)
                if (c.name == *step) next = &c;
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    void checkPaths(const ComponentDef& comp) {
        for (auto& t : comp.transitions)
            for (auto& track : t.tracks)
                if (!track.target.empty() && !findPath(comp.root, track.target))
                    fail(comp.name, "transition " + t.name,
                         fmt::format("track target '{}' is not a child of the component", track.target));
        // A std::function because the lambda calls itself, for children and for list items alike.
        // An override's path starts at its own instance, while a track's target starts at the
        // component's root.
        std::function<void(const NodeDef&)> visit = [&](const NodeDef& d) {
            for (auto& o : d.overrides) {
                const NodeDef* target = o.path.empty() ? &d : findPath(d, o.path);
                if (!target)
                    fail(comp.name, d.path,
                         fmt::format("override '{}' names no child of '{}'", o.path, d.instanceRef));
            }
            for (auto& c : d.children)
                visit(c);
            for (auto& i : d.items)
                visit(i);
        };
        visit(comp.root);
    }

    void useImage(const std::string& name, const std::string& comp, const std::string& path) {
        // An empty name is accepted and notes no use, so linking does not look for a picture.
        if (name.empty()) return;
        if (!validName(name))
            fail(comp, path, fmt::format("image name '{}' may hold only letters, digits, '_' and '-'", name));
        uses_.push_back({name, comp, path});
    }

    void listImages() {
        namespace fs = std::filesystem;
        // The pictures are expected in "images" beside the package file. If that folder cannot be
        // opened the loop does not run and no picture is known, which becomes a fault only when a
        // component names one.
        pkg_.imageDir_ = file_.parent_path() / "images";
        std::error_code ec;
        for (fs::directory_iterator it(pkg_.imageDir_, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Names only: a start lists some hundred pictures.
            const std::string& file = it->path().native();
            const std::string_view name = std::string_view(file).substr(file.rfind('/') + 1);
            // The length test keeps out a file called just ".svg", whose name without the ending
            // would be empty.
            if (name.size() <= 4 || !(name.ends_with(".svg") || name.ends_with(".png"))) continue;
            const std::string_view stem = name.substr(0, name.size() - 4);
            auto [at, added] = pkg_.images_.try_emplace(std::string(stem), it->path());
            // try_emplace leaves an existing entry alone, so ok.svg and ok.png meet under the name
            // "ok". It is a fault because a component names a picture without its ending and could
            // mean either.
            if (!added) {
                const std::string s(stem);
                throw PackageError(it->path(), "", "",
                                   fmt::format("both {}.svg and {}.png exist; keep one", s, s));
            }
        }
    }

    Package& pkg_;
    std::filesystem::path file_;
    std::vector<ImageUse> uses_;
    // Components being linked, the one first asked for in front and the innermost last; it is the
    // source of the loop message.
    std::vector<const ComponentDef*> linking_;
    std::exception_ptr listFault_;
};

// Adding a package lists it; loading a file reads it whole.
void readPackageFile(Package& pkg, const std::filesystem::path& file, bool whole) {
    PackageReader reader(pkg, file);
    reader.list();
    // A whole load passes the listing fault on, so that faults in the bodies before it come first.
    // Otherwise no body is read and it is thrown at once.
    if (whole)
        reader.readAll(reader.listFault());
    else if (reader.listFault())
        std::rethrow_exception(reader.listFault());
}

void readComponentOnUse(const Package& pkg, ComponentDef& def) {
    if (def.state == ComponentDef::State::Ready) return;
    // Reading on first use fills in the package behind a const reference, so the const is cast
    // away. The new reader starts with an empty linking_, and components placed by this one are
    // made ready by the same call.
    PackageReader(const_cast<Package&>(pkg), pkg.file()).ready(def);
}

void readAllComponents(const Package& pkg) {
    // No listing fault is passed, as one would have been thrown by readPackageFile already.
    PackageReader(const_cast<Package&>(pkg), pkg.file()).readAll(nullptr);
}

}  // namespace tv::gui
