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
