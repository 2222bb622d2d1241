// The adventure board on the shipped tables and package: building a level
// (SetInfo: the map picture, eight cells, the exits and the status texts), and
// drawing one frame of the board with eight cells in the software renderer at
// the design size (headless; the renderer's queued drawing is flushed so its
// work is counted). Warm: nothing changed since the last frame. After a tap:
// the message line gets a new long text and the level is built again, so
// every text of the board is laid out and rasterised anew, as after a fight
// or a move.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "game/adventure/LevelGeneration.h"
#include "game/data/TolvaneTables.h"
#include "game/player/Player.h"
#include "game/state/GameNetwork.h"
#include "game/ui/CityFightPanel.h"
#include "game/ui/PopupPanelManager.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/gui/button.h"
#include "platform/gui/package.h"
#include "platform/gui/root.h"
#include "platform/sdl/sdl_host.h"

namespace {

struct Board {
    tv::engine::AppLoop loop;
    std::unique_ptr<tv::sdl::SdlHost> host;
    CityFightPanel* board = nullptr;

    explicit Board(bool withHost) {
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        tv::engine::setResourceRoot(std::filesystem::path(TV_SOURCE_DIR) / "resources");
        tv::engine::seedRandom(1);
        // The board logs every level it builds; the log's output is not what is measured.
        tv::engine::setLogSink([](std::string_view) {});
        tv::gui::Root::inst().setDefaultFont("W04");
        LoadStaticTables();

        auto player = std::make_shared<Player>("1", 0, "守火人");
        player->baseInfo.heroId = 101;
        player->baseInfo.Gold = 123456789;
        player->fightHeroMemory.Add(std::make_shared<Hero>(std::vector<std::string>{"101", "101"}, *player));
        GameNetwork::Player = player;
        const TolvaneCity* city = nullptr;
        TolvaneCityUtils::getCity(1, city);
        LevelGeneration::CreateCity(*player, 1);
        // Eight cells on level 1: its own, then its monsters again.
        CityFightMemory::CellList cells = player->cityFightMemory.Get(1);
        for (size_t i = 0; cells.size() < 8; ++i)
            if (cells[i]->monster) cells.push_back(cells[i]);
        player->cityFightMemory.Add(1, cells);

        const std::vector<const TolvaneCityLv*>* levels = nullptr;
        TolvaneCityLvUtils::getCityLvList(1, levels);
        board = PopupPanelManager::Open<CityFightPanel>({city, static_cast<int32_t>(levels->size())});
        if (withHost) {
            host = std::make_unique<tv::sdl::SdlHost>(loop, tv::sdl::HostOptions{.headless = true});
            host->step(0);
            host->draw();
        }
    }
    ~Board() {
        host.reset();
        PopupPanelManager::Reset();
        tv::gui::Root::reset();
        tv::gui::Package::removeAllPackages();
        GameNetwork::Player.reset();
        tv::engine::setLogSink({});
    }
    void frame() {
        host->step(16'667);
        host->draw();
        SDL_RenderFlush(host->renderer());
    }
};

void BM_BoardSetInfo(benchmark::State& state) {
    Board b(false);
    for (auto _ : state) {
        b.board->SetInfo();
        benchmark::DoNotOptimize(b.board->currCount);
    }
    int visible = 0;
    for (auto* slot : b.board->mCom)
        visible += slot->visible();
    state.counters["cells"] = visible;
}

void BM_BoardFrame(benchmark::State& state) {
    Board b(true);
    for (auto _ : state)
        b.frame();
}

void BM_BoardFrameAfterTap(benchmark::State& state) {
    Board b(true);
    int64_t n = 0;
    for (auto _ : state) {
        b.board->SetMessage("被【幽暗森林的狼人首领】打败，您可以在[color=#33cc00]熔炼火锅[/color]熔炼装备，战胜幽暗森林的狼人首领可以随机获得道具:【木棍+" +
                            std::to_string(++n % 100) + "】【石块+2】特殊道具:【火种+1】");
        GameNetwork::Player->baseInfo.Gold += 1;
        b.board->SetInfo();
        b.frame();
    }
}

}  // namespace

BENCHMARK(BM_BoardSetInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameAfterTap)->Unit(benchmark::kMillisecond);

