// `game` without --headless: the game as a player starts it, in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace frontend {

struct SessionOptions {
    std::string content_dir;
    std::string prefs;          // a file, or ":memory:"
    std::string scene = "0";    // a build index or a scene name
    uint64_t seed = 0;
    // Where to keep a copy of the store as the session finds it ("" for none): a recorded
    // session replays from it.
    std::string store_copy;
};

// The engine over the content and the store with the first scene loaded and what its
// creations wrote committed: the same start as the headless runner's, so that a recorded
// session replays there exactly. Nullptr with the reason in `error`.
std::unique_ptr<engine::Engine> start_session(const SessionOptions& options, std::string& error);

// The command line of the window (the arguments after the program name); returns the exit
// status: 0 done, 1 the game could not start, 2 bad arguments.
int play(std::vector<std::string> args, const std::string& default_content_dir);

// What `game --help` prints.
std::string usage();

// The command that replays a recording as it was played: over a copy of the store it started
// from (when it had one in a file) and the same content folder ("" for the game's own).
std::string replay_command(const std::string& recording, const std::string& store_copy, const std::string& content_dir);

}  // namespace frontend
