// The automation console's script reader: a script as the console reads it,
// line by line, plus its quoted texts and seconds.
#include <cmath>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/console_script.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/number_text.h"

using tv::app::ConsoleCommand;

namespace {

// Puts a text into the form parseQuoted reads: a"b becomes "a\"b". Bytes other than the quote, the
// backslash and the newline pass through unchanged, a carriage return among them.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // A raw newline would split the command in two when a script is read line by line, so
            // it is written as a backslash and an n.
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The fraction is padded to six digits, or 50 microseconds would read as 0.50 and not 0.000050. It
// needs micros of zero or more: a negative remainder would put a minus sign after the point.
std::string seconds(int64_t micros) {
    return fmt::format("{}.{:06}", micros / 1'000'000, micros % 1'000'000);
}

// There is no default case, so a compiler that warns about switches can point out a kind added to
// the enum but not here.
const char* word(ConsoleCommand::Kind kind) {
    using K = ConsoleCommand::Kind;
    switch (kind) {
        case K::Click: return "click";
        case K::Tap: return "tap";
        case K::Wheel: return "wheel";
        case K::ClickItem: return "clickitem";
        case K::Wait: return "wait";
        case K::Text: return "text";
        case K::Expect: return "expect";
        case K::Type: return "type";
        case K::Visible: return "visible";
        case K::ExpectVisible: return "expect-visible";
        case K::Player: return "player";
        case K::Store: return "store";
        case K::Screenshot: return "screenshot";
        case K::Key: return "key";
        case K::Quit: return "quit";
    }
    return "?";
}

// The command written back as a line, every text quoted.
std::string writeLine(const ConsoleCommand& c) {
    using K = ConsoleCommand::Kind;
    std::string line = word(c.kind);
    switch (c.kind) {
        case K::Click:
        case K::Text:
        case K::Visible:
        case K::Store:
        case K::Screenshot:
            return line + " " + quote(c.path);
        case K::Key:
            return line + " " + quote(c.text);
        case K::Tap:
            // The decimals must read back as the very same double, since same() compares
            // coordinates without a tolerance.
            return line + " " + tv::engine::shortestDecimal(c.x) + " " + tv::engine::shortestDecimal(c.y);
        case K::Wheel:
            return line + " " + tv::engine::shortestDecimal(c.x) + " " + tv::engine::shortestDecimal(c.y) + " " +
                   tv::engine::shortestDecimal(c.dy);
        case K::ClickItem:
            return line + " " + quote(c.path) + " " + std::to_string(c.index);
        case K::Wait:
            return line + " " + seconds(c.micros);
        case K::Expect:
        case K::Type:
            return line + " " + quote(c.path) + " " + quote(c.text);
        case K::ExpectVisible:
            return line + " " + quote(c.path) + (c.visible ? " true" : " false");
        case K::Player:
        case K::Quit:
            return line;
    }
    return line;
}

// The line number is left out, as the caller checks it separately. NaN is matched by hand because
// it never equals itself; without that, a command holding one would seem to change on every
// rewrite.
bool same(const ConsoleCommand& a, const ConsoleCommand& b) {
    auto sameNumber = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return a.kind == b.kind && a.path == b.path && a.text == b.text && sameNumber(a.x, b.x) &&
           sameNumber(a.y, b.y) && sameNumber(a.dy, b.dy) && a.index == b.index && a.micros == b.micros &&
           a.visible == b.visible;
}

}  // namespace

// Runs one input through three separate checks: as a script, as a text to quote and escape, and as
// a number of seconds. Refused input is no finding; a result that breaks a rule is.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = tv::fuzz::asText(data, size);

    // The script, read as Console::run reads it.
    std::istringstream script{std::string(input)};
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Counted before parsing, from 1, so blank and refused lines count too and the numbers in
        // errors match the script.
        ++number;
        std::optional<ConsoleCommand> command;
        try {
            command = tv::app::parseConsoleLine(line, number);
        } catch (const tv::app::ConsoleError& e) {
            tv::fuzz::check(e.line() == number, "an error names another line", line);
            continue;
        }
        // A line may hold no command without being an error; there is nothing to write back then.
        if (!command) continue;
        tv::fuzz::check(command->line == number, "a command names another line", line);
        if (command->kind == ConsoleCommand::Kind::Wait) {
            tv::fuzz::check(command->micros >= 0 && command->micros <= tv::app::kMaxWaitSeconds * 1'000'000,
                            "a wait outside its range", line);
        }
        // A parsed line written back reads back as the same command.
        const std::string again = writeLine(*command);
        std::optional<ConsoleCommand> reread;
        try {
            reread = tv::app::parseConsoleLine(again, number);
        } catch (const tv::app::ConsoleError& e) {
            // An error is allowed on the first reading but not here: this line was built from a
            // command the parser had accepted.
            tv::fuzz::fail("a command written back does not parse", line + "\n" + again + "\n" + e.what());
        }
        tv::fuzz::check(reread && same(*command, *reread), "a command written back reads differently",
                        line + "\n" + again);
    }

    // Any text quoted reads back as itself.
    const std::string quoted = quote(input);
    size_t pos = 0;
    // The order matters: parseQuoted moves pos, and only afterwards can it be compared. Ending at
    // the size shows that the closing quote was consumed and nothing was left over.
    tv::fuzz::check(tv::app::parseQuoted(quoted, pos) == input && pos == quoted.size(),
                    "a quoted text reads back differently", input);
    // The escaped form of a text is one line.
    const std::string escaped = tv::app::escapeForLine(input);
    // Both line-break characters are looked for, though quote() above replaces only the newline.
    tv::fuzz::check(escaped.find_first_of("\r\n") == std::string::npos, "an escaped text spans lines", input);
    // Seconds that read write back as the same microseconds.
    try {
        const int64_t micros = tv::app::parseSeconds(input);
        // The sign is tested first, so seconds() never gets a negative value. Microseconds are
        // compared because the text always gains six decimals: 1500000 is written as 1.500000.
        tv::fuzz::check(micros >= 0 && tv::app::parseSeconds(seconds(micros)) == micros,
                        "seconds written back read differently", input);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
