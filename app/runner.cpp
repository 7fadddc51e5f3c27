/*
 * Runs a scene without a window for a set number of display frames and checks scene files. A
 * headless run merges the command line with an optional input script, builds the engine, loads the
 * first scene, then alternates between applying the script's due events and advancing the world.
 * Events are applied before the advance of the same turn, so the game frames it runs already see
 * them. An event may hold the script back until its button can be pressed, and the run grows by
 * the frames spent waiting. Store, dump and screenshot follow the last frame, in that order.
 */
#include "app/runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/frontend/command_line.h"
#include "app/frontend/session.h"
#include "engine/scene/input_script.h"
#include "engine/app/engine.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/scene/dump.h"
#include "engine/scene/files.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// An empty optional means the option was not given, which lets run_headless fall back to the
// script's value and then to a default.
struct Options {
    std::optional<std::string> scene;
    std::optional<int64_t> frames;
    std::optional<float> dt;
    std::optional<uint64_t> seed;
    std::optional<std::string> prefs;
    std::optional<std::string> input;
    std::optional<std::string> dump;
    std::string content = default_content_dir();
};

// The whole text has to be the number: "12" passes, while "", "12x" and a value too large for T
// fail. After "12x" out still holds 12, so callers go by the result alone.
template <class T>
bool parse_number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Nullopt with a message on stderr for arguments that make no sense.
std::optional<Options> parse_options(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](const std::string& msg) -> std::optional<Options> {
        std::fprintf(stderr, "game: %s\n%s", msg.c_str(), frontend::usage().c_str());
        return std::nullopt;
    };
    bool help = false;
    std::string bad = frontend::check_options(args, frontend::Mode::Headless, help);
    if (!bad.empty()) return fail(bad);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless" || a == "--help" || a == "-h") continue;
        const std::string& v = args[++i];  // check_options saw every value
        if (a == "--scene") {
            o.scene = v;
        } else if (a == "--frames") {
            int64_t n;
            // The parse is tested first, so n is not read while unset. Zero is allowed and runs no
            // frames.
            if (!parse_number(v, n) || n < 0) return fail("--frames takes a whole number of frames, not \"" + v + "\"");
            o.frames = n;
        } else if (a == "--dt") {
            float d;
            // The range is written as a negated test so that "nan", which from_chars accepts, is
            // refused too: its comparisons are all false.
            if (!parse_number(v, d) || !(d >= 0.0f && d <= 10.0f)) return fail("--dt takes seconds from 0 to 10, not \"" + v + "\"");
            o.dt = d;
        } else if (a == "--seed") {
            uint64_t seed;
            std::string error;
            if (!frontend::parse_seed(v, seed, error)) return fail(error);
            o.seed = seed;
        } else if (a == "--prefs") {
            o.prefs = v;
        } else if (a == "--input") {
            o.input = v;
        } else if (a == "--dump") {
            o.dump = v;
        } else if (a == "--content") {
            o.content = v;
        } else {
            return fail("unknown option " + a);  // --screenshot and --geometry are taken before
        }
    }
    return o;
}

engine::Key key_of(const std::string& name) {
    static const std::map<std::string, engine::Key> keys = {
        {"Left", engine::Key::Left}, {"Right", engine::Key::Right}, {"Up", engine::Key::Up},
        {"Down", engine::Key::Down}, {"Space", engine::Key::Space}, {"Escape", engine::Key::Escape}};
    return keys.at(name);  // the script's reader admits only these names
}

// The button a press or a release goes to: the first live object of that name that carries one.
engine::Ref<engine::Button> button_named(engine::World& world, const std::string& name) {
    // An object with the right name but no button does not end the search, so a label sharing the
    // name is passed over.
    for (engine::GameObject* o : world.objects())
        if (o->name() == name)
            if (auto b = o->get_component<engine::Button>(); b.valid()) return b;
    return {};
}

// Whether a waiting press or release can go ahead: its button is there, shown and pressable.
bool ready(engine::World& world, const engine::InputEvent& e) {
    // This lookup picks the same button as press_or_release, so the button waited for is the one
    // then pressed.
    auto b = button_named(world, e.name);
    return b.valid() && b->interactable && b->active_and_enabled();
}

// A press or a release goes to the first live object of that name that carries a button.
void press_or_release(engine::World& world, const engine::InputEvent& e) {
    for (engine::GameObject* o : world.objects()) {
        if (o->name() != e.name) continue;
        auto b = o->get_component<engine::Button>();
        if (!b.valid()) continue;
        // This only logs; the press or release below is still delivered to the button.
        if (!b->interactable || !b->active_and_enabled())
            world.log().write("runner: frame " + std::to_string(e.frame) + ": button " + e.name + " cannot be pressed now");
        if (e.kind == engine::InputEvent::Kind::Press)
            b->press();
        else
            b->release();
        // Stopping at the first match leaves later buttons of the same name alone, and the message
        // below is reached only when none was found.
        return;
    }
    world.log().write("runner: frame " + std::to_string(e.frame) + ": no button named " + e.name);
}

}  // namespace

std::string default_content_dir() {
#ifdef GAME_SOURCE_DIR
    return std::string(GAME_SOURCE_DIR) + "/content";
#else
    // This file lies in app/ of the source tree.
    return (fs::path(__FILE__).parent_path().parent_path() / "content").string();
#endif
}

int run_headless(const std::vector<std::string>& args, const std::function<bool(engine::World&)>& at_end,
                 const std::function<bool(engine::World&, const std::string&)>& picture) {
    // Bad arguments, an unreadable script and refused preferences give status 2; failures from
    // building the engine onwards give 1.
    auto opts = parse_options(args);
    if (!opts) return 2;

    engine::InputScript script;
    if (opts->input) {
        std::string error;
        auto s = engine::InputScript::read(*opts->input, error);
        if (!s) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*s);
    }
    // The command line wins over the script.
    const uint64_t seed = opts->seed ? *opts->seed : script.seed.value_or(0);
    const float dt = opts->dt ? *opts->dt : script.dt.value_or(engine::World::kFixedStep);
    // The first source present wins: --frames, the script's own count, one frame per recorded
    // frame time, then 60. A script with 90 frame times and no count runs 90 frames.
    const int64_t frames = opts->frames ? *opts->frames
                           : script.frames ? *script.frames
                           : !script.frame_times.empty() ? static_cast<int64_t>(script.frame_times.size())
                                                          : 60;
    const std::string scene = opts->scene ? *opts->scene : script.scene.value_or("0");

    std::string why;
    auto prefs = frontend::resolve_prefs(opts->prefs, frontend::Mode::Headless, why);
    if (!prefs) {
        std::fprintf(stderr, "game: %s\n", why.c_str());
        return 2;
    }
    std::unique_ptr<engine::Engine> eng;
    try {
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{opts->content, *prefs == ":memory:" ? "" : *prefs, seed});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game: %s\n", e.what());
        return 1;
    }
    if (!eng->store_notice().empty()) std::fprintf(stderr, "%s\n", eng->store_notice().c_str());
    engine::World& world = eng->world();
    engine::SceneManager& scenes = eng->scenes();
    engine::PreferenceStore& store = eng->store();
    // Set before the first load, so log lines written during it are echoed as well. They go to
    // stderr, apart from the summary on stdout.
    world.log().set_echo([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });

    int index = -1;
    std::string error;
    // Text that is wholly an integer is loaded as an index and anything else as a name, so "2" is
    // an index but "2x" is a name.
    bool loaded = parse_number(scene, index) ? scenes.load_now(index, &error) : scenes.load_now(scene, &error);
    if (!loaded) {
        std::fprintf(stderr, "game: cannot start scene %s: %s\n", scene.c_str(), error.c_str());
        return 1;
    }
    // What the first creations wrote is kept even if the first frame never ends.
    store.commit();

    size_t next = 0;
    int64_t ran = 0;
    int64_t waited = 0;  // frames the script has waited for buttons; every later event moves back by them
    int64_t waiting = 0; // of those, the frames the next event has waited so far
    bool pictures_ok = true;
    // The bound is read again each turn: with 60 frames asked for and 3 spent waiting, the loop
    // makes 63 turns. A quit request ends it sooner.
    for (int64_t f = 0; f < frames + waited && !world.quit_requested(); ++f) {
        // Takes every event now due, so several can share a frame. With waited at 3, an event
        // written for frame 10 goes at f = 13. The scan stops at the first event not yet due, so
        // events must be in frame order.
        for (; next < script.events.size() && script.events[next].frame + waited <= f; ++next) {
            const engine::InputEvent& e = script.events[next];
            if ((e.wait > 0 || e.kind == engine::InputEvent::Kind::Until) && !ready(world, e)) {
                // The break leaves next on this event, holding back those behind it while the
                // world still advances. With frame 10, a wait of 2 and a button that never gets
                // ready, f = 10 and f = 11 are spent waiting; at f = 12 the message is logged and
                // the event goes ahead anyway.
                if (waiting < e.wait) {
                    ++waiting;
                    ++waited;
                    break;
                }
                world.log().write("runner: frame " + std::to_string(f) + ": waited " + std::to_string(e.wait) +
                                  " frames for button " + e.name);
            }
            // The next event starts with its full wait, while waited keeps the total shift.
            waiting = 0;
            switch (e.kind) {
                case engine::InputEvent::Kind::Stick: eng->input().set_stick(e.name, e.h, e.v); break;
                case engine::InputEvent::Kind::Key: eng->input().set_key(key_of(e.name), e.held); break;
                case engine::InputEvent::Kind::Press:
                case engine::InputEvent::Kind::Release: press_or_release(world, e); break;
                case engine::InputEvent::Kind::Picture:
                    // The picture is taken before the old result is looked at, so one failure does
                    // not skip later pictures.
                    if (picture) pictures_ok = picture(world, e.name) && pictures_ok;
                    break;
                // The waiting above was this event's whole work.
                case engine::InputEvent::Kind::Until: break;
                case engine::InputEvent::Kind::Load:
                    if (int i = -1; parse_number(e.name, i))
                        scenes.load(i);
                    else
                        scenes.load(e.name);
                    break;
            }
        }
        // A display frame's time, as the window had it: it runs the game frames it covers.
        float t = static_cast<size_t>(f) < script.frame_times.size() && !opts->dt ? script.frame_times[static_cast<size_t>(f)] : dt;
        // The recorded time applies while f is within the list and --dt is absent; beyond it dt
        // takes over. Waiting turns use up entries too, since f counts them. Display frames and
        // game frames need not match, hence the two counts in the summary.
        world.advance(t);
        ++ran;
    }
    // The error is read only after waiting for the final write. A store failure returns here,
    // before any dump or final screenshot.
    store.commit_and_wait();
    if (!store.last_error().empty()) {
        std::fprintf(stderr, "game: the store could not be written: %s\n", store.last_error().c_str());
        return 1;
    }

    if (opts->dump) {
        engine::Value dump = engine::dump_world(world, &scenes);
        std::string why;
        if (!engine::write_file(*opts->dump, engine::to_json(dump, 2) + "\n", why)) {
            std::fprintf(stderr, "game: cannot write the dump: %s\n", why.c_str());
            return 1;
        }
    }
    // The dump is already written by now, so a failed screenshot does not cost the caller that
    // file.
    if (at_end && !at_end(world)) return 1;
    if (!pictures_ok) return 1;
    std::printf("ran %lld frames; scene %s; %llu game frames%s\n", static_cast<long long>(ran),
                scenes.active_scene_name().c_str(), static_cast<unsigned long long>(world.frame_count()),
                world.quit_requested() ? "; quit" : "");
    return 0;
}

int run_validate(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::fprintf(stderr, "game: --validate needs scene files\n%s", frontend::usage().c_str());
        return 2;
    }
    // A refused file does not stop the check; the remaining ones are still read and reported.
    int refused = 0;
    for (const std::string& f : files) {
        std::string error;
        if (engine::SceneFile::read(f, error)) {
            std::printf("%s: ok\n", f.c_str());
        } else {
            std::printf("%s\n", error.c_str());
            ++refused;
        }
    }
    return refused ? 1 : 0;
}

}  // namespace app
