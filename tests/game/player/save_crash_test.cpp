#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "game/player/DBUtils.h"
#include "game/player/Player.h"
#include "platform/engine/random.h"
#include "support/player_builder.h"
#include "support/test_tables.h"

namespace {

// A player whose every one of the seven saved values carries the tick number,
// so a store that mixes two ticks is seen at once.
std::shared_ptr<Player> stamped(int64_t tick) {
    int32_t small = static_cast<int32_t>(tick % 1'000'000);
    auto p = PlayerBuilder()
                 .item(12, small)
                 .hero(101)
                 .hero(1000 + small)
                 .effect(1, small)
                 .sign(1, "t" + std::to_string(tick))
                 .cleared(small)
                 .opened(1, small)
                 .shared();
    p->baseInfo.Gold = tick;
    return p;
}

// Checks that the loaded player is one tick throughout; returns the tick.
int64_t expectOneTick(const Player& p) {
    int64_t tick = p.baseInfo.Gold;
    int32_t small = static_cast<int32_t>(tick % 1'000'000);
    auto items = p.cityItemEffectMemory.GetAll();
    EXPECT_EQ(items.size(), 1u);
    if (!items.empty()) {
        EXPECT_EQ(items[0]->count, small);
    }
    std::shared_ptr<Hero> hero;
    EXPECT_TRUE(p.fightHeroMemory.Get(1000 + small, hero)) << tick;
    std::shared_ptr<HeroEffect> effect;
    EXPECT_TRUE(p.cityEffectMemory.Get(1, effect));
    if (effect) {
        EXPECT_EQ(effect->id, small);
    }
    std::shared_ptr<::Sign> sign;
    EXPECT_TRUE(p.signMemory.TryGet(1, sign));
    if (sign) {
        EXPECT_EQ(sign->time, "t" + std::to_string(tick));
    }
    std::shared_ptr<City> city;
    EXPECT_TRUE(p.cityMemory.Get(small, city));
    EXPECT_TRUE(p.fightMapCityMemory.IsMap(1, small));
    return tick;
}

// A child saves tick after tick into a file store and is killed with SIGKILL at
// a random moment; every time, the store must hold one whole tick.
TEST(SaveCrash, AKilledSaveLeavesOneWholeTick) {
    TestTables tables;
    tables.hero(101, 10, 5, 20);
    tables.item(12);
    tables.sign(1);
    auto dir = std::filesystem::temp_directory_path() / ("tolvane-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "prefs.db";
    tv::engine::seedRandom(1223);

    int64_t lastTick = 0;
    int rounds = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (rounds < 60 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                tv::engine::setPrefs(tv::engine::PrefsStore::openFile(file));
                for (int64_t tick = lastTick + 1;; ++tick)
                    DBUtils::cd(*stamped(tick));
            } catch (...) {
            }
            ::_exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(tv::engine::randomRange(2'000, 40'000)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;

        tv::engine::setPrefs(tv::engine::PrefsStore::openFile(file));
        int present = 0;
        for (std::string_view key : DBUtils::PlayerKeys)
            present += DBUtils::HasKey(key);
        if (present > 0) {  // none: killed before its first commit
            ASSERT_EQ(present, 7);
            int64_t tick = expectOneTick(*DBUtils::LoadPlayer());
            ASSERT_GE(tick, lastTick);
            lastTick = tick;
        }
        // The next child must not inherit an open connection to the file.
        tv::engine::setPrefs(tv::engine::PrefsStore::openInMemory());
    }
    EXPECT_GE(rounds, 20);
    EXPECT_GT(lastTick, 0) << "no round got as far as a save";
    std::filesystem::remove_all(dir);
}

}  // namespace
