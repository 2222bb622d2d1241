#pragma once
#include <iosfwd>
#include <memory>
#include <string>

#include "app/console.h"
#include "platform/engine/app_loop.h"
#include "platform/engine/clock.h"
#include "platform/sdl/sdl_host.h"

namespace tv::monkey {

// The settings a run fixes once for the whole process: the game's random
// generator, today's date, one in-memory store that outlives every restart, and
// the virtual clock. Returns the clock.
engine::VirtualClock& SetUpProcess(uint64_t seed, const std::string& date);

// One start of the real game, headless, as `tolvane --headless` starts it: the
// start-up scene, the player verification, the game scene, on the process's
// clock and store. Ending it quits the game as closing the window would (it
// saves), then forgets every screen, table and listener, as a new process
// would start without them.
class GameSession {
public:
    GameSession(engine::VirtualClock& clock, std::ostream& out, std::ostream& err);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    app::Console& console() { return *console_; }
    sdl::SdlHost& host() { return *host_; }
    engine::AppLoop& loop() { return *loop_; }
    // Runs one console line (the README's grammar); throws app::ConsoleError.
    void run(const std::string& line);

private:
    std::unique_ptr<engine::AppLoop> loop_;
    std::unique_ptr<sdl::SdlHost> host_;
    std::unique_ptr<app::Console> console_;
};

}  // namespace tv::monkey
