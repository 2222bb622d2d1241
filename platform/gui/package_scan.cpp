// The listing pass is rapidjson's SAX reader: it validates the text (UTF-8
// included) and its events say where each value starts and ends, which the
// handler below turns into the skeleton and the components' byte ranges.
// The components themselves are parsed later, one by one, by nlohmann.
//
// rapidjson and nlohmann differ on a few numbers and on one escape, and the
// package must take exactly what nlohmann takes (a file the parser takes
// loads; one it refuses says so in the parser's own words). Where rapidjson
// is more lenient the handler refuses: a number beyond a double, a "\uDC00"
// with no high surrogate before it. Where it is stricter (it judges a
// number's range by its digits, so "0e400" is "too big"), that number is
// replaced by a zero of the same length and the pass runs again, so every
// offset still holds.
#include "platform/gui/package_scan.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>
// A shipped package is mostly indentation: rapidjson skips it 16 bytes at a
// time where the processor has SSE2 (every x86-64; not the web build).
#if defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "platform/engine/number_text.h"

namespace tv::gui {

namespace {

// Whether a JSON number's text holds a double: the parser refuses "1e400"
// (and "2e308") but takes "1e-400" as 0. The power of ten of the first
// significant digit decides, but on the edge, where a correctly rounded
// read does, as the parser's.
bool fitsADouble(std::string_view n) {
    auto digit = [&](size_t k) { return k < n.size() && n[k] >= '0' && n[k] <= '9'; };
    size_t i = n.starts_with('-') ? 1 : 0;
    const size_t intBegin = i;
    while (digit(i))
        ++i;
    const size_t intEnd = i;
    size_t fracBegin = i, fracEnd = i;
    if (i < n.size() && n[i] == '.') {
        fracBegin = ++i;
        while (digit(i))
            ++i;
        fracEnd = i;
    }
    if (i == n.size() && intEnd - intBegin < 300) return true;  // the common case, at a glance
    long exponent = 0;
    if (i < n.size()) {  // 'e' or 'E'
        ++i;
        const bool negative = n[i] == '-';
        if (n[i] == '+' || n[i] == '-') ++i;
        for (; digit(i) && exponent < 100000; ++i)
            exponent = exponent * 10 + (n[i] - '0');
        if (negative) exponent = -exponent;
    }
    long power = 0;
    if (n[intBegin] != '0') {
        power = static_cast<long>(intEnd - intBegin) - 1;
    } else {
        size_t k = fracBegin;
        while (k < fracEnd && n[k] == '0')
            ++k;
        if (k == fracEnd) return true;  // zero
        power = -static_cast<long>(k - fracBegin) - 1;
    }
    power += exponent;
    if (power < 308) return true;
    if (power > 308) return false;
    return engine::tryParseDouble(n).has_value();
}

// rapidjson writes a "\uDC00" that no high surrogate precedes as the three
// bytes of that code point; the input's own bytes are validated UTF-8, so
// such a sequence can only come from an escape the parser refuses.
bool holdsALoneSurrogate(const char* s, size_t length) {
    const char* end = s + length;
    for (const char* p = s; (p = static_cast<const char*>(std::memchr(p, '\xED', static_cast<size_t>(end - p))));
         ++p)
        if (p + 1 < end && static_cast<unsigned char>(p[1]) >= 0xA0) return true;
    return false;
}

// The stream rapidjson has its fast whitespace skipping for. It is made once
// a whole byte order mark is taken: it would take one itself, or as much of
// one as there is, where the parser takes only a whole one.
using Stream = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

// Builds the listing from the reader's events. The iterative reader calls
// StartObject and EndObject (and the array ones) with the stream still at
// the brace or bracket, so Tell() gives where each one lies.
class ListingHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ListingHandler> {
public:
    ListingHandler(std::string_view original, Stream& stream, ListedFile& out)
        : text_(original),
          stream_(stream),
          out_(out),
          // Without a "\u" in the file no text can hold one; most packages have none.
          mayHoldEscapes_(original.find("\\u") != std::string_view::npos) {}

    bool Default() {
        value();
        return true;
    }
    bool RawNumber(const char* s, rapidjson::SizeType length, bool) {
        if (!fitsADouble(std::string_view(s, length))) return false;
        value();
        return true;
    }
    bool String(const char* s, rapidjson::SizeType length, bool) {
        if (mayHoldEscapes_ && holdsALoneSurrogate(s, length)) return false;
        value(std::string_view(s, length));
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType length, bool) {
        if (mayHoldEscapes_ && holdsALoneSurrogate(s, length)) return false;
        const std::string_view key(s, length);
        if (depth_ == 1) {
            // Of repeated members the parser keeps the last: so does the list.
            componentsNext_ = key == "components";
            if (componentsNext_) out_.components.clear();
        } else if (depth_ == 3 && inComponent_) {
            memberNext_ = key == "name" ? Member::Name : key == "id" ? Member::Id : Member::Other;
        }
        return true;
    }
    bool StartObject() {
        if (depth_ == 0) out_.object = true;
        if (depth_ == 2 && inList_) {
            current_ = ListedComponent{};
            current_.object = true;
            current_.begin = stream_.Tell();
            inComponent_ = true;
        } else {
            value();
        }
        ++depth_;
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        --depth_;
        if (depth_ == 2 && inComponent_) {
            current_.end = stream_.Tell() + 1;
            out_.components.push_back(std::move(current_));
            inComponent_ = false;
        } else if (depth_ == 0 && out_.object) {
            out_.skeleton.append(text_.substr(copied_, stream_.Tell() + 1 - copied_));
        }
        return true;
    }
    bool StartArray() {
        if (depth_ == 1 && componentsNext_) {
            const size_t at = stream_.Tell();
            out_.skeleton.append(text_.substr(copied_, at - copied_)).append("[]");
            inList_ = true;
            componentsNext_ = false;
        } else {
            value();
        }
        ++depth_;
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        --depth_;
        if (depth_ == 1 && inList_) {
            copied_ = stream_.Tell() + 1;
            inList_ = false;
        }
        return true;
    }

private:
    enum class Member { Other, Name, Id };

    // A value starts: a component that is no object, or the value of a
    // component's "name" or "id".
    void value(std::optional<std::string_view> text = std::nullopt) {
        componentsNext_ = false;
        if (depth_ == 2 && inList_) {
            out_.components.push_back(ListedComponent{});
        } else if (memberNext_ != Member::Other) {
            ListedText member{text.has_value(), text ? std::string(*text) : std::string()};
            (memberNext_ == Member::Name ? current_.name : current_.id) = std::move(member);
            memberNext_ = Member::Other;
        }
    }

    std::string_view text_;
    Stream& stream_;
    ListedFile& out_;
    int depth_ = 0;
    size_t copied_ = 0;  // the skeleton holds the text before this
    bool mayHoldEscapes_;
    bool componentsNext_ = false, inList_ = false, inComponent_ = false;
    Member memberNext_ = Member::Other;
    ListedComponent current_;
};

constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |  // no nesting exhausts the call stack
                            rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

ScannedFile scanPackageText(std::string_view text) {
    std::string blanked;  // the text with numbers rapidjson misjudges made zeros, once one is met
    std::string_view scanned = text;
    for (;;) {
        ScannedFile out;
        rapidjson::MemoryStream bytes(scanned.data(), scanned.size());
        if (scanned.starts_with("\xEF\xBB\xBF"))  // the parser skips a byte order mark too
            for (int k = 0; k < 3; ++k)
                bytes.Take();
        if (static_cast<unsigned char>(bytes.Peek()) == 0xEF) {  // more of a mark: no value starts so
            out.stoppedAt = bytes.Tell();
            out.why = "a byte order mark where a value starts";
            return out;
        }
        Stream stream(bytes);
        ListingHandler handler(text, stream, out.listed);
        rapidjson::Reader reader;
        const rapidjson::ParseResult result = reader.Parse<kFlags>(stream, handler);
        if (!result.IsError()) {
            out.json = true;
            return out;
        }
        const size_t at = result.Offset();
        if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
            auto inNumber = [&](size_t k) { return k < text.size() && text[k] != '\0' && std::strchr("0123456789+-.eE", text[k]); };
            size_t end = at;
            while (inNumber(end))
                ++end;
            if (nlohmann::json::accept(text.substr(at, end - at))) {
                if (blanked.empty()) blanked.assign(text);
                blanked[at] = '0';
                std::fill(blanked.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                          blanked.begin() + static_cast<std::ptrdiff_t>(end), ' ');
                scanned = blanked;
                continue;
            }
        }
        out.stoppedAt = at;
        out.why = rapidjson::GetParseError_En(result.Code());
        return out;
    }
}

}  // namespace tv::gui
