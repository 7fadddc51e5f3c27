// The pieces a level is made of, placed in a small level of the test's own: either side's kit
// with an exit is won and records the level, the last exit shows the ending once and leads on
// to the menu, and the kit's settings route its buttons and set its time limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/json.h"
#include "engine/store/store.h"
#include "run_game.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class LevelPieces : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("level_pieces");
        fs::create_directories(dir / "scenes");
        fs::create_directory_symlink(fs::path(GAME_SOURCE_DIR) / "content" / "pieces", dir / "pieces");
        std::ofstream(dir / "build.json") << R"({"scenes": ["menu", "level"]})";
        std::ofstream(dir / "scenes" / "menu.json") << R"({"objects": [{"name": "Menu"}]})";
        seed();
    }
    // A store as a player's after the first run.
    void seed() {
        fs::remove(prefs());
        auto s = engine::PreferenceStore::open(prefs());
        s->set_string("MONEY", "2500");
        s->set_string("MONEY_NATO", "2500");
        s->set_int("SETTED_ARMOR", 3);
        s->set_int("SETTED_WP_GUN", 1);
        s->set_int("SETTED_NATO_GUN", 1);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string prefs() const { return (dir / "prefs.sqlite").string(); }

    // A level of a ground, the kit with `settings` and, when `exit` names one, that exit piece a
    // few steps to the right of the soldier.
    // `ground` is the y of the ground's centre and `kit_extra` further members of the kit's instance.
    void level(const std::string& kit, const std::string& settings, const std::string& exit = "", int level_id = 0,
               int ground = -300, const std::string& kit_extra = "") {
        std::string binds = R"("soldier": "kit/soldier", "coins": "kit/coins", "nato_coins": "kit/nato_coins",
            "done_panel": "kit/done_panel", "done_title": "kit/done_title", "done_map": "kit/done_map",
            "done_retry": "kit/done_retry", "done_next": "kit/done_next")";
        if (exit == "exit-final") binds += R"(, "canvas": "kit/canvas", "nav": "kit/nav")";
        std::string scene = R"({"objects": [
            {"name": "Ground", "transform": {"position": [0, )" + std::to_string(ground) + R"(, 0], "scale": [4000, 40, 1]},
             "components": [{"type": "BoxCollider2D"}]},
            {"id": "kit", "piece": ")" + kit + R"(", "settings": )" + settings + kit_extra + "}";
        if (!exit.empty())
            scene += R"(, {"id": "exit", "piece": ")" + exit + R"(", "transform": {"position": [400, -230, 0]},
                "settings": {"level": )" + std::to_string(level_id) + (exit == "exit-final" ? R"(, "delay": 1)" : "") +
                     R"(}, "bind": {)" + binds + "}}";
        std::ofstream(dir / "scenes" / "level.json") << scene + "]}";
    }

    // Plays the level headless with the given input events; the dump at the end.
    engine::Value play(int frames, const std::string& events) {
        std::ofstream(dir / "input.json") << R"({"seed": 1, "frames": )" + std::to_string(frames) + R"(, "events": [)" +
                                                 events + "]}";
        const std::string dump = (dir / "dump.json").string();
        fs::remove(dump);
        game_test::Run r = game_test::run_game("--headless --content '" + dir.string() + "' --scene level --prefs '" + prefs() +
                                               "' --input '" + (dir / "input.json").string() + "' --dump '" + dump + "'");
        EXPECT_EQ(r.status, 0) << r.output;
        std::string error;
        auto d = engine::parse_json(game_test::read_file(dump), error);
        EXPECT_TRUE(d) << error << r.output;
        return d ? *d : engine::Value{};
    }

    static const engine::Value* object(const engine::Value& d, const std::string& name) {
        if (const engine::Value* objects = d.member("objects"))
            for (const engine::Value& o : objects->list)
                if (o.member("name")->text == name) return &o;
        return nullptr;
    }
    static bool shown(const engine::Value& d, const std::string& name) {
        const engine::Value* o = object(d, name);
        return o && o->member("active_in_scene")->boolean;
    }
    static const engine::Value* component(const engine::Value& d, const std::string& name, const std::string& type) {
        const engine::Value* o = object(d, name);
        if (!o) return nullptr;
        for (const engine::Value& c : o->member("components")->list)
            if (c.member("type")->text == type) return c.member("fields");
        return nullptr;
    }
    // The build index a scene button loads, -1 when it loads none.
    static int loads(const engine::Value& d, const std::string& button) {
        const engine::Value* b = component(d, button, "Button");
        if (!b) return -1;
        for (const engine::Value& binding : b->member("bindings")->list)
            if (binding.member("operation")->text == "LoadScene") return int(binding.member("argument")->number);
        return -1;
    }

    fs::path dir;
    static constexpr const char* kWalkRight = R"({"frame": 0, "stick": "MoveStick", "h": 5, "v": 0})";
};

TEST_F(LevelPieces, EitherSidesKitIsWonAtEachExitAndItsButtonsGoWhereTheLevelSays) {
    struct Case {
        const char* kit;
        const char* exit;
        int level;
        const char* key;
        const char* hud_gun;  // the side's gun display in the HUD
    };
    for (const Case& c : std::vector<Case>{{"kit-ussr", "exit-lvl", 3, "3", "WP_GUN_INI_B1"},
                                           {"kit-nato", "exit-ntc2", 201, "3nt1", "NATO_GUN_INI_B"},
                                           {"kit-ussr", "exit-ntc2", 2005, "2uc5", "WP_GUN_INI_B1"}}) {
        SCOPED_TRACE(std::string(c.kit) + " " + c.exit);
        level(c.kit, R"({"menu": 0, "map": 4, "armoury": 5, "next": 6, "timed": false})", c.exit, c.level);
        engine::Value d = play(240, kWalkRight);
        EXPECT_EQ(object(d, "Soldier"), nullptr);
        EXPECT_TRUE(shown(d, "CompletePanel"));
        EXPECT_TRUE(shown(d, "CompleteNextButton"));
        EXPECT_FALSE(shown(d, "DeathPanel"));
        EXPECT_EQ(loads(d, "CompleteNextButton"), 6);
        EXPECT_EQ(loads(d, "CompleteMenuButton"), 4);  // the map
        EXPECT_EQ(loads(d, "CompleteArmouryButton"), 5);
        EXPECT_EQ(loads(d, "BackButton"), 0);
        EXPECT_NE(component(d, "HudGun", c.hud_gun), nullptr);
        auto s = engine::PreferenceStore::open(prefs());
        EXPECT_EQ(s->get_int(c.key), 1);
        EXPECT_EQ(s->get_string("MONEY"), "2500");  // nothing picked up, banked unchanged
        s.reset();
        seed();
    }
}

TEST_F(LevelPieces, TheLastExitShowsTheEndingOnceAndItsButtonLeadsToTheMenu) {
    level("kit-ussr", R"({"timed": false})", "exit-final", 2020);
    // The first arrival: the ending, and a second later the way on; the soldier stays.
    engine::Value d = play(400, kWalkRight);
    EXPECT_TRUE(shown(d, "EndingPanel"));
    EXPECT_TRUE(shown(d, "EndingMenuButton"));
    EXPECT_NE(object(d, "Soldier"), nullptr);
    EXPECT_FALSE(shown(d, "CompletePanel"));
    EXPECT_EQ(loads(d, "EndingMenuButton"), 0);
    {
        auto s = engine::PreferenceStore::open(prefs());
        EXPECT_EQ(s->get_int("end5"), 1);
        EXPECT_EQ(s->get_int("2uc20"), 1);
    }
    // Once the ending has been seen, the exit is a level's exit; before that its button leads on.
    d = play(240, kWalkRight);
    EXPECT_FALSE(shown(d, "EndingPanel"));
    EXPECT_TRUE(shown(d, "CompletePanel"));
    EXPECT_EQ(object(d, "Soldier"), nullptr);

    seed();
    d = play(400, std::string(kWalkRight) + R"(, {"frame": 1, "until": "EndingMenuButton", "wait": 600},
        {"frame": 2, "press": "EndingMenuButton"}, {"frame": 3, "until": "Menu", "wait": 60})");
    EXPECT_EQ(d.member("scene")->text, "menu");
}

TEST_F(LevelPieces, TheTimeLimitAndTheDeathScreensButtonsAreSettingsOfTheKit) {
    // Standing still: with a time limit of a second the soldier falls, without one it stays.
    level("kit-nato", R"({"time": 1, "menu": 2, "armoury": 5})");
    engine::Value d = play(180, "");
    EXPECT_EQ(object(d, "Soldier"), nullptr);
    EXPECT_TRUE(shown(d, "DeathPanel"));
    EXPECT_TRUE(shown(d, "DeathArmouryButton"));
    EXPECT_EQ(loads(d, "DeathArmouryButton"), 5);
    EXPECT_EQ(loads(d, "DeathMenuButton"), 2);
    EXPECT_FALSE(component(d, "DeathNextButton", "Button")->member("interactable")->boolean);

    level("kit-ussr", R"({"time": 1, "timed": false})");
    d = play(180, "");
    EXPECT_NE(object(d, "Soldier"), nullptr);
    EXPECT_FALSE(shown(d, "TimeLimit"));
    EXPECT_FALSE(shown(d, "TimeLeft"));
    EXPECT_FALSE(shown(d, "DeathPanel"));
}

TEST_F(LevelPieces, TheShadowStaysAtTheSoldiersFeetWhereverHeStartsAndRuns) {
    struct Case {
        const char* kit;
        int ground;       // the ground's centre; its top is 20 higher
        const char* start;  // the soldier's start, 31 above the ground's top
    };
    for (const Case& c : std::vector<Case>{{"kit-ussr", -300, ""},
                                           {"kit-nato", 100, "[-200, 151, 0]"},
                                           {"kit-ussr", -900, "[300, -849, 0]"}}) {
        SCOPED_TRACE(std::string(c.kit) + " ground " + std::to_string(c.ground));
        const std::string start =
            *c.start ? std::string(R"(, "overrides": {"soldier": {"transform": {"position": )") + c.start + "}}}" : "";
        level(c.kit, R"({"timed": false})", "", 0, c.ground, start);
        engine::Value d = play(90, kWalkRight);
        const engine::Value* soldier = object(d, "Soldier");
        const engine::Value* shadow = object(d, "Shadow");
        ASSERT_TRUE(soldier && shadow);
        const auto& feet = soldier->member("position")->list;
        const auto& mark = shadow->member("position")->list;
        EXPECT_NEAR(feet[1].number, c.ground + 51, 2);  // standing on the ground
        EXPECT_FLOAT_EQ(mark[0].number, feet[0].number);
        EXPECT_NEAR(mark[1].number, feet[1].number - 32, 0.01);
    }
}

}  // namespace
