// The player's road as a script plays it: presses that wait for their button across scene
// loads, the scenes a run goes through as the dump lists them, and the shipped road from the
// first start through campaign 1's first level, its map and the armoury into the next level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/input_script.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "run_game.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = game_test::scratch_dir("road_test");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const fs::path& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // A headless run with `args` (on a store in memory unless they name one); the dump it ends
    // with (null when there is none).
    engine::Value play(const std::string& args, int status = 0) {
        const std::string dump = (dir / "dump.json").string();
        fs::remove(dump);
        const std::string store = args.find("--prefs") == std::string::npos ? "--prefs :memory: " : "";
        game_test::Run r = game_test::run_game("--headless " + store + args + " --dump '" + dump + "'");
        EXPECT_EQ(r.status, status) << r.output;
        output = r.output;
        std::string error;
        auto d = engine::parse_json(game_test::read_file(dump), error);
        return d ? *d : engine::Value{};
    }
    // The scenes the dump says the run started: name and the display frame before each.
    static std::vector<std::pair<std::string, int>> starts(const engine::Value& d) {
        std::vector<std::pair<std::string, int>> out;
        if (const engine::Value* s = d.member("scenes"))
            for (const auto& e : s->list) out.emplace_back(e.member("name")->text, int(e.member("display_frame")->number));
        return out;
    }
    static std::vector<std::string> scene_names(const engine::Value& d) {
        std::vector<std::string> out;
        for (const auto& s : starts(d)) out.push_back(s.first);
        return out;
    }
    static bool logged(const engine::Value& d, const std::string& line) {
        for (const auto& l : d.member("log")->list)
            if (l.text.find(line) != std::string::npos) return true;
        return false;
    }
    fs::path dir;
    std::string output;
};

// Three screens, each with a button that leads to the next.
TEST_F(RoadTest, PressesWaitForTheirButtonAcrossSceneLoads) {
    write("c/build.json", R"({"scenes": ["a", "b", "c"]})");
    auto screen = [](const std::string& button, int to) {
        return R"({"objects": [{"id": "nav", "components": [{"type": "TOINV"}]},
            {"id": "b", "name": ")" + button + R"(", "components": [{"type": "UIRect", "size": [100, 50]},
             {"type": "Button", "bindings": [{"target": {"ref": "nav"}, "class": "TOINV", "operation": "LoadScene", "argument": )" +
               std::to_string(to) + "}]}]}]}";
    };
    write("c/scenes/a.json", screen("Go", 1));
    write("c/scenes/b.json", screen("Next", 2));
    write("c/scenes/c.json", R"({"objects": [{"name": "End"}]})");
    const std::string content = " --content '" + (dir / "c").string() + "'";

    struct Case {
        const char* what;
        const char* events;
        int frames;                                        // display frames run
        std::vector<std::pair<std::string, int>> scenes;   // started, with the display frame before each
        std::vector<std::string> log;                      // lines the run must log
    };
    const Case cases[] = {
        // Next is pressed at frame 1, once b has loaded; the load event after it moves back too.
        {"a waited press", R"([{"frame": 0, "press": "Go"}, {"frame": 0, "press": "Next", "wait": 10},
            {"frame": 3, "load": "a"}])",
         6, {{"a", 0}, {"b", 1}, {"c", 2}, {"a", 5}}, {}},
        // An until waits the same way and presses nothing: b stays until the load.
        {"an until", R"([{"frame": 0, "press": "Go"}, {"frame": 0, "until": "Next", "wait": 10}, {"frame": 1, "load": "a"}])", 6,
         {{"a", 0}, {"b", 1}, {"a", 3}}, {}},
        // Without a wait the press goes to nothing there and is noted.
        {"an unwaited press", R"([{"frame": 0, "press": "Go"}, {"frame": 0, "press": "Next"}])", 5, {{"a", 0}, {"b", 1}},
         {"runner: frame 0: no button named Next"}},
        // A button that never comes: the wait ends, it is said, and the run ends as late.
        {"a wait given up", R"([{"frame": 1, "press": "Missing", "wait": 3}, {"frame": 2, "load": 2}])", 8,
         {{"a", 0}, {"c", 6}}, {"runner: frame 4: waited 3 frames for button Missing", "no button named Missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("s.json", std::string(R"({"frames": 5, "events": )") + c.events + "}");
        engine::Value d = play("--input '" + (dir / "s.json").string() + "'" + content);
        ASSERT_NE(d.member("scenes"), nullptr) << output;
        EXPECT_EQ(d.member("display_frames")->number, c.frames);
        EXPECT_EQ(starts(d), c.scenes);
        for (const std::string& l : c.log) EXPECT_TRUE(logged(d, l)) << l << "\n" << output;
        if (c.log.empty()) {
            EXPECT_TRUE(d.member("log")->list.empty()) << output;
        }
    }
}

// The scene a map's level panel starts: what its PLAY button loads.
std::string level_of_tile(const std::string& content, int campaign, int tile) {
    std::string error;
    auto map = engine::parse_json(game_test::read_file(content + "/scenes/map-" + std::to_string(campaign) + ".json"), error);
    if (!map) return error;
    const std::string button = "Level" + std::to_string(tile) + "PlayButton";
    for (const auto& o : map->member("objects")->list) {
        if (o.member("name")->text != button) continue;
        for (const auto& c : o.member("components")->list)
            if (c.member("type")->text == "Button") {
                const int index = int(c.member("bindings")->list.at(0).member("argument")->number);
                return engine::BuildList::read(content).names.at(size_t(index));
            }
    }
    return "no " + button;
}

// The balance text the level's exit wrote at the player's arrival (its HU1), "" without one.
std::string banked_balance(const engine::Value& dump) {
    for (const char* exit : {"EXIT_LVL", "ntc2_exit"})
        for (const auto& o : dump.member("objects")->list)
            for (const auto& c : o.member("components")->list)
                if (c.member("type")->text == exit) return c.member("fields")->member("HU1")->text;
    return "";
}

// content/input/road.json: a new player's first start, campaign 1's first level won with its
// coins picked up, the armoury, where the banked coins buy the next rifle and it is chosen, the
// map showing the second level open, and the second level started with that rifle, firing it.
TEST_F(RoadTest, FromTheFirstStartThroughTheFirstLevelAndTheArmouryIntoTheNext) {
    const std::string content = std::string(GAME_SOURCE_DIR) + "/content";
    const std::string road = content + "/input/road.json";
    const std::string first = level_of_tile(content, 1, 1), second = level_of_tile(content, 1, 2);

    EXPECT_EQ(first, "level-1-01");
    EXPECT_EQ(second, "level-1-02");
    // What the road buys and fires: the AKM, the rifle above the first-run AK47.
    struct Weapon {
        const char* owned;  // its ownership key
        int32_t id, spread, magazine, price;
    };
    const Weapon chosen = {"BG_AKM_2", 7, 7, 30, 12000};

    // The road stopped on the level-complete screen: the exit banked the coins taken.
    std::string error;
    auto script = engine::InputScript::read(road, error);
    ASSERT_TRUE(script) << error;
    int64_t leave = -1;
    for (const auto& e : script->events)
        if (e.kind == engine::InputEvent::Kind::Press && e.name == "CompleteArmouryButton") leave = e.frame;
    ASSERT_GT(leave, 0);
    engine::Value d = play("--input '" + road + "' --frames " + std::to_string(leave));
    ASSERT_NE(d.member("scene"), nullptr) << output;
    EXPECT_EQ(d.member("scene")->text, first);
    const engine::Value* coins = game_test::dumped_fields(d, "CoinCounter", "MONEYN");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(coins->member("MNN1")->number, 0);  // a coin was taken
    const std::string banked = banked_balance(d);
    ASSERT_FALSE(banked.empty()) << "the exit was not reached";
    EXPECT_EQ(std::stoi(banked), 2500 + int(coins->member("MNN1")->number));
    EXPECT_GE(std::stoi(banked), chosen.price) << first << " must bank enough for the rifle the road buys";

    // The whole road, on a store file.
    const std::string prefs = (dir / "prefs.sqlite").string();
    d = play("--prefs '" + prefs + "' --input '" + road + "'");
    ASSERT_NE(d.member("scenes"), nullptr) << output;
    EXPECT_EQ(scene_names(d), (std::vector<std::string>{"boot", "campaigns", "map-1", first, "armoury", "boot", "campaigns", "map-1", second}));
    // Every button the road pressed was there and pressable when pressed: the map's second
    // tile opened its level's panel.
    for (const auto& l : d.member("log")->list) EXPECT_EQ(l.text.find("runner:"), std::string::npos) << l.text;
    {
        auto store = engine::PreferenceStore::open(prefs);
        EXPECT_EQ(store->get_string("FRSTGM"), "1");
        EXPECT_EQ(store->get_int("1"), 1);  // the first level's progress key
        EXPECT_FALSE(store->has("2"));
        EXPECT_EQ(store->get_string("MONEY"), std::to_string(std::stoi(banked) - chosen.price));
        EXPECT_EQ(store->get_int(chosen.owned), 1);
        EXPECT_EQ(store->get_int("SETTED_WP_GUN"), chosen.id);
    }
    // The second level's soldier carries the chosen weapon and fires it.
    const engine::Value* weapon = game_test::dumped_fields(d, "Weapon", "WeaponScript");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->member("ID")->number, chosen.id);
    EXPECT_LT(weapon->member("AMMO")->number, chosen.magazine);
    const std::vector<int> shots = game_test::player_shot_spreads(d);
    EXPECT_FALSE(shots.empty());
    for (int spread : shots) EXPECT_EQ(spread, chosen.spread);
}

// The last level of the last campaign ends the war: arriving at its exit shows the ending, and
// a few seconds later its MENU leads back to the first screen. Played on a copy of the content
// whose last level starts the soldier, unhurt by enemy shots, a short run before that exit.
TEST_F(RoadTest, TheLastLevelEndsTheWarAndLeadsBackToTheMenu) {
    const fs::path content = fs::path(GAME_SOURCE_DIR) / "content";
    const std::string last = "level-6-20";
    fs::create_directories(dir / "c" / "scenes");
    for (const char* shared : {"pieces", "pictures", "sounds", "settings.json", "build.json"})
        fs::create_symlink(content / shared, dir / "c" / shared);
    for (const auto& e : fs::directory_iterator(content / "scenes"))
        if (e.path().stem() != last) fs::create_symlink(e.path(), dir / "c" / "scenes" / e.path().filename());
    std::string error;
    auto scene = engine::parse_json(game_test::read_file((content / "scenes" / (last + ".json")).string()), error);
    ASSERT_TRUE(scene) << error;
    engine::Value* kit = nullptr;
    const engine::Value* exit = nullptr;
    for (engine::Value& o : scene->map.front().second.list) {
        const engine::Value* id = o.member("id");
        if (id && id->text == "kit") kit = &o;
        if (id && id->text == "exit") exit = &o;
    }
    ASSERT_TRUE(kit && exit && exit->member("piece")->text == "exit-final");
    const std::vector<engine::Value>& at = exit->member("transform")->member("position")->list;
    engine::Value* soldier = nullptr;
    for (auto& [key, overrides] : kit->map)
        if (key == "overrides")
            for (auto& [inner, o] : overrides.map)
                if (inner == "soldier") soldier = &o;
    ASSERT_NE(soldier, nullptr);
    for (auto& [key, v] : soldier->map)
        if (key == "transform")
            v = engine::Value::of_map({{"position", engine::Value::of_list({engine::Value::of_number(at[0].number - 300),
                                                                           engine::Value::of_number(at[1].number + 80),
                                                                           engine::Value::of_number(0)})}});
    soldier->map.emplace_back("PlayerHealth", engine::Value::of_map({{"isEnemy", engine::Value::of_bool(false)}}));
    std::ofstream(dir / "c" / "scenes" / (last + ".json")) << engine::to_json(*scene, -1);

    // A store as the first run leaves it, and the ending's road. The ending shows once in a
    // store's life, so each run below starts from a copy of that store.
    const std::string content_arg = "--content '" + (dir / "c").string() + "'";
    play(content_arg + " --prefs '" + (dir / "first.sqlite").string() + "' --scene boot --frames 2");
    auto fresh_store = [&](const std::string& name) {
        fs::copy_file(dir / "first.sqlite", dir / name, fs::copy_options::overwrite_existing);
        return content_arg + " --prefs '" + (dir / name).string() + "'";
    };
    write("end.json", R"({"scene": ")" + last + R"(", "frames": 20, "events": [{"frame": 0, "stick": "MoveStick", "h": 5, "v": 0},
        {"frame": 1, "until": "EndingMenuButton", "wait": 900}, {"frame": 2, "press": "EndingMenuButton"}]})");
    const std::string script = " --input '" + (dir / "end.json").string() + "'";
    // Stopped once the ending's MENU is up: the ending is shown and the soldier is still there.
    engine::Value d = play(fresh_store("stopped.sqlite") + script + " --frames 2");
    ASSERT_NE(d.member("objects"), nullptr) << output;
    auto shown = [&](const std::string& name) {
        for (const auto& x : d.member("objects")->list)
            if (x.member("name")->text == name) return x.member("active_in_scene")->boolean;
        ADD_FAILURE() << "no " << name;
        return false;
    };
    for (const char* name : {"EndingPanel", "EndingTitle", "EndingMenuButton", "Soldier"}) EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("CompletePanel"));  // the ending, not the level complete
    // And on: the ending's MENU leads to the first screen.
    d = play(fresh_store("prefs.sqlite") + script);
    ASSERT_NE(d.member("scenes"), nullptr) << output;
    EXPECT_EQ(scene_names(d), (std::vector<std::string>{last, "boot"}));
    for (const auto& l : d.member("log")->list) EXPECT_EQ(l.text.find("runner:"), std::string::npos) << l.text;
    auto store = engine::PreferenceStore::open((dir / "prefs.sqlite").string());
    EXPECT_EQ(store->get_int("2uc20"), 1);
    EXPECT_EQ(store->get_int("end5"), 1);
    EXPECT_EQ(store->get_string("MONEY"), "2500");  // the ending banks nothing
}

}  // namespace
