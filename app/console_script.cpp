#include "app/console_script.h"

#include <map>

#include <fmt/format.h>

#include "platform/engine/number_text.h"

namespace tv::app {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

void skipBlanks(std::string_view s, size_t& pos) {
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
}

// The next word: a run of non-blanks, or a quoted text.
std::optional<std::string> nextToken(std::string_view s, size_t& pos) {
    skipBlanks(s, pos);
    if (pos >= s.size()) return std::nullopt;
    if (s[pos] == '"') return parseQuoted(s, pos);
    size_t begin = pos;
    while (pos < s.size() && !isBlank(s[pos]))
        ++pos;
    return std::string(s.substr(begin, pos - begin));
}

double parseNumber(std::string_view word, const char* what) {
    if (std::optional<double> value = engine::tryParseDouble(word)) return *value;
    throw std::invalid_argument(fmt::format("{} must be a number, not \"{}\"", what, word));
}

int parseIndex(std::string_view word) {
    std::optional<int32_t> index = engine::tryParseInt32(word);
    if (!index || *index < 0) {
        throw std::invalid_argument(fmt::format("INDEX must be a whole number from 0, not \"{}\"", word));
    }
    return *index;
}

const std::map<std::string_view, ConsoleCommand::Kind>& kinds() {
    using K = ConsoleCommand::Kind;
    static const std::map<std::string_view, K> table{
        {"click", K::Click},
        {"tap", K::Tap},
        {"clickitem", K::ClickItem},
        {"wait", K::Wait},
        {"text", K::Text},
        {"expect", K::Expect},
        {"visible", K::Visible},
        {"expect-visible", K::ExpectVisible},
        {"player", K::Player},
        {"store", K::Store},
        {"screenshot", K::Screenshot},
        {"quit", K::Quit},
    };
    return table;
}

}  // namespace

ConsoleError::ConsoleError(int line, const std::string& reason)
    : std::runtime_error(fmt::format("line {}: {}", line, reason)), line_(line), reason_(reason) {}

std::string parseQuoted(std::string_view s, size_t& pos) {
    if (pos >= s.size() || s[pos] != '"') throw std::invalid_argument("expected a double-quoted text");
    std::string out;
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) break;
        char e = s[pos++];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            default:
                throw std::invalid_argument(fmt::format("unknown escape \\{} (use \\\", \\\\ or \\n)", e));
        }
    }
    throw std::invalid_argument("the quoted text has no closing \"");
}

int64_t parseSeconds(std::string_view text) {
    auto bad = [&] {
        return std::invalid_argument(fmt::format("seconds must be like 2 or 0.5, not \"{}\"", text));
    };
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (whole.empty() && frac.empty()) throw bad();
    if (frac.size() > 6)
        throw std::invalid_argument(fmt::format("\"{}\": at most six decimals (whole microseconds)", text));
    int64_t seconds = 0;
    if (!whole.empty()) {
        std::optional<int64_t> read = engine::tryParseInt64(whole);
        if (!read || *read < 0) throw bad();
        seconds = *read;
    }
    if (seconds > 1'000'000'000)
        throw std::invalid_argument(fmt::format("\"{}\" seconds is too long a wait", text));
    int64_t micros = 0;
    for (size_t i = 0; i < 6; ++i) {
        micros *= 10;
        if (i < frac.size()) {
            if (frac[i] < '0' || frac[i] > '9') throw bad();
            micros += frac[i] - '0';
        }
    }
    return seconds * 1'000'000 + micros;
}

std::string escapeForLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

std::optional<ConsoleCommand> parseConsoleLine(std::string_view line, int lineNumber) {
    size_t pos = 0;
    skipBlanks(line, pos);
    if (pos >= line.size() || line[pos] == '#') return std::nullopt;
    auto fail = [&](const std::string& reason) { return ConsoleError(lineNumber, reason); };
    try {
        auto word = nextToken(line, pos);
        auto it = kinds().find(*word);
        if (it == kinds().end()) throw fail(fmt::format("unknown command \"{}\"", *word));
        ConsoleCommand cmd;
        cmd.kind = it->second;
        cmd.line = lineNumber;
        using K = ConsoleCommand::Kind;
        auto required = [&](const char* what) {
            auto t = nextToken(line, pos);
            if (!t) throw fail(fmt::format("{} needs {}", *word, what));
            return *t;
        };
        auto end = [&] {
            skipBlanks(line, pos);
            if (pos < line.size())
                throw fail(fmt::format("unexpected text after {}: \"{}\"", *word, line.substr(pos)));
        };
        switch (cmd.kind) {
            case K::Click:
            case K::Text:
            case K::Visible:
                cmd.path = required("a PATH");
                end();
                break;
            case K::Store:
                cmd.path = required("a KEY");
                end();
                break;
            case K::Screenshot:
                cmd.path = required("a FILE");
                end();
                break;
            case K::Tap:
                cmd.x = parseNumber(required("X and Y"), "X");
                cmd.y = parseNumber(required("X and Y"), "Y");
                end();
                break;
            case K::ClickItem: {
                cmd.path = required("a PATH and an INDEX");
                cmd.index = parseIndex(required("an INDEX"));
                end();
                break;
            }
            case K::Wait:
                cmd.micros = parseSeconds(required("SECONDS"));
                end();
                break;
            case K::Expect: {
                cmd.path = required("a PATH and a TEXT");
                // One blank separates the path from the text; the rest of the
                // line is the text as written, unless it is quoted.
                if (pos < line.size()) ++pos;
                std::string_view rest = line.substr(pos);
                while (!rest.empty() && rest.back() == '\r')
                    rest.remove_suffix(1);
                size_t lead = 0;
                while (lead < rest.size() && isBlank(rest[lead]))
                    ++lead;
                if (lead < rest.size() && rest[lead] == '"') {
                    pos += lead;
                    cmd.text = parseQuoted(line, pos);
                    end();
                } else {
                    cmd.text = std::string(rest);
                }
                break;
            }
            case K::ExpectVisible: {
                cmd.path = required("a PATH and true or false");
                std::string v = required("true or false");
                if (v != "true" && v != "false")
                    throw fail(fmt::format("expected true or false, not \"{}\"", v));
                cmd.visible = v == "true";
                end();
                break;
            }
            case K::Player:
            case K::Quit:
                end();
                break;
        }
        return cmd;
    } catch (const std::invalid_argument& e) {
        throw fail(e.what());
    }
}

}  // namespace tv::app
