/*
 * Takes the windowed game from its command line to its exit status. play checks and reads the
 * arguments, settles the store file and the seed, lets start_session build the engine and load the
 * first scene, then hands the world to run_window and waits for the store to be written.
 * start_session keeps a fixed order: copy the store, load the scene, commit. The replay command
 * for a recording is put together before the window opens, since the window prints it at the end.
 */
#include "app/frontend/session.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "app/frontend/command_line.h"
#include "app/frontend/window.h"
#include "engine/scene/files.h"
#include "engine/scene/input_script.h"
#include "engine/app/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace frontend {

namespace {

// Mixes a steady clock with the wall clock; the remainder keeps the seed below kSeedLimit.
uint64_t fresh_seed() {
    auto t = std::chrono::steady_clock::now().time_since_epoch().count() ^
             std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(t) % engine::kSeedLimit;
}

// True only when the number takes up the whole text: "12" gives 12, while "12a", " 12" and the
// empty text fail. On "12a" out has still been set to 12, so it counts only after true.
template <class T>
bool parse_number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

int bad(const std::string& msg) {
    std::fprintf(stderr, "game: %s\n%s", msg.c_str(), usage().c_str());
    return 2;
}

}  // namespace

std::string usage() {
    return "usage: game [--scene NAME|INDEX] [--seed N] [--prefs FILE|:memory:] [--content DIR]\n"
           "            [--fullscreen] [--geometry WIDTHxHEIGHT] [--mute] [--record FILE]\n"
           "       game --headless [--scene NAME|INDEX] [--frames N] [--dt SECONDS] [--seed N]\n"
           "                       [--prefs FILE|:memory:] [--input FILE] [--dump FILE] [--content DIR]\n"
           "                       [--screenshot FILE.png] [--pictures DIR] [--geometry WIDTHxHEIGHT]\n"
           "       game --validate FILE...\n"
           "In the window: WASD the move stick, IJKL the facing stick, arrow keys and Space as keys,\n"
           "the mouse or fingers on the sticks and buttons, F11 fullscreen, Escape quits.\n";
}

std::unique_ptr<engine::Engine> start_session(const SessionOptions& o, std::string& error) {
    std::unique_ptr<engine::Engine> eng;
    try {
        eng = std::make_unique<engine::Engine>(
            engine::Engine::Options{o.content_dir, o.prefs == ":memory:" ? "" : o.prefs, o.seed});
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    if (!eng->store_notice().empty()) std::fprintf(stderr, "%s\n", eng->store_notice().c_str());
    eng->world().log().set_echo([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    // The store as the session finds it, before the first scene's creations write to it: what
    // a replay of a recording must start from.
    if (!o.store_copy.empty() && !eng->store().save_copy(o.store_copy, error)) {
        error = "cannot keep the store's start beside the recording: " + error;
        return nullptr;
    }
    int index = -1;
    std::string why;
    // A scene that is wholly a number is a build index, anything else a name: "2" loads by index,
    // "2b" by name.
    bool loaded = parse_number(o.scene, index) ? eng->scenes().load_now(index, &why) : eng->scenes().load_now(o.scene, &why);
    if (!loaded) {
        error = "cannot start scene " + o.scene + ": " + why;
        return nullptr;
    }
    eng->store().commit();
    return eng;
}

int play(std::vector<std::string> args, const std::string& default_content_dir) {
    bool help = false;
    std::string error = check_options(args, Mode::Window, help);
    if (!error.empty()) return bad(error);
    if (help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    // Takes the window's own options out of args, so that the loop below sees only name and value
    // pairs.
    auto window = take_window_options(args, error);
    if (!window) return bad(error);
    SessionOptions s;
    s.content_dir = default_content_dir;
    std::optional<uint64_t> seed;
    std::optional<std::string> prefs;
    bool own_content = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string& v = args[++i];  // check_options saw every value
        if (a == "--scene") {
            s.scene = v;
        } else if (a == "--seed") {
            uint64_t n;
            if (!parse_seed(v, n, error)) return bad(error);
            seed = n;
        } else if (a == "--prefs") {
            prefs = v;
        } else if (a == "--content") {
            s.content_dir = v;
            own_content = true;
        } else {
            return bad("unknown option " + a);
        }
    }
    auto store = resolve_prefs(prefs, Mode::Window, error);
    if (!store) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        // A store the player named is a bad argument; failing to settle the default one is a
        // failure to start.
        return prefs ? 2 : 1;
    }
    s.prefs = *store;
    // A recording that cannot be written is found out now, not after the session is played.
    if (!window->record_path.empty() && !engine::check_writable(window->record_path, error)) {
        std::fprintf(stderr, "game: --record: %s\n", error.c_str());
        return 1;
    }
    // Each session plays out differently unless a seed is asked for; a recording keeps it.
    s.seed = seed ? *seed : fresh_seed();
    // For a recording run.json the copy is run.json.start.sqlite. A store in memory gets none, and
    // its replay command then carries no --prefs.
    if (!window->record_path.empty() && s.prefs != ":memory:") s.store_copy = window->record_path + ".start.sqlite";

    auto eng = start_session(s, error);
    if (!eng) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }
    window->seed = s.seed;
    window->scene = s.scene;
    // The content folder is named only when --content gave it; otherwise the replay uses the
    // game's own.
    window->replay = replay_command(window->record_path, s.store_copy, own_content ? s.content_dir : "");
    int status = run_window(eng->world(), *window);
    // The wait comes first, so that an error in the last commit is seen below; it turns even a
    // good window status into 1.
    eng->store().commit_and_wait();
    if (!eng->store().last_error().empty()) {
        std::fprintf(stderr, "game: the store could not be written: %s\n", eng->store().last_error().c_str());
        return 1;
    }
    return status;
}

std::string replay_command(const std::string& recording, const std::string& store_copy, const std::string& content_dir) {
    if (recording.empty()) return "";
    std::string cmd;
    std::string prefs;
    if (!store_copy.empty()) {
        // The replay plays on a copy, so the start it needs stays as it was for the next one.
        std::string copy = recording + ".replay.sqlite";
        cmd = "cp " + shell_word(store_copy) + " " + shell_word(copy) + " && ";
        prefs = " --prefs " + shell_word(copy);
    }
    cmd += "game --headless --input " + shell_word(recording) + prefs;
    if (!content_dir.empty()) cmd += " --content " + shell_word(content_dir);
    return cmd;
}

}  // namespace frontend
