// Scene loads through the game's real path: a long level written from the game's own classes
// (ground, crates, coins with their bodies and sprites, soldiers with guns, graves and all
// their references), read from a file, checked and built into a world, as a scene change does.
// Two levels of about 1,000 objects: one written out in full, one placing its soldiers as 77
// instances of a shared piece. Each case prints the load (read + check + build, median of 25),
// the parse of the same text by the JSON library alone, measured in the same run, and their
// ratio; how much of the load is reading and checking the file (the rest is the build); the
// ratio of the fastest runs of each; and for the piece level, the load against the parse of the
// same level written out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/runner.h"
#include "engine/core/world.h"
#include "engine/scene/files.h"
#include "engine/scene/scene_file.h"

namespace {

namespace fs = std::filesystem;

// Replaces every "$" by the id prefix and every "%X" by the soldier's x position.
std::string fill(std::string text, const std::string& prefix, int x) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$') out += prefix;
        else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'X') {
            out += std::to_string(x);
            ++i;
        } else out += text[i];
    }
    return out;
}

// A soldier with his gun, muzzle flash, footsteps and grave: 7 objects, ids prefixed by "$".
// Coins, effects, the player and the shot are the level's shared objects.
const char* kSoldier = R"(
{"id": "$enemy", "layer": 9, "transform": {"position": [%X, -249, 0], "scale": [37, 60, 1]}, "components": [
  {"type": "Rigidbody2D", "gravityScale": 1000, "mass": 1, "freezeRotation": true},
  {"type": "CapsuleCollider2D", "size": [0.5, 1], "friction": 0.4},
  {"type": "SpriteRenderer", "color": [0.55, 0.2, 0.2]},
  {"type": "Animator", "parameters": {"IsRunning": "bool"}},
  {"type": "AudioSource"},
  {"type": "Render", "walk": {"ref": "$walk"}},
  {"type": "HealthScript", "hp": 100, "IC100": {"ref": "ic100"}, "IC50": {"ref": "ic50"}, "IC25": {"ref": "ic25"},
   "IC500": {"ref": "ic500"}, "NB100": {"ref": "nb100"}, "NB25": {"ref": "nb25"}, "NB500": {"ref": "nb500"},
   "A": {"ref": "$enemy"}, "EFF": {"ref": "hit"}, "EFFD": {"ref": "death"}, "hit": "enemy_hit", "mog": {"ref": "$grave"}},
  {"type": "RayCast", "fields": {"RigBud": {"ref": "$enemy"}, "fff": {"ref": "player"}, "ST": {"ref": "shot"},
   "AA": {"ref": "$gun"}, "BB": {"ref": "$gun_sprite"}, "anim": {"ref": "$enemy"}, "scale": 37, "walk": {"ref": "$walk"},
   "hs": {"ref": "$enemy"}, "type": 1, "lowrate": 0, "vpl": 0}}]},
{"id": "$walk", "parent": "$enemy", "components": [{"type": "AudioSource", "clip": "enemy_walk"}]},
{"id": "$gun", "parent": "$enemy", "transform": {"position": [-0.4, 0.05, 0]}, "components": [{"type": "AudioSource"},
  {"type": "WeaponScript1", "shotPrefab": {"ref": "shot"}, "shootingRate": 0.3, "gun": {"ref": "$gun_picture"},
   "ST": {"ref": "shot"}, "eff": {"ref": "$flash"}, "b762": "enemy_shot"}]},
{"id": "$gun_picture", "parent": "$gun", "transform": {"scale": [0.8, 0.12, 1]},
 "components": [{"type": "SpriteRenderer", "color": [0.1, 0.1, 0.1], "sortingOrder": 2}]},
{"id": "$flash", "parent": "$gun", "active": false, "transform": {"position": [-0.6, 0, 0], "scale": [0.3, 0.1, 1]},
 "components": [{"type": "SpriteRenderer", "color": [1, 0.9, 0.4], "sortingOrder": 3}]},
{"id": "$gun_sprite", "parent": "$enemy", "components": [{"type": "Rotation", "gun": {"ref": "$gun_picture"}}]},
{"id": "$grave", "transform": {"position": [%X, -270, 0], "scale": [30, 20, 1]}, "components": [
  {"type": "SpriteRenderer", "color": [0.35, 0.3, 0.25], "enabled": false},
  {"type": "mogila", "priv": {"ref": "$enemy"}, "ratte": -380, "rattey": -271, "ratez": 10}]})";

const char* kSoldierOutside = R"(["ic100", "ic50", "ic25", "ic500", "nb100", "nb25", "nb500", "hit", "death", "player", "shot"])";

// The scenery between two soldiers: a ground tile, three crates, two coins: 6 objects.
const char* kStretch = R"(
{"id": "$ground", "transform": {"position": [%X, -300, 0], "scale": [400, 40, 1]}, "components": [
  {"type": "SpriteRenderer", "color": [0.3, 0.4, 0.3], "sortingOrder": -5}, {"type": "BoxCollider2D", "size": [1, 1]}]},
{"id": "$crate1", "transform": {"position": [%X, -260, 0], "rotation": 15, "scale": [60, 60, 1]}, "components": [
  {"type": "SpriteRenderer", "color": [0.55, 0.4, 0.2]}, {"type": "Rigidbody2D", "gravityScale": 300, "mass": 1},
  {"type": "BoxCollider2D", "size": [1, 1]}]},
{"id": "$crate2", "transform": {"position": [%X, -200, 0], "scale": [60, 60, 1]}, "components": [
  {"type": "SpriteRenderer", "color": [0.55, 0.4, 0.2]}, {"type": "Rigidbody2D", "gravityScale": 300, "mass": 1},
  {"type": "BoxCollider2D", "size": [1, 1]}]},
{"id": "$crate3", "transform": {"position": [%X, -140, 0], "rotation": -10, "scale": [60, 60, 1]}, "components": [
  {"type": "SpriteRenderer", "color": [0.55, 0.4, 0.2]}, {"type": "Rigidbody2D", "gravityScale": 300, "mass": 1},
  {"type": "BoxCollider2D", "size": [1, 1]}]},
{"id": "$coin1", "transform": {"position": [%X, -262, 0], "scale": [24, 24, 1]}, "components": [
  {"type": "Rigidbody2D", "gravityScale": 300, "mass": 1}, {"type": "BoxCollider2D", "isTrigger": true},
  {"type": "SpriteRenderer", "color": [0.95, 0.75, 0.2], "sortingOrder": 1}, {"type": "AudioSource"},
  {"type": "IC25", "rb": {"ref": "$coin1"}, "gt": "pickup_coin"}]},
{"id": "$coin2", "transform": {"position": [%X, -262, 0], "scale": [24, 24, 1]}, "components": [
  {"type": "Rigidbody2D", "gravityScale": 300, "mass": 1}, {"type": "BoxCollider2D", "isTrigger": true},
  {"type": "SpriteRenderer", "color": [0.6, 0.75, 0.9], "sortingOrder": 1}, {"type": "AudioSource"},
  {"type": "NB25", "rb": {"ref": "$coin2"}, "gt": "pickup_coin"}]})";

// What every soldier refers to: the player, and the templates of his shot, his hit and death
// effects and the coins he drops.
std::string shared_objects() { return R"({"id": "player", "transform": {"position": [0, -249, 0]}, "components": [{"type": "SpriteRenderer"}]})"; }

std::string shared_templates() {
    std::string t = R"({"id": "shot", "layer": 11, "transform": {"scale": [12, 4, 1]}, "components": [
  {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.5},
  {"type": "SpriteRenderer", "color": [1, 0.3, 0.2]}, {"type": "ShotScript1", "damage": 41, "isEnemyShot": true},
  {"type": "MoveScript1", "speed": [135, 135]}]},
{"id": "hit", "transform": {"scale": [14, 14, 1]}, "components": [{"type": "SpriteRenderer", "color": [0.9, 0.1, 0.1], "sortingOrder": 4}]},
{"id": "death", "transform": {"scale": [60, 60, 1]}, "components": [{"type": "SpriteRenderer", "color": [0.9, 0.5, 0.1, 0.8], "sortingOrder": 4}]})";
    for (const char* coin : {"IC100", "IC50", "IC25", "IC500", "NB100", "NB25", "NB500"}) {
        std::string id(coin);
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        t += R"(,
{"id": ")" + id + R"(", "transform": {"scale": [10, 10, 1]}, "components": [
  {"type": "Rigidbody2D", "gravityScale": 100, "freezeRotation": true}, {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.5},
  {"type": "SpriteRenderer", "color": [0.95, 0.8, 0.25], "sortingOrder": 1}, {"type": "AudioSource"},
  {"type": ")" + coin + R"(", "rb": {"ref": ")" + id + R"("}, "gt": "coin"}]})";
    }
    return t;
}

constexpr int kStretches = 77;  // 77 x (6 + 7) + 1 = 1,002 objects, and 10 templates

// The level with every soldier written out, or placed from the piece "bench-soldier".
std::string level(bool pieces) {
    std::string objects = shared_objects();
    for (int i = 0; i < kStretches; ++i) {
        int x = i * 400;
        std::string s = "s" + std::to_string(i) + "_";
        objects += "," + fill(kStretch, s, x);
        if (!pieces) {
            objects += "," + fill(kSoldier, s, x + 200);
            continue;
        }
        objects += R"(,
{"id": ")" + s + R"(enemy", "piece": "bench-soldier", "transform": {"position": [)" + std::to_string(x + 200) +
                   R"(, -249, 0]}, "bind": {"ic100": "ic100", "ic50": "ic50", "ic25": "ic25", "ic500": "ic500",
 "nb100": "nb100", "nb25": "nb25", "nb500": "nb500", "hit": "hit", "death": "death", "player": "player", "shot": "shot"}})";
    }
    return "{\"objects\": [" + objects + "],\n\"templates\": [" + shared_templates() + "]}\n";
}

std::string piece() { return std::string("{\"outside\": ") + kSoldierOutside + ", \"objects\": [" + fill(kSoldier, "", 0) + "]}\n"; }

void write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SceneLoad(benchmark::State& state) {
    static const bool registered = (app::register_game_classes(), true);
    (void)registered;
    const bool pieces = state.range(0) != 0;
    fs::path root = fs::temp_directory_path() / ("load_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "pieces");
    const fs::path scene = root / "scenes" / "long-level.json";
    write(scene, level(pieces));
    write(root / "pieces" / "bench-soldier.json", piece());

    std::string text, why;
    if (!engine::read_file(scene.string(), text, why)) throw std::runtime_error(why);
    // The level with its soldiers written out: what the piece level stands for.
    const std::string written_out = level(false);
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    std::vector<double> loads, checks, parses, parses_written_out;
    size_t objects = 0;
    for (auto _ : state) {
        for (int run = 0; run < 25; ++run) {
            auto world = std::make_unique<engine::World>();
            auto t0 = Clock::now();
            std::string error;
            auto file = engine::SceneFile::read(scene.string(), error);
            if (!file) {
                state.SkipWithError(error.c_str());
                return;
            }
            auto checked = Clock::now();
            file->build(*world);
            file.reset();  // a scene change lets go of the file once it is built
            auto t1 = Clock::now();
            objects = world->object_count();
            world.reset();

            auto t2 = Clock::now();
            auto doc = nlohmann::ordered_json::parse(text);
            auto t3 = Clock::now();
            benchmark::DoNotOptimize(doc);
            if (pieces) {
                auto t4 = Clock::now();
                auto full = nlohmann::ordered_json::parse(written_out);
                parses_written_out.push_back(seconds(t4, Clock::now()));
                benchmark::DoNotOptimize(full);
            }
            loads.push_back(seconds(t0, t1));
            checks.push_back(seconds(t0, checked));
            parses.push_back(seconds(t2, t3));
        }
    }
    if (!std::getenv("LOAD_BENCH_KEEP")) fs::remove_all(root);
    double load_ms = median(loads) * 1e3, parse_ms = median(parses) * 1e3;
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["kbytes"] = static_cast<double>(text.size()) / 1024.0;
    state.counters["load_ms"] = load_ms;
    state.counters["read_and_check_ms"] = median(checks) * 1e3;
    state.counters["parse_alone_ms"] = parse_ms;
    state.counters["load_vs_parse"] = parse_ms > 0 ? load_ms / parse_ms : 0;
    state.counters["load_vs_10ms"] = load_ms / 10.0;
    // The quickest of the runs, less touched by other work on a shared machine.
    double fastest_parse = *std::min_element(parses.begin(), parses.end());
    state.counters["fastest_load_vs_fastest_parse"] = *std::min_element(loads.begin(), loads.end()) / fastest_parse;
    if (pieces) {
        double full_ms = median(parses_written_out) * 1e3;
        state.counters["parse_written_out_ms"] = full_ms;
        state.counters["load_vs_parse_written_out"] = full_ms > 0 ? load_ms / full_ms : 0;
    }
}
BENCHMARK(BM_SceneLoad)->ArgName("pieces")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
