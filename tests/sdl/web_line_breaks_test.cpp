// The web build breaks lines with its own verdicts (platform/sdl/web), since
// libunibreak is not there: on every text the game ships they must be the
// library's verdicts, or the page would wrap the game's texts differently.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The desktop's library, by its C name.
extern "C" void set_linebreaks_utf8(const unsigned char* text, size_t len, const char* lang, char* brks);
extern "C" void init_linebreak(void);

// The web's verdicts, compiled into this test under other names.
#define init_linebreak web_init_linebreak
#define set_linebreaks_utf8 web_set_linebreaks_utf8
#include "platform/sdl/web/linebreak.h"
#undef init_linebreak
#undef set_linebreaks_utf8

namespace {

namespace fs = std::filesystem;

void collectTexts(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s.find_first_of("\x80\xff ") != std::string::npos || s.size() > 6) out.insert(s);
    } else if (j.is_structured()) {
        for (const auto& item : j) collectTexts(item, out);
    }
}

std::string verdicts(const std::string& text, bool web) {
    std::string brks(text.size(), 'x');
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (web) {
        web_set_linebreaks_utf8(bytes, text.size(), "zh", brks.data());
    } else {
        set_linebreaks_utf8(bytes, text.size(), "zh", brks.data());
    }
    for (char& c : brks) c = static_cast<char>('0' + c);
    return brks;
}

TEST(WebLineBreaks, AgreeWithLibunibreakOnEveryShippedText) {
    init_linebreak();
    std::set<std::string> texts = {
        "千年Sarvel之战，人间", "HP:100 攻击:10", "“你好”，他说。", "（第二天）", "等待10秒……", "a-b 100% $5",
        "生存大揭秘:使用[color=#33cc00]柴火[/color]可以", "🔥开始冒险", "👍🏽好", "第1天\n第2天", "x, y. z!"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TV_SOURCE_DIR) / "resources")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        collectTexts(nlohmann::json::parse(in, nullptr, false), texts);
    }
    ASSERT_GT(texts.size(), 100u);
    int differing = 0;
    for (const auto& text : texts) {
        const std::string desktop = verdicts(text, false), web = verdicts(text, true);
        if (desktop != web && ++differing <= 20)
            ADD_FAILURE() << "\"" << text << "\"\n  libunibreak " << desktop << "\n  web         " << web;
    }
    EXPECT_EQ(differing, 0) << "of " << texts.size() << " texts";
}

}  // namespace
