#pragma once
#include <iosfwd>

#include "app/options.h"

namespace tv::app {

// Applies the settings of the flags (seed, date, resources, store, platform
// id, verification failure, the virtual clock when headless) and runs the
// game: a window until it is closed, the automation console for --script, the
// gallery for --gallery, and for --headless alone the start-up only (exit 1
// when it failed). Returns the process's exit code.
int runGame(const Options& options, std::istream& in, std::ostream& out, std::ostream& err);

// The settings of the flags alone (seed, date, resources, the store, the ad
// and verification stand-ins), for a host that runs the game itself (the web
// page). Throws on a store that cannot be opened.
void applyOptions(const Options& options);

}  // namespace tv::app
