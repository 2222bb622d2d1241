#include <malloc.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_game.h"

int main(int argc, char** argv) {
    // A standard error nobody reads any more (a launcher's pipe gone) must not
    // kill the game before it saves: the log's writes then fail quietly.
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit reached while saving is a refused write the game
    // tells the player about and retries, not a reason to die unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    // Screen-sized pixel buffers (a background, a picture being rasterised)
    // come and go with the screens. Left to itself glibc raises its threshold
    // for mapping a block of its own once the first such buffer is freed, and
    // then keeps the next ones in the heap, where a freed buffer between live
    // blocks stays resident for the rest of the run; held at its initial
    // 128 KiB, every large buffer goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    tv::app::Options options;
    try {
        options = tv::app::parseOptions(args);
    } catch (const tv::app::UsageError& e) {
        std::cerr << "tolvane: " << e.what() << '\n' << tv::app::usageText();
        return 2;
    }
    if (options.help) {
        std::cout << tv::app::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << tv::app::versionText();
        return 0;
    }
    return tv::app::runGame(options, std::cin, std::cout, std::cerr);
}
