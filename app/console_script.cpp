/*
 * Turns one line of script text into a checked command record, or into an error that carries the
 * line number. The command word is looked up in a table, then a cursor over the rest of the line
 * hands out the words that the command takes and refuses leftovers. The low-level readers know
 * nothing of line numbers: they throw std::invalid_argument, and parseConsoleLine converts that to
 * ConsoleError in one place. Whether a path or an index exists is left to execution.
 */
#include "app/console_script.h"

#include <map>

#include <fmt/format.h>

#include "platform/engine/number_text.h"

namespace tv::app {
namespace {

bool isBlank(char c) {
    // The carriage return counts as blank because std::getline leaves it on lines that end in CR
    // LF; otherwise it would stick to the last word.
    return c == ' ' || c == '\t' || c == '\r';
}

void skipBlanks(std::string_view s, size_t& pos) {
    while (pos < s.size() && isBlank(s[pos]))
        ++pos;
}

// The next word: a run of non-blanks, or a quoted text.
std::optional<std::string> nextToken(std::string_view s, size_t& pos) {
    skipBlanks(s, pos);
    // No value means the line is used up, which differs from a quoted "" that yields an empty
    // word.
    if (pos >= s.size()) return std::nullopt;
    // A quote matters only at the start of a word: a"b is one plain word, while "a"b reads as a
    // and then b.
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

// There is no upper limit here, since the list's length is known only when the command runs.
int parseIndex(std::string_view word) {
    std::optional<int32_t> index = engine::tryParseInt32(word);
    if (!index || *index < 0) {
        throw std::invalid_argument(fmt::format("INDEX must be a whole number from 0, not \"{}\"", word));
    }
    return *index;
}

const std::map<std::string_view, ConsoleCommand::Kind>& kinds() {
    using K = ConsoleCommand::Kind;
    // Built on the first call and then shared. The keys are views of string literals, which live
    // as long as the program. Matching is exact, so Click is not a command.
    static const std::map<std::string_view, K> table{
        {"click", K::Click},
        {"tap", K::Tap},
        {"wheel", K::Wheel},
        {"clickitem", K::ClickItem},
        {"wait", K::Wait},
        {"text", K::Text},
        {"expect", K::Expect},
        {"type", K::Type},
        {"visible", K::Visible},
        {"expect-visible", K::ExpectVisible},
        {"player", K::Player},
        {"store", K::Store},
        {"screenshot", K::Screenshot},
        {"key", K::Key},
        {"quit", K::Quit},
    };
    return table;
}

}  // namespace

ConsoleError::ConsoleError(int line, const std::string& reason)
    : std::runtime_error(fmt::format("line {}: {}", line, reason)), line_(line), reason_(reason) {}

// Works through the text one character at a time, leaving pos behind the closing quote so the
// caller can read on. For "a\"b" followed by a blank, it returns a"b and pos has moved on by 6.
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
        // A backslash as the last character has nothing to escape and ends in the missing-quote
        // error below.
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

// Uses integers throughout, so no binary fraction can round the result.
int64_t parseSeconds(std::string_view text) {
    auto bad = [&] {
        return std::invalid_argument(fmt::format("seconds must be like 2 or 0.5, not \"{}\"", text));
    };
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // One side may be empty: ".5" and "2." are both accepted, a lone "." is not.
    if (whole.empty() && frac.empty()) throw bad();
    // The loop below looks at six decimals only, so a longer fraction must be stopped here or its
    // tail would be ignored. Extra zeros are refused as well.
    if (frac.size() > 6)
        throw std::invalid_argument(fmt::format("\"{}\": at most six decimals (whole microseconds)", text));
    int64_t seconds = 0;
    if (!whole.empty()) {
        std::optional<int64_t> read = engine::tryParseInt64(whole);
        if (!read || *read < 0) throw bad();
        seconds = *read;
    }
    int64_t micros = 0;
    // Always six rounds, so a short fraction is padded with zeros: "5" becomes 5 and then grows
    // tenfold five times to 500000.
    for (size_t i = 0; i < 6; ++i) {
        micros *= 10;
        if (i < frac.size()) {
            if (frac[i] < '0' || frac[i] > '9') throw bad();
            micros += frac[i] - '0';
        }
    }
    // Tested before the multiplication, which a huge number of seconds would overflow. Exactly the
    // maximum passes; one microsecond more does not.
    if (seconds > kMaxWaitSeconds || (seconds == kMaxWaitSeconds && micros > 0))
        throw std::invalid_argument(fmt::format("at most {} seconds, not \"{}\"", kMaxWaitSeconds, text));
    return seconds * 1'000'000 + micros;
}

// Carriage returns are dropped, while backslashes and quotes pass through unchanged.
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

namespace {

// The rest of a command line after its command word, read word by word. A
// missing or extra word throws std::invalid_argument naming the command.
class Arguments {
public:
    // Keeps a view of the line, not a copy, so the line must outlive this object. The position
    // starts just behind the command word.
    Arguments(std::string_view line, size_t pos, std::string command)
        : line_(line), pos_(pos), command_(std::move(command)) {}

    // Each call moves the position on, so words must be asked for in the order they are written.
    // The wording passed in completes the message, as in "click needs a PATH".
    std::string required(const char* what) {
        auto t = nextToken(line_, pos_);
        if (!t) throw std::invalid_argument(fmt::format("{} needs {}", command_, what));
        return *t;
    }

    void end() {
        // Trailing blanks are allowed; `click a b` fails with b as the unexpected text.
        skipBlanks(line_, pos_);
        if (pos_ < line_.size())
            throw std::invalid_argument(
                fmt::format("unexpected text after {}: \"{}\"", command_, line_.substr(pos_)));
    }

    bool trueOrFalse() {
        std::string v = required("true or false");
        if (v != "true" && v != "false")
            throw std::invalid_argument(fmt::format("expected true or false, not \"{}\"", v));
        return v == "true";
    }

    // One blank separates the path from the text; the rest of the line is
    // the text as written, unless it is quoted.
    std::string restAsText() {
        // Skips just the separator, so with two blanks after the path an unquoted text begins with
        // a blank. When the line ends at the path, the text is empty.
        if (pos_ < line_.size()) ++pos_;
        std::string_view rest = line_.substr(pos_);
        // Only carriage returns are cut from the end; trailing spaces belong to the text.
        while (!rest.empty() && rest.back() == '\r')
            rest.remove_suffix(1);
        size_t lead = 0;
        while (lead < rest.size() && isBlank(rest[lead]))
            ++lead;
        if (lead >= rest.size() || rest[lead] != '"') return std::string(rest);
        // Moves to the opening quote. Blanks before it are ignored, and end() then refuses
        // anything behind the closing quote.
        pos_ += lead;
        std::string text = parseQuoted(line_, pos_);
        end();
        return text;
    }

private:
    std::string_view line_;
    size_t pos_;
    std::string command_;
};

// Fills in what the command takes; every command but expect ends its line.
void readArguments(ConsoleCommand& cmd, Arguments& args) {
    using K = ConsoleCommand::Kind;
    switch (cmd.kind) {
        case K::Click:
        case K::Text:
        case K::Visible:
            cmd.path = args.required("a PATH");
            break;
        case K::Store:
            cmd.path = args.required("a KEY");
            break;
        case K::Screenshot:
            cmd.path = args.required("a FILE");
            break;
        case K::Key:
            cmd.text = args.required("a KEY name");
            break;
        case K::Tap:
            cmd.x = parseNumber(args.required("X and Y"), "X");
            cmd.y = parseNumber(args.required("X and Y"), "Y");
            break;
        case K::Wheel:
            cmd.x = parseNumber(args.required("X, Y and DY"), "X");
            cmd.y = parseNumber(args.required("X, Y and DY"), "Y");
            cmd.dy = parseNumber(args.required("X, Y and DY"), "DY");
            break;
        case K::ClickItem:
            cmd.path = args.required("a PATH and an INDEX");
            cmd.index = parseIndex(args.required("an INDEX"));
            break;
        case K::Wait: {
            const std::string seconds = args.required("SECONDS");
            try {
                cmd.micros = parseSeconds(seconds);
            } catch (const std::invalid_argument& e) {
                // parseSeconds does not know which command called it, so the name is added here.
                throw std::invalid_argument(fmt::format("wait: {}", e.what()));
            }
            break;
        }
        case K::Expect:
        case K::Type:
            cmd.path = args.required("a PATH and a TEXT");
            cmd.text = args.restAsText();
            // Leaves without end(): an unquoted text is returned without moving past it, so end()
            // would report it as unexpected. The quoted form has already made that check.
            return;
        case K::ExpectVisible:
            cmd.path = args.required("a PATH and true or false");
            cmd.visible = args.trueOrFalse();
            break;
        case K::Player:
        case K::Quit:
            break;
    }
    args.end();
}

}  // namespace

std::optional<ConsoleCommand> parseConsoleLine(std::string_view line, int lineNumber) {
    size_t pos = 0;
    skipBlanks(line, pos);
    // Only a # in first place makes a comment; later in the line it is ordinary text, as in the
    // index #0.
    if (pos >= line.size() || line[pos] == '#') return std::nullopt;
    try {
        auto word = nextToken(line, pos);
        // The word is certain to exist, because a line with nothing on it has already returned.
        auto it = kinds().find(*word);
        // ConsoleError derives from std::runtime_error, so the handler below does not catch it and
        // the line number is added once.
        if (it == kinds().end()) throw ConsoleError(lineNumber, fmt::format("unknown command \"{}\"", *word));
        ConsoleCommand cmd;
        cmd.kind = it->second;
        cmd.line = lineNumber;
        Arguments args(line, pos, *word);
        readArguments(cmd, args);
        return cmd;
    } catch (const std::invalid_argument& e) {
        throw ConsoleError(lineNumber, e.what());
    }
}

}  // namespace tv::app
