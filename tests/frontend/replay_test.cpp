// A session played in the window with the mouse, a finger and the keyboard, recorded, and
// replayed by the headless runner: both end in the same state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/frontend/painter.h"
#include "app/frontend/recorder.h"
#include "app/frontend/session.h"
#include "app/frontend/window.h"
#include "app/runner.h"
#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/pictures.h"
#include "engine/scene/dump.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "support.h"

namespace {

using engine::Vec2;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override { app::register_game_classes(); }

    void start(const std::string& scene) {
        frontend::SessionOptions s;
        s.content_dir = std::string(GAME_SOURCE_DIR) + "/content";
        s.prefs = ":memory:";
        s.scene = scene;
        s.seed = 11;
        std::string error;
        eng = frontend::start_session(s, error);
        ASSERT_TRUE(eng) << error;
        frontend::WindowOptions o;
        o.mute = true;
        o.record_path = dir.file("session.json");
        o.seed = s.seed;
        o.scene = scene;
        window = std::make_unique<frontend::GameWindow>(eng->world(), o);
    }

    void push(SDL_Event e) {
        e.button.windowID = SDL_GetWindowID(window->sdl_window());
        SDL_PushEvent(&e);
    }
    // The window is 1280 x 720: canvas units are pixels from its centre, y up.
    void mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        int x = static_cast<int>(std::lround(640 + at.x)), y = static_cast<int>(std::lround(360 - at.y));
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void finger(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = (640 + at.x) / 1280.0f;
        e.tfinger.y = (360 - at.y) / 720.0f;
        e.tfinger.windowID = SDL_GetWindowID(window->sdl_window());
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.windowID = SDL_GetWindowID(window->sdl_window());
        SDL_PushEvent(&e);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(window->step());
    }

    Vec2 centre_of(const std::string& name) {
        auto o = eng->world().find_by_name(name);
        EXPECT_TRUE(o.valid()) << "no " << name << " in " << eng->scenes().active_scene_name();
        if (!o.valid()) return {};
        Vec2 c, size;
        o->get_component<engine::UIRect>()->screen_rect(c, size);
        return c;
    }

    frontend_test::ScratchDir dir;
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<frontend::GameWindow> window;
};

TEST_F(ReplayTest, ARecordedSessionReplaysHeadlessToTheSameState) {
    start("boot");
    steps(5);
    // Into campaign 1's first level by the menus' buttons, as a player clicks them (once the
    // screen's loading overlay, which takes the clicks, is down).
    for (const char* name : {"PlayButton", "Campaign1Button", "Tile11", "Level1PlayButton"}) {
        for (int i = 0; i < 10 && !eng->world().find_by_name(name).valid(); ++i) steps(1);
        for (int i = 0; i < 600; ++i) {
            auto overlay = eng->world().find_by_name("LoadingBackdrop");
            if (!overlay.valid() || !overlay->active_in_hierarchy()) break;
            steps(1);
        }
        Vec2 at = centre_of(name);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        steps(2);
    }
    for (int i = 0; i < 10 && !eng->world().find_by_name("MoveStick").valid(); ++i) steps(1);
    ASSERT_TRUE(eng->world().find_by_name("Soldier").valid()) << eng->scenes().active_scene_name();
    const float start_x = eng->world().find_by_name("Soldier")->transform().position().x;

    // Run right with the mouse on the move stick, jump, let go; aim with a finger.
    Vec2 move = centre_of("MoveStick");
    Vec2 aim = centre_of("AimStick");
    mouse(SDL_MOUSEBUTTONDOWN, move);
    mouse(SDL_MOUSEMOTION, move + Vec2{70, 0});
    finger(SDL_FINGERDOWN, aim);
    finger(SDL_FINGERMOTION, aim + Vec2{-40, 30});
    steps(20);
    mouse(SDL_MOUSEMOTION, move + Vec2{30, 95});
    steps(10);
    mouse(SDL_MOUSEBUTTONUP, move + Vec2{30, 95});
    finger(SDL_FINGERUP, aim + Vec2{-40, 30});
    steps(10);
    // And back left on the keyboard.
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_RIGHT, true);
    steps(15);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_RIGHT, false);
    steps(10);
    ASSERT_TRUE(window->finish());

    const engine::InputScript& rec = window->recorder()->script();
    EXPECT_EQ(rec.frames, static_cast<int64_t>(rec.frame_times.size()));
    int sticks = 0, presses = 0, keys = 0;
    for (const auto& e : rec.events) {
        sticks += e.kind == engine::InputEvent::Kind::Stick;
        presses += e.kind == engine::InputEvent::Kind::Press;
        keys += e.kind == engine::InputEvent::Kind::Key;
    }
    EXPECT_EQ(presses, 4);
    EXPECT_GE(sticks, 6);
    EXPECT_EQ(keys, 2);
    // The session did something worth replaying. (On a slow machine the window's frames are
    // long, so the sandbox's enemies may have shot the soldier by now: that state must replay
    // too.)
    if (auto soldier = eng->world().find_by_name("Soldier"); soldier.valid())
        EXPECT_NE(soldier->transform().position().x, start_x);
    else
        EXPECT_GT(eng->world().game_time(), 0.5);
    const std::string here = engine::to_json(engine::dump_world(eng->world(), &eng->scenes()), 2) + "\n";

    const std::string replay = dir.file("replay.json");
    const std::string cmd = std::string("\"") + GAME_EXE + "\" --headless --prefs :memory: --input \"" +
                            dir.file("session.json") + "\" --dump \"" + replay + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(read_file(replay), here);
}

TEST_F(ReplayTest, TheSessionStartsLikeTheRunner) {
    frontend::SessionOptions s;
    s.content_dir = std::string(GAME_SOURCE_DIR) + "/content";
    s.prefs = ":memory:";
    s.scene = "no-such-scene";
    std::string error;
    EXPECT_FALSE(frontend::start_session(s, error));
    EXPECT_NE(error.find("no-such-scene"), std::string::npos) << error;

    s.scene = "1";
    auto e = frontend::start_session(s, error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->scenes().active_scene_index(), 1);
    // The window draws pictures from the content, and the runner sizes them from the same files.
    EXPECT_EQ(engine::Pictures::global().root(), s.content_dir + "/pictures");
}

// A recording says how to replay it as it was played: over a copy of the store as the session
// found it (before the first scene wrote to it), so the replay can be run again and again.
TEST_F(ReplayTest, TheReplayCommandStartsFromTheStoreTheSessionFound) {
    struct Case {
        std::string recording, store_copy, content;
        std::string command;
    };
    const Case cases[] = {
        {"rec.json", "", "", "game --headless --input rec.json"},
        {"my rec.json", "my rec.json.start.sqlite", "",
         "cp 'my rec.json.start.sqlite' 'my rec.json.replay.sqlite' && game --headless --input 'my rec.json' --prefs 'my rec.json.replay.sqlite'"},
        {"/tmp/r.json", "", "/opt/it's", "game --headless --input /tmp/r.json --content '/opt/it'\\''s'"},
    };
    for (const Case& c : cases) EXPECT_EQ(frontend::replay_command(c.recording, c.store_copy, c.content), c.command);

    const std::string prefs = dir.file("prefs.sqlite");
    engine::PreferenceStore::open(prefs)->set_int("CHER", 4);
    frontend::SessionOptions s;
    s.content_dir = std::string(GAME_SOURCE_DIR) + "/content";
    s.prefs = prefs;
    s.store_copy = dir.file("rec.json.start.sqlite");
    std::string error;
    {
        auto e = frontend::start_session(s, error);
        ASSERT_TRUE(e) << error;
        EXPECT_TRUE(e->store().has("FRSTGM"));  // the boot scene's first run wrote its defaults
    }
    auto start = engine::PreferenceStore::open(s.store_copy);
    EXPECT_EQ(start->get_int("CHER"), 4);
    EXPECT_FALSE(start->has("FRSTGM"));
}

}  // namespace
