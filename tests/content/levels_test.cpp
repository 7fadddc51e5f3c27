// The campaign levels as shipped: they are what the level generator writes, each exit records
// the key its campaign's map and gates read, the buttons lead where a player expects, every
// crate of the game stands in one level, and every level is won by a soldier who cannot be hurt,
// runs right firing ahead, jumps every two seconds and steps back now and then.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/keys.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;

const fs::path kContent = fs::path(GAME_SOURCE_DIR) / "content";

std::string level_scene(int campaign, int tile) {
    return "level-" + std::to_string(campaign) + "-" + (tile < 10 ? "0" : "") + std::to_string(tile);
}

fs::path scratch(const std::string& what) {
    fs::path dir = fs::temp_directory_path() / ("levels_" + std::to_string(::getpid()) + "_" + what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

Value parse(const fs::path& file) {
    std::string error;
    auto v = engine::parse_json(game_test::read_file(file.string()), error);
    EXPECT_TRUE(v) << file << ": " << error;
    return v ? *v : Value{};
}

Value* member(Value& v, const std::string& name) {
    for (auto& [k, m] : v.map)
        if (k == name) return &m;
    return nullptr;
}
Value& member_or_add(Value& v, const std::string& name) {
    if (Value* m = member(v, name)) return *m;
    v.map.emplace_back(name, Value::of_map({}));
    return v.map.back().second;
}

// The placed pieces of a level: instance id -> the instance.
std::map<std::string, const Value*> instances(const Value& scene) {
    std::map<std::string, const Value*> out;
    if (const Value* objects = scene.member("objects"))
        for (const Value& o : objects->list)
            if (o.member("piece")) out[o.member("id")->text] = &o;
    return out;
}
int setting(const Value& instance, const std::string& name) {
    const Value* s = instance.member("settings");
    const Value* v = s ? s->member(name) : nullptr;
    return v ? static_cast<int>(v->number) : -1;
}

// The keys a level's win writes that its campaign needs: its own progress key, and on the last
// level of campaign 1 the key the campaign menu lights campaign 2 on; on the last of all, the
// ending marker.
std::vector<std::string> keys_of_win(const common::keys::Campaign& c, int tile) {
    if (c.number == 1 && tile == c.map_tiles) return {"25", "24"};
    std::vector<std::string> keys{std::string(*common::keys::progress_key(c.number, tile))};
    if (c.number == 6 && tile == c.map_tiles) keys.push_back("end5");
    return keys;
}

TEST(Levels, ShippedLevelsAndBuildListAreWhatTheGeneratorWrites) {
    const fs::path dir = scratch("generated");
    fs::create_directories(dir / "scenes");
    fs::copy_file(kContent / "build.json", dir / "build.json");
    game_test::Run r = game_test::run_program(LEVELGEN_EXE, "'" + dir.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game_test::read_file((dir / "build.json").string()), game_test::read_file((kContent / "build.json").string()))
        << "build.json lists other levels than the generator writes: run scripts/generate";
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(dir / "scenes")) {
        const std::string name = e.path().filename().string();
        written.insert(name);
        EXPECT_EQ(game_test::read_file(e.path().string()), game_test::read_file((kContent / "scenes" / name).string()))
            << name << " differs from what tools/levelgen writes: run scripts/generate";
    }
    EXPECT_EQ(written.size(), 139u);
    for (const auto& e : fs::directory_iterator(kContent / "scenes")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("level-", 0) == 0) {
            EXPECT_TRUE(written.count(name)) << name << " ships but is not generated";
        }
    }
    // The levels follow the other scenes, in campaign and tile order.
    const engine::BuildList build = engine::BuildList::read(kContent.string());
    int at = build.index_of(level_scene(1, 1));
    ASSERT_GT(at, 0);
    for (int i = 0; i < at; ++i) EXPECT_NE(build.names[static_cast<size_t>(i)].rfind("level-", 0), 0u);
    for (const auto& c : common::keys::kCampaigns)
        for (int t = 1; t <= c.map_tiles; ++t) EXPECT_EQ(build.index_of(level_scene(c.number, t)), at++);
    EXPECT_EQ(at, build.size());
    fs::remove_all(dir);
}

// A build list without a scene the levels lead to is named, and nothing is written.
TEST(Levels, GeneratorRefusesABuildListWithoutTheScenesTheLevelsLeadTo) {
    const fs::path dir = scratch("refused");
    fs::create_directories(dir / "scenes");
    const std::string list = R"({"scenes": ["boot", "campaigns", "map-1", "map-2", "map-3", "map-4", "map-5", "map-6"]})";
    std::ofstream(dir / "build.json") << list;
    game_test::Run r = game_test::run_program(LEVELGEN_EXE, "'" + dir.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("build.json does not list \"armoury\""), std::string::npos) << r.output;
    EXPECT_EQ(game_test::read_file((dir / "build.json").string()), list);
    EXPECT_TRUE(fs::is_empty(dir / "scenes"));
    fs::remove_all(dir);
}

// Each exit writes the key that opens the next tile of its map, the last one the key the map and
// the gate into the next campaign read as the campaign won; the kit's buttons lead to this
// campaign's map, the armoury, the main menu and the next level (after a campaign, the next
// campaign's map); the kit is of the campaign's side.
TEST(Levels, ExitsRecordTheCampaignKeysAndButtonsLeadOn) {
    const engine::BuildList build = engine::BuildList::read(kContent.string());
    for (const auto& c : common::keys::kCampaigns) {
        for (int t = 1; t <= c.map_tiles; ++t) {
            const std::string name = level_scene(c.number, t);
            SCOPED_TRACE(name);
            const Value scene = parse(kContent / "scenes" / (name + ".json"));
            auto placed = instances(scene);
            ASSERT_TRUE(placed.count("exit") && placed.count("kit"));
            const Value& exit = *placed["exit"];
            const std::string piece = exit.member("piece")->text;
            const bool last_of_all = c.number == 6 && t == c.map_tiles;
            if (last_of_all) {
                EXPECT_EQ(piece, "exit-final");  // it writes "2uc20" whatever its level id
            } else {
                EXPECT_EQ(piece, c.number == 1 ? "exit-lvl" : "exit-ntc2");
                const auto kind = c.number == 1 ? common::keys::ExitKind::ExitLvl : common::keys::ExitKind::Ntc2Exit;
                auto key = common::keys::exit_progress_key(kind, setting(exit, "level"));
                ASSERT_TRUE(key);
                if (t < c.map_tiles) {
                    EXPECT_EQ(*key, *common::keys::map_tile_gate_key(c.number, t + 1));
                } else {
                    EXPECT_EQ(*key, c.completion_key);
                    if (c.number == 1) {
                        ASSERT_TRUE(placed.count("exit_24"));
                        EXPECT_EQ(*common::keys::exit_progress_key(kind, setting(*placed["exit_24"], "level")), c.menu_done_key);
                    }
                }
            }
            const Value& kit = *placed["kit"];
            EXPECT_EQ(kit.member("piece")->text, c.number >= 2 && c.number <= 4 ? "kit-nato" : "kit-ussr");
            const std::string next = t < c.map_tiles ? level_scene(c.number, t + 1)
                                     : c.number < 6   ? "map-" + std::to_string(c.number + 1)
                                                      : "campaigns";
            EXPECT_EQ(setting(kit, "next"), build.index_of(next));
            EXPECT_EQ(setting(kit, "map"), build.index_of("map-" + std::to_string(c.number)));
            EXPECT_EQ(setting(kit, "armoury"), build.index_of("armoury"));
            EXPECT_EQ(setting(kit, "menu"), build.index_of("boot"));
        }
    }
}

TEST(Levels, EveryCrateOfTheGameStandsInOneLevel) {
    std::map<int, std::string> where;
    for (const auto& c : common::keys::kCampaigns)
        for (int t = 1; t <= c.map_tiles; ++t) {
            const std::string name = level_scene(c.number, t);
            const Value scene = parse(kContent / "scenes" / (name + ".json"));
            for (const auto& [id, v] : instances(scene)) {
                if (v->member("piece")->text != "crate") continue;
                const int crate = setting(*v, "id");
                EXPECT_TRUE(common::keys::is_crate_id(crate)) << name << ": " << crate;
                EXPECT_TRUE(where.emplace(crate, name).second) << "crate " << crate << " in " << where[crate] << " and " << name;
            }
        }
    for (const auto& r : common::keys::kCrateIdRanges)
        for (int id = r.first; id <= r.last; ++id) EXPECT_TRUE(where.count(id)) << "no level holds crate " << id;
}

// A copy of the content in which one level's soldier cannot be hurt; the rest are the shipped files.
class Winnable : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir = scratch("win_" + std::to_string(GetParam()));
        for (const char* shared : {"pieces", "pictures", "sounds", "settings.json", "build.json"})
            fs::create_symlink(kContent / shared, dir / shared);
        fs::create_directories(dir / "scenes");
        for (const auto& e : fs::directory_iterator(kContent / "scenes")) fs::create_symlink(e.path(), dir / "scenes" / e.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The level's scene with the soldier's health taking no enemy shot; the x of its exit.
    double make_immune(const std::string& name) {
        const fs::path file = dir / "scenes" / (name + ".json");
        Value scene = parse(kContent / "scenes" / (name + ".json"));
        double exit_x = 0;
        for (Value& o : member(scene, "objects")->list) {
            const Value* id = o.member("id");
            if (!id) continue;
            if (id->text == "kit")
                member_or_add(member_or_add(member_or_add(o, "overrides"), "soldier"), "PlayerHealth")
                    .map.emplace_back("isEnemy", Value::of_bool(false));
            if (id->text == "exit") exit_x = o.member("transform")->member("position")->list[0].number;
        }
        fs::remove(file);
        std::ofstream(file) << engine::to_json(scene, -1);
        return exit_x;
    }

    // Plays the level over a store as the first run leaves it; the store afterwards.
    std::unique_ptr<engine::PreferenceStore> play(const std::string& name) {
        const double exit_x = make_immune(name);
        EXPECT_GT(exit_x, 0);
        const std::string prefs = (dir / (name + ".sqlite")).string();
        {
            auto s = engine::PreferenceStore::open(prefs);
            s->set_string("MONEY", "2500");
            s->set_string("MONEY_NATO", "2500");
            s->set_int("SETTED_ARMOR", 3);
            s->set_int("SETTED_WP_GUN", 1);
            s->set_int("SETTED_NATO_GUN", 1);
        }
        // Running at 450 units a second: half as long again as a straight run, and five seconds.
        const int frames = static_cast<int>(exit_x / 7.5 * 1.5) + 300;
        // Firing ahead all along; every two seconds a jump, and a step back a second later (an
        // enemy pressing against him can hold a soldier up in mid-air, out of his line of fire).
        std::string events = R"({"frame": 0, "stick": "AimStick", "h": 5, "v": 0})";
        auto move = [&](int frame, int h, int v) {
            events += R"(, {"frame": )" + std::to_string(frame) + R"(, "stick": "MoveStick", "h": )" + std::to_string(h) +
                      R"(, "v": )" + std::to_string(v) + "}";
        };
        for (int f = 0; f < frames; f += 120) {
            move(f, 5, 5);
            move(f + 8, 5, 0);
            move(f + 60, -5, 0);
            move(f + 70, 5, 0);
        }
        const fs::path input = dir / (name + ".input.json");
        std::ofstream(input) << R"({"seed": 1, "frames": )" + std::to_string(frames) + R"(, "events": [)" + events + "]}";
        game_test::Run r = game_test::run_game("--headless --content '" + dir.string() + "' --scene " + name + " --prefs '" + prefs +
                                               "' --input '" + input.string() + "'");
        EXPECT_EQ(r.status, 0) << r.output;
        return engine::PreferenceStore::open(prefs);
    }

    fs::path dir;
};

TEST_P(Winnable, EveryLevelOfTheCampaignIsWonAndRecorded) {
    const common::keys::Campaign& c = *common::keys::campaign(GetParam());
    for (int t = 1; t <= c.map_tiles; ++t) {
        const std::string name = level_scene(c.number, t);
        SCOPED_TRACE(name);
        auto store = play(name);
        ASSERT_TRUE(store);
        for (const std::string& key : keys_of_win(c, t)) EXPECT_EQ(store->get_int(key), 1) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Campaigns, Winnable, ::testing::Range(1, 7), [](const auto& info) {
    return "Campaign" + std::to_string(info.param);
});

}  // namespace
