// The headless runner: runs scenes without a window for a given number of frames, driven by
// an input script, and writes the final state; and the scene-file checker.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace app {

// `game --headless [options]`; the arguments after the program name. Returns the exit status:
// 0 done, 1 the run could not start (a refused scene, no store, no content), 2 bad arguments.
// `at_end`, when given, sees the world after the last frame (the screenshot); when it returns
// false the status is 1. `picture`, when given, takes the input script's pictures, each with its
// name, at the frame the script asks; one that returns false makes the status 1 after the run.
int run_headless(const std::vector<std::string>& args, const std::function<bool(engine::World&)>& at_end = {},
                 const std::function<bool(engine::World&, const std::string&)>& picture = {});

// `game --validate FILE...`: checks scene files, prints each refusal; 1 when any is refused.
int run_validate(const std::vector<std::string>& files);

// The source tree's content/ folder.
std::string default_content_dir();

// Every class of the engine and of the game folders, registered once for the executable.
void register_game_classes();

}  // namespace app
