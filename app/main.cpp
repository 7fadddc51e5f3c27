// The game executable: the game in a window, the headless runner and the scene-file checker.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/frontend/command_line.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/session.h"
#include "app/runner.h"

namespace {

// The headless runner, drawing its last frame when --screenshot asks for it.
int headless(std::vector<std::string> args) {
    // Options are checked before anything runs: bad ones end with status 2 and the usage on
    // stderr, while --help prints the same text to stdout and ends with 0.
    bool help = false;
    std::string error = frontend::check_options(args, frontend::Mode::Headless, help);
    if (!error.empty()) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), frontend::usage().c_str());
        return 2;
    }
    if (help) {
        std::printf("%s", frontend::usage().c_str());
        return 0;
    }
    std::optional<frontend::ScreenshotOptions> shot;
    // The screenshot options have to leave args here, because run_headless parses what remains and
    // refuses them as unknown.
    if (!frontend::take_screenshot_options(args, shot, error)) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), frontend::usage().c_str());
        return 2;
    }
    if (!shot) return app::run_headless(args);
    // Both callbacks below share this. It captures shot and error by reference, which holds
    // because run_headless returns before they go out of scope.
    auto save = [&](engine::World& world, const std::string& path, const char* what) {
        if (!frontend::save_screenshot(world, path, shot->width, shot->height, &error)) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            return false;
        }
        std::printf("%s: %s\n", what, path.c_str());
        return true;
    };
    // A callback left empty is skipped by run_headless, so a final screenshot and the script's
    // pictures can be asked for separately.
    std::function<bool(engine::World&)> at_end;
    if (!shot->path.empty()) at_end = [&](engine::World& world) { return save(world, shot->path, "screenshot"); };
    std::function<bool(engine::World&, const std::string&)> picture;
    if (!shot->pictures_dir.empty())
        picture = [&](engine::World& world, const std::string& name) {
            return save(world, shot->pictures_dir + "/" + name + ".png", "picture");
        };
    return app::run_headless(args, at_end, picture);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::register_game_classes();
    // Only the first argument can select the checker; everything after it is taken as a scene
    // file.
    if (!args.empty() && args[0] == "--validate") return app::run_validate({args.begin() + 1, args.end()});
    // --headless counts at any position and stays in args, where the runner's parser skips it.
    for (const std::string& a : args)
        if (a == "--headless") return headless(args);
    return frontend::play(args, app::default_content_dir());
}
