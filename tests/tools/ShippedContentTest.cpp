// The shipped tables: they load through the game's loader, the checker has
// nothing to say about them (with the level maps and, once it exists, the UI
// package), and they hold what the game's screens and pictures are built for.
#include <algorithm>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/data/CommonUtil.h"
#include "game/data/DataChecker.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Monster.h"
#include "platform/engine/resources.h"
#include "tools/checkdata/CheckInputs.h"
#include "tools/checkdata/Progression.h"

namespace {

class ShippedContent : public testing::Test {
protected:
    void SetUp() override {
        previous_ = tv::engine::resourceRoot();
        tv::engine::setResourceRoot(std::filesystem::path(TV_SOURCE_DIR) / "resources");
        inputs_ = tv::checkdata::readCheckInputs(tv::engine::resourceRoot());
        problems_ = DataChecker::LoadAndCheck(inputs_.options);
        auto timing = tv::checkdata::CheckRecipeTiming();
        problems_.insert(problems_.end(), timing.begin(), timing.end());
    }
    void TearDown() override { tv::engine::setResourceRoot(previous_); }

    std::filesystem::path previous_;
    tv::checkdata::CheckInputs inputs_;
    std::vector<DataProblem> problems_;
};

// A level's monster counts in the order of the text: "5,1,0" gives 5, 1 and 0. The tests read
// index 1 as the elites and index 2 as the bosses, so they need at least three parts.
std::vector<int32_t> counts(const TolvaneCityLv& l) {
    std::vector<int32_t> c;
    for (const auto& p : CommonUtil::Split2(l.eventCount))
        c.push_back(std::stoi(p));
    return c;
}

}  // namespace

TEST_F(ShippedContent, PassesTheCheckerWithoutWarnings) {
    std::vector<std::string> lines;
    for (const auto& p : inputs_.problems)
        lines.push_back(p.ToString());
    for (const auto& p : problems_)
        lines.push_back(p.ToString());
    EXPECT_THAT(lines, testing::IsEmpty());
    // With no markers read, an empty list of problems would say little about the level maps.
    EXPECT_FALSE(inputs_.options.markers.empty()) << "the level-map markers were not read";
}

TEST_F(ShippedContent, FitsTheBoardTheMapsAndTheIcons) {
    EXPECT_EQ(TolvaneCityLvUtils::Dict.at(1).size(), 71u);
    EXPECT_EQ(TolvaneCityLvUtils::Dict.at(2).size(), 92u);
    EXPECT_EQ(TolvaneCityLvUtils::Dict.at(3).size(), 126u);
    std::set<int32_t> monsters, events, maps;
    for (const auto& [id, m] : TolvaneMonsterUtils::Dict)
        monsters.insert(id);
    for (const auto& [id, e] : TolvaneEventlistUtils::Dict)
        events.insert(id);
    std::set<int32_t> all24, all32, all10;
    for (int i = 200; i <= 223; ++i)
        all24.insert(i);
    for (int i = 1; i <= 32; ++i)
        all32.insert(i);
    for (int i = 0; i <= 9; ++i)
        all10.insert(i);
    EXPECT_EQ(monsters, all24) << "monsters 200 to 223, each with its cell icon";
    EXPECT_EQ(events, all32) << "events 1 to 32, each with its cell icon";

    std::set<int32_t> elites, bosses;
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
        for (const TolvaneCityLv* l : levels) {
            maps.insert(l->mapNum);
            auto c = counts(*l);
            if (c[1] > 0) elites.insert(l->id);
            if (c[2] > 0) bosses.insert(l->id);
        }
    EXPECT_EQ(maps, all10) << "every board picture is used";
    // Each picture belongs to one city, so a board's name says where the hero is.
    std::map<int32_t, std::set<int32_t>> citiesOfPicture;
    for (const auto& [cityId, levels] : TolvaneCityLvUtils::Dict)
        for (const TolvaneCityLv* l : levels)
            citiesOfPicture[l->mapNum].insert(cityId);
    for (const auto& [picture, cities] : citiesOfPicture)
        EXPECT_EQ(cities.size(), 1u) << "board picture " << picture << " is shown in more than one city";
    EXPECT_GE(bosses.size(), 9u) << "bosses at milestones and on every city's last level";
    EXPECT_GE(elites.size(), 50u);
    for (int32_t city = 1; city <= 3; ++city) {
        const TolvaneCityLv* last = nullptr;
        TolvaneCityLvUtils::getCityLv(city, int32_t(TolvaneCityLvUtils::Dict.at(city).size()), last);
        EXPECT_GT(counts(*last)[2], 0) << "city " << city << " ends with a boss";
    }
}

// Monsters grow stronger level by level within each city, and each city starts
// above where the one before it ended: the same monster is never weaker further on.
// A city's last level may instead scale its lord by the boss rank; that lord is
// then the strongest boss of its city. Side nooks (dead ends off the main path)
// may scale their elites by rank too, off the curve.
TEST_F(ShippedContent, MonsterModifiersRiseAlongEachCityAndFromCityToCity) {
    auto total = [](const Monster& m) {
        return m.Attribute.Get(AttributeType::ATK_add) + m.Attribute.Get(AttributeType::DEF_add) +
               m.Attribute.Get(AttributeType::HP_add);
    };
    int32_t rankScaledLords = 0;
    auto flat = [](const std::string& text) {
        auto parts = CommonUtil::Split2(text);
        EXPECT_EQ(parts.size(), 2u) << text;
        EXPECT_EQ(parts[0], "1") << text;
        return std::stoi(parts[1]);
    };
    double previousCityEnd = 0;
    for (int32_t city = 1; city <= 3; ++city) {
        std::map<int32_t, const TolvaneCityLv*> byNum;
        for (const TolvaneCityLv* l : TolvaneCityLvUtils::Dict.at(city))
            byNum[l->num] = l;
        int lastAtk = -1, lastDef = -1, lastHp = -1;
        double strongestBoss = 0;
        for (const auto& [num, l] : byNum) {
            if (l->atk.rfind("1,", 0) != 0 && num != byNum.rbegin()->first) {
                // A nook's cells: an elite and events, no ordinary monster and no boss.
                const auto c = counts(*l);
                EXPECT_TRUE(c[0] == 0 && c[1] >= 1 && c[2] == 0)
                    << "city " << city << " level " << num << " (" << l->eventCount
                    << "): only the lord and the side nooks are rank-scaled";
                EXPECT_EQ(l->def, l->atk);
                EXPECT_EQ(l->hp, l->atk);
                continue;
            }
            if (l->atk.rfind("1,", 0) != 0) {
                EXPECT_EQ(l->def, l->atk);
                EXPECT_EQ(l->hp, l->atk);
                for (const std::string& id : CommonUtil::Split2(l->boss_group))
                    EXPECT_GT(total(Monster(std::stoi(id), Monster::Boss, l)), strongestBoss) << "city " << city;
                ++rankScaledLords;
                continue;
            }
            if (counts(*l)[2] > 0)
                for (const std::string& id : CommonUtil::Split2(l->boss_group))
                    strongestBoss = std::max(strongestBoss, total(Monster(std::stoi(id), Monster::Boss, l)));
            const int atk = flat(l->atk), def = flat(l->def), hp = flat(l->hp);
            EXPECT_GE(atk, lastAtk) << "city " << city << " level " << num;
            EXPECT_GE(def, lastDef) << "city " << city << " level " << num;
            EXPECT_GE(hp, lastHp) << "city " << city << " level " << num;
            lastAtk = atk, lastDef = def, lastHp = hp;
        }
        EXPECT_GT(lastHp, flat(byNum.begin()->second->hp)) << "city " << city << " does not get harder";

        // The weakest ordinary monster of the first level (attack + defence + hit points) against the end
        // of the city before's curve: its strongest boss on the curve. A rank-scaled lord is its own row
        // times the boss rank, a peak above the curve, so the next city need not start near it.
        auto strength = [](const TolvaneCityLv* l, const std::string& group, int32_t rank) {
            double weakest = 1e18;
            for (const std::string& id : CommonUtil::Split2(group)) {
                Monster m(std::stoi(id), rank, l);
                weakest = std::min(weakest, m.Attribute.Get(AttributeType::ATK_add) +
                                                m.Attribute.Get(AttributeType::DEF_add) +
                                                m.Attribute.Get(AttributeType::HP_add));
            }
            return weakest;
        };
        const TolvaneCityLv* first = byNum.begin()->second;
        EXPECT_GT(strength(first, first->monster_group, 1), previousCityEnd * 0.5)
            << "city " << city << " starts far below the end of the city before";
        EXPECT_GT(strongestBoss, 0) << "city " << city << " has no boss on its curve";
        previousCityEnd = strongestBoss;
    }
    EXPECT_GE(rankScaledLords, 1) << "no boss feels its rank";
}

// A boss called up by an event is never a surprise: the option that fights
// one says so in its label, and no other option does.
TEST_F(ShippedContent, EventsMixFightsFindsAndLeaving) {
    const std::string risky = "（凶险）";
    for (const auto& [id, event] : TolvaneEventlistUtils::Dict) {
        const std::vector<const TolvaneEvent*>* options = nullptr;
        ASSERT_TRUE(TolvaneEventUtils::GetEvent(id, options));
        EXPECT_GE(options->size(), 3u) << event->eventName;
        EXPECT_LE(options->size(), 3u) << event->eventName;
        std::set<char> kinds;
        for (const TolvaneEvent* o : *options) {
            kinds.insert(o->eventOpt[0]);
            const bool boss = o->eventOpt == "1|3";
            EXPECT_EQ(o->info.find(risky) != std::string::npos, boss) << event->eventName << ": " << o->info;
        }
        EXPECT_GE(kinds.size(), 2u) << event->eventName << " offers one kind of choice only";
    }
}

TEST_F(ShippedContent, EveryWearableIsMadeInTheHotpotInTiers) {
    std::map<int32_t, int> made, kinds;
    for (const auto& [id, r] : TolvaneRongLianHuoGuoUtils::Dict)
        made[r->itemId]++;
    for (const auto& [id, item] : TolvaneItemUtils::Dict) {
        if (item->type > 3) continue;
        kinds[item->type]++;
        EXPECT_TRUE(made.contains(id)) << item->name << " has no recipe";
    }
    // two lines of six tiers per slot, and the seventh tier made after the end
    EXPECT_EQ(kinds, (std::map<int32_t, int>{{1, 13}, {2, 13}, {3, 13}}));
}

TEST_F(ShippedContent, IdleResourcesAndSignInPayOut) {
    EXPECT_FALSE(TolvaneResourceUtils::Dict.empty());
    int64_t signTotal = 0;
    for (const auto& [day, sign] : TolvaneSignUtils::Dict)
        signTotal += std::stoll(sign->item);
    EXPECT_EQ(TolvaneSignUtils::Dict.size(), 15u);
    EXPECT_GT(signTotal, 0);
    EXPECT_GE(TolvanePlayernameUtils::Dict.size(), 20u);
}

// Every city's lord can be beaten in at least two ways with what the hotpot can
// make by the end of that city.
TEST_F(ShippedContent, EveryLordHasTwoAnswers) {
    auto audit = tv::checkdata::AuditLords();
    std::vector<std::string> lines;
    for (const auto& p : audit.problems)
        lines.push_back(p.ToString());
    EXPECT_THAT(lines, testing::IsEmpty()) << testing::PrintToString(audit.lines);
    EXPECT_EQ(audit.lines.size(), 3u);
}
