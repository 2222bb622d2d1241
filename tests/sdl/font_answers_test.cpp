// fontconfig's answers kept between runs: used only under the same stamp and
// for an unchanged face file, and anything else in the file is no answer.
#include "platform/sdl/font_answers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/sdl/font_lookup.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using tv::sdl::FontAnswers;
using tv::sdl::FontFace;

// The face file holds plain text, not a font: these tests need only a file whose size and time can
// be changed. file() names a path that does not exist until an answer is written there.
class FontAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture running at the same time
        // do not delete each other's folder.
        dir_ = fs::path(::testing::TempDir()) /
               ("tv_font_answers_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        face_ = dir_ / "face.ttc";
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before anything looks at its size or time.
        std::ofstream(face_) << "a face";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "fonts.json"; }
    // An index other than 0, so that one lost on the way to the file and back shows up.
    FontFace face() const { return FontFace{face_.string(), 2}; }

    fs::path dir_;
    fs::path face_;
};

TEST_F(FontAnswersTest, AnAnswerKeptUnderTheSameStampIsFoundByTheNextRun) {
    {
        FontAnswers kept(file(), "stamp 1");
        EXPECT_FALSE(kept.find("W04 zh-cn")) << "nothing kept yet";
        kept.remember("W04 zh-cn", face());
        kept.remember("emoji colour", std::nullopt);
    }
    FontAnswers next(file(), "stamp 1");
    auto text = next.find("W04 zh-cn");
    // find answers in two layers: the outer optional is empty when nothing is kept for the key,
    // the inner one when the kept answer is that no font was found.
    ASSERT_TRUE(text && *text);
    EXPECT_EQ((*text)->file, face_.string());
    EXPECT_EQ((*text)->index, 2);
    auto emoji = next.find("emoji colour");
    ASSERT_TRUE(emoji) << "that fontconfig found nothing is an answer too";
    EXPECT_FALSE(*emoji);
    EXPECT_FALSE(next.find("Other zh-cn"));
}

TEST_F(FontAnswersTest, AnotherStampOrAChangedFaceFileIsNoAnswer) {
    FontAnswers(file(), "stamp 1").remember("W04 zh-cn", face());
    EXPECT_FALSE(FontAnswers(file(), "stamp 2").find("W04 zh-cn")) << "fonts or their configuration changed";

    // The face file replaced: another size, then only another time.
    std::ofstream(face_) << "a longer face";
    // "a face" is 6 bytes and "a longer face" 13, so the size differs even if both writes get the
    // same time.
    EXPECT_FALSE(FontAnswers(file(), "stamp 1").find("W04 zh-cn"));
    // Kept again for the 13-byte file and checked to be found, so that the next refusal can come
    // only from the changed time.
    FontAnswers(file(), "stamp 1").remember("W04 zh-cn", face());
    ASSERT_TRUE(FontAnswers(file(), "stamp 1").find("W04 zh-cn"));
    // The second entry is the modification time. 1,000,000 seconds after the epoch falls in
    // January 1970, far from the time just recorded, and the size stays at 13.
    struct timespec times[2] = {{1'000'000, 0}, {1'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, face_.c_str(), times, 0), 0);
    EXPECT_FALSE(FontAnswers(file(), "stamp 1").find("W04 zh-cn"));
    fs::remove(face_);
    EXPECT_FALSE(FontAnswers(file(), "stamp 1").find("W04 zh-cn")) << "the face is gone";
}

TEST_F(FontAnswersTest, ADamagedFileIsNoAnswersAndIsWrittenAfresh) {
    // From no JSON at all to JSON of the wrong shape. The last three carry the matching stamp, so
    // they must be refused for their answers and not for the stamp.
    for (const char* text : {"", "{", "[1, 2]", "{\"stamp\": \"stamp 1\", \"answers\": 7}",
                             "{\"stamp\": \"stamp 1\", \"answers\": {\"W04 zh-cn\": {\"file\": 3, \"index\": 0}}}",
                             "{\"stamp\": \"stamp 1\", \"answers\": {\"W04 zh-cn\": \"a face\"}}"}) {
        std::ofstream(file(), std::ios::trunc) << text;
        FontAnswers kept(file(), "stamp 1");
        EXPECT_FALSE(kept.find("W04 zh-cn")) << text;
        kept.remember("W04 zh-cn", face());
        // The object that remembered the answer is still alive here, so remember itself must have
        // written the file; waiting for the destructor would fail.
        EXPECT_TRUE(FontAnswers(file(), "stamp 1").find("W04 zh-cn")) << text;
    }
}

TEST_F(FontAnswersTest, AnEmptyStampKeepsNothing) {
    FontAnswers(file(), "").remember("W04 zh-cn", face());
    EXPECT_FALSE(fs::exists(file()));
    // A good file is put in place first, so that the empty stamp alone is what makes the next find
    // give nothing.
    FontAnswers(file(), "stamp 1").remember("W04 zh-cn", face());
    EXPECT_FALSE(FontAnswers(file(), "").find("W04 zh-cn")) << "a redirected fontconfig reads no answers";
}

TEST_F(FontAnswersTest, TheStampFollowsFontconfigsFoldersAndItsRedirection) {
    const std::string before = tv::sdl::fontconfigStamp();
    ASSERT_FALSE(before.empty());
    // With nothing changed the stamp must repeat exactly, or no answer would outlive its run.
    EXPECT_EQ(tv::sdl::fontconfigStamp(), before);
    {
        // A user font folder appearing, as when a player installs a font.
        ScopedEnv data("XDG_DATA_HOME", dir_.string());
        // Taken after the variable is set, so the two stamps differ only by the new folder and not
        // by the environment.
        const std::string without = tv::sdl::fontconfigStamp();
        fs::create_directories(dir_ / "fonts");
        EXPECT_NE(tv::sdl::fontconfigStamp(), without);
    }
    {
        // A configuration file of the user's edited in place.
        ScopedEnv config("XDG_CONFIG_HOME", dir_.string());
        fs::create_directories(dir_ / "fontconfig" / "conf.d");
        std::ofstream(dir_ / "fontconfig" / "conf.d" / "10-mine.conf") << "<fontconfig/>";
        const std::string configured = tv::sdl::fontconfigStamp();
        // Rewriting a file leaves its folder's modification time alone, so the stamp has to look
        // at the file itself. The text grows from 13 to 25 bytes.
        std::ofstream(dir_ / "fontconfig" / "conf.d" / "10-mine.conf") << "<fontconfig></fontconfig>";
        EXPECT_NE(tv::sdl::fontconfigStamp(), configured);
    }
    ScopedEnv redirected("FONTCONFIG_FILE", "/nowhere/fonts.conf");
    EXPECT_EQ(tv::sdl::fontconfigStamp(), "");
}

// The lookup itself: a kept answer is given without asking fontconfig (the
// family is one no font has, and the face file is not a font), and a stale
// one is asked again and replaced by fontconfig's.
TEST_F(FontAnswersTest, TheLookupUsesAKeptAnswerAndReplacesAStaleOne) {
    // The key must be spelled as the lookup builds it, the family followed by " zh-cn", or the
    // kept answer would not be found.
    FontAnswers(file(), tv::sdl::fontconfigStamp()).remember("Kept Family zh-cn", face());
    tv::sdl::setFontAnswersFile(file());
    const FontFace kept = tv::sdl::resolveFont("Kept Family");
    EXPECT_EQ(kept.file, face_.string());
    EXPECT_EQ(kept.index, 2);

    FontAnswers(file(), tv::sdl::fontconfigStamp()).remember("Stale Family zh-cn", face());
    // The answer above was kept for another content and size of this file, which makes it stale.
    std::ofstream(face_) << "a replaced face";
    tv::sdl::setFontAnswersFile(file());
    const FontFace asked = tv::sdl::resolveFont("Stale Family");
    EXPECT_NE(asked.file, face_.string());
    auto replaced = FontAnswers(file(), tv::sdl::fontconfigStamp()).find("Stale Family zh-cn");
    ASSERT_TRUE(replaced && *replaced);
    EXPECT_EQ((*replaced)->file, asked.file);
    // The setting outlives the test, while TearDown removes the folder it points into, so it is
    // cleared here.
    tv::sdl::setFontAnswersFile(std::nullopt);
}

}  // namespace
