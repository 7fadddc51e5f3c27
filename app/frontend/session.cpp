#include "app/frontend/session.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "app/frontend/window.h"
#include "engine/app/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace frontend {

namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Input scripts hold seeds up to 2^53, what a JSON number carries exactly.
constexpr uint64_t kSeedLimit = uint64_t(1) << 53;

uint64_t fresh_seed() {
    auto t = std::chrono::steady_clock::now().time_since_epoch().count() ^
             std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(t) % kSeedLimit;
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
           "                       [--screenshot FILE.png] [--geometry WIDTHxHEIGHT]\n"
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
    int index = -1;
    std::string why;
    bool loaded = parse_number(o.scene, index) ? eng->scenes().load_now(index, &why) : eng->scenes().load_now(o.scene, &why);
    if (!loaded) {
        error = "cannot start scene " + o.scene + ": " + why;
        return nullptr;
    }
    eng->store().commit();
    return eng;
}

int play(std::vector<std::string> args, const std::string& default_content_dir) {
    std::string error;
    auto window = take_window_options(args, error);
    if (!window) return bad(error);
    SessionOptions s;
    s.content_dir = default_content_dir;
    s.prefs = engine::default_prefs_path();
    std::optional<uint64_t> seed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s", usage().c_str());
            return 0;
        }
        if (i + 1 >= args.size()) return bad(a.rfind("--", 0) == 0 ? "missing value after " + a : "unknown argument " + a);
        const std::string& v = args[++i];
        if (a == "--scene") {
            s.scene = v;
        } else if (a == "--seed") {
            uint64_t n;
            if (!parse_number(v, n) || n >= kSeedLimit) return bad("--seed takes a whole number below 2^53, not \"" + v + "\"");
            seed = n;
        } else if (a == "--prefs") {
            s.prefs = v;
        } else if (a == "--content") {
            s.content_dir = v;
        } else {
            return bad("unknown option " + a);
        }
    }
    // Each session plays out differently unless a seed is asked for; a recording keeps it.
    s.seed = seed ? *seed : fresh_seed();

    auto eng = start_session(s, error);
    if (!eng) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 1;
    }
    window->seed = s.seed;
    window->scene = s.scene;
    int status = run_window(eng->world(), *window);
    eng->store().commit();
    if (!eng->store().last_error().empty()) {
        std::fprintf(stderr, "game: the store could not be written: %s\n", eng->store().last_error().c_str());
        return 1;
    }
    return status;
}

}  // namespace frontend
