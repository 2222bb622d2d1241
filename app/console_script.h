#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tv::app {

// One command line of an automation script, parsed and checked for its form
// (not for whether its paths exist: that is known only when it runs).
struct ConsoleCommand {
    enum class Kind {
        Click,
        Tap,
        Wheel,
        ClickItem,
        Wait,
        Text,
        Expect,
        Type,
        Visible,
        ExpectVisible,
        Player,
        Store,
        Screenshot,
        Key,
        Quit,
    };
    Kind kind = Kind::Quit;
    int line = 0;
    std::string
        path;  // click, clickitem, text, expect, visible, expect-visible; KEY of store; FILE of screenshot
    std::string text;      // expected text of expect; typed text of type; the key's name of key
    double x = 0, y = 0;   // tap, wheel
    double dy = 0;         // wheel: design pixels, positive scrolls down
    int index = 0;         // clickitem
    int64_t micros = 0;    // wait
    bool visible = false;  // expect-visible
};

// A line that does not parse. what() is "line N: reason".
class ConsoleError : public std::runtime_error {
public:
    ConsoleError(int line, const std::string& reason);
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// Parses one line; nullopt for a blank line or a comment (first non-blank
// character '#'). Throws ConsoleError.
std::optional<ConsoleCommand> parseConsoleLine(std::string_view line, int lineNumber);

// The longest wait a script may ask for (about 116 days of game time, 600
// million frames): anything longer is a typo, not a test, and would keep the
// run busy for hours.
inline constexpr int64_t kMaxWaitSeconds = 10'000'000;

// Seconds with up to six decimals, read exactly into microseconds ("0.5",
// "60", "1.000001"), at most kMaxWaitSeconds; throws std::invalid_argument
// for anything else.
int64_t parseSeconds(std::string_view text);

// Reads a double-quoted text starting at text[pos] == '"', with \" \\ and \n
// escapes; pos ends just past the closing quote. Throws std::invalid_argument.
std::string parseQuoted(std::string_view text, size_t& pos);

// A text as `text` prints it: on one line, a line break written "\n".
std::string escapeForLine(std::string_view text);

}  // namespace tv::app
