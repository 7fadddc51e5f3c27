// The game executable: the headless runner and the scene-file checker.
#include <cstdio>
#include <string>
#include <vector>

#include "app/runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::register_game_classes();
    if (!args.empty() && args[0] == "--validate") return app::run_validate({args.begin() + 1, args.end()});
    for (const std::string& a : args)
        if (a == "--headless") return app::run_headless(args);
    std::fprintf(stderr,
                 "usage: game --headless [--scene NAME|INDEX] [--frames N] [--dt SECONDS] [--seed N]\n"
                 "                       [--prefs FILE|:memory:] [--input FILE] [--dump FILE] [--content DIR]\n"
                 "       game --validate FILE...\n");
    return 2;
}
