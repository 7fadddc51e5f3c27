// levelgen: writes every campaign level scene from one row of rules per campaign, so that the
// 139 levels share one layout mechanism and grow harder along each campaign.
//
//   levelgen CONTENTDIR   writes CONTENTDIR/scenes/level-C-NN.json (C the campaign, NN its map
//                         tile) and lists them at the end of CONTENTDIR/build.json
//
// The build list keeps its other scenes first and in their order; the levels follow in campaign
// and tile order. Build indices (the buttons' destinations) are read from that list.
//
// A level is its ground (stretches of earth joined by ramps, platforms above), the kit of its
// side (soldier, HUD, death and level-complete screens, scenery; content/pieces/kit-*.json), and
// along the way enemies of every kind, pickups, a crate, scenery props and the exit, all placed
// from the shared pieces. The layout keeps to what a soldier running right and jumping now and
// then gets over: ramps instead of walls (a soldier pressed against a wall by an enemy could
// neither climb it nor jump), platforms too high to bump into from below, and an exit wider
// than a jump's step and taller than its height, so that he cannot pass it untouched.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/keys.h"
#include "engine/core/value.h"
#include "engine/scene/json.h"
#include "engine/scene/scene_manager.h"
#include "tools/generated_scenes.h"

namespace {

using tools::level_scene;
using tools::map_scene;
using tools::write_text;

using engine::Value;
using Members = std::vector<std::pair<std::string, Value>>;

double round2(double v) { return std::round(v * 100) / 100; }
Value num(double d) { return Value::of_number(round2(d)); }
Value str(std::string s) { return Value::of_string(std::move(s)); }
Value boolean(bool b) { return Value::of_bool(b); }
Value nums(std::initializer_list<double> l) {
    std::vector<Value> out;
    for (double d : l) out.push_back(num(d));
    return Value::of_list(std::move(out));
}
Value object(Members m) { return Value::of_map(std::move(m)); }
Value transform(double x, double y, double z = 0) { return object({{"position", nums({x, y, z})}}); }
Value transform(double x, double y, double z, double w, double h, double degrees = 0) {
    Members m{{"position", nums({x, y, z})}};
    if (degrees != 0) m.emplace_back("rotation", num(degrees));
    m.emplace_back("scale", nums({w, h, 1}));
    return object(std::move(m));
}

// ---- the campaigns ----

enum class Side { Ussr, Nato };

// What a campaign's levels are made of, beside its row of common::keys::kCampaigns.
struct CampaignRules {
    int number;
    Side side;
    int crate_base;      // a tile's crate id is crate_base plus the level number its exit records
    double length;       // the first level's run from the start to the exit, in world units
    double growth;       // added to the length along the campaign (all of it on the last tile)
    double hardness;     // of the first level, 0 to 1; it rises along the campaign
    int enemies;         // on the first level
    int more_enemies;    // added along the campaign
    int timed_every;     // every timed_every-th tile has a time limit (0: none)
    double time_factor;  // the time limit, as a multiple of the time a straight run takes
};

constexpr std::array<CampaignRules, 6> kRules = {{
    {1, Side::Ussr, 0, 3200, 3200, 0.0, 2, 6, 0, 0},
    {2, Side::Nato, 100, 3600, 3600, 0.1, 3, 7, 5, 4.0},
    {3, Side::Nato, 200, 4000, 4000, 0.2, 4, 8, 4, 3.6},
    {4, Side::Nato, 300, 4400, 4400, 0.3, 5, 9, 3, 3.3},
    {5, Side::Ussr, 1000, 4800, 4400, 0.35, 6, 10, 3, 3.0},
    {6, Side::Ussr, 2000, 5200, 4800, 0.4, 7, 11, 2, 2.8},
}};

// The level number a tile's exit records. Campaign 1's last tile records 25, the key its map and
// the gate into campaign 2 take as the campaign won; a second exit in the same place records 24,
// the key the campaign menu lights campaign 2's row on.
int level_number(const common::keys::Campaign& c, int tile) { return c.number == 1 && tile == c.map_tiles ? 25 : tile; }
int level_id(const common::keys::Campaign& c, int tile) { return c.level_id_offset + level_number(c, tile); }

// ---- a small deterministic generator: the same table always writes the same levels ----

class Dice {
public:
    explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [lo, hi].
    int between(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }
    bool chance(double p) { return static_cast<double>(next() % 10000) < p * 10000; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(between(0, static_cast<int>(v.size()) - 1))];
    }

private:
    uint64_t state_;
};

// ---- the layout ----

constexpr double kBaseGround = -280;    // the top of the ground where the soldier starts
constexpr double kGroundBottom = -700;  // every stretch of ground reaches down to here
constexpr double kHighest = kBaseGround + 160;
constexpr double kLowest = kBaseGround - 140;
constexpr double kSoldierLift = 31;    // the soldier's centre above the ground he stands on
constexpr double kJumpHeight = 215;    // how far one jump lifts him
constexpr double kCameraAbove = 250;   // the camera's centre above the soldier
constexpr double kViewHalfHeight = 360;
constexpr double kRampRun = 2.2;  // run per unit of rise: about 24 degrees, walked up without a jump
constexpr double kRampThickness = 60;
// From the ground to a platform's underside: above the soldier's head at the top of his jump
// (about 275), so that a jump from under it never meets it. Platforms are the enemies' perches.
constexpr double kUnderPlatform = 300;
constexpr double kPlatformThickness = 20;
constexpr double kGrass = 16;     // the grass strip on top of the ground
constexpr double kBehind = 800;   // ground behind the start, and beyond the exit
constexpr double kFirstThing = 600;  // nothing stands nearer the start than this

struct Segment {
    double x0, x1, top;
};
struct Ramp {
    double x0, y0, x1, y1;
};
struct Platform {
    double x, width, bottom;
};

struct Layout {
    std::vector<Segment> ground;
    std::vector<Ramp> ramps;
    std::vector<Platform> platforms;
    double exit_x = 0;

    // The height of the ground's surface at x, ramps included.
    double surface(double x) const {
        for (const Ramp& r : ramps)
            if (x >= r.x0 && x <= r.x1) return r.y0 + (r.y1 - r.y0) * (x - r.x0) / (r.x1 - r.x0);
        for (const Segment& s : ground)
            if (x >= s.x0 && x < s.x1) return s.top;
        return ground.back().top;
    }
    // Whether the ground is level over [x - half, x + half]: no ramp and one stretch.
    bool level(double x, double half) const {
        for (const Ramp& r : ramps)
            if (r.x1 > x - half && r.x0 < x + half) return false;
        for (const Segment& s : ground)
            if (x >= s.x0 && x < s.x1) return x - half >= s.x0 && x + half < s.x1;
        return false;
    }
    // The first x from `x` on where the ground is level over the half width; `x` itself when
    // none is found before the exit.
    double level_spot(double x, double half) const {
        for (double at = x; at < exit_x - 200; at += 20)
            if (level(at, half)) return at;
        return x;
    }
};

double ramp_run(double rise) { return std::fabs(rise) * kRampRun; }

// Ground from behind the start to beyond the exit: level stretches, rises and falls, dips with a
// floor to climb out of, and platforms high above level ground. Harder levels change height more
// often and further. A level of hardness 0 is level all the way.
Layout lay_out(double length, double hardness, Dice& dice) {
    Layout l;
    l.exit_x = std::round(length);
    double x = -kBehind, top = kBaseGround;
    // A stretch at the height of the one before it lengthens that one: one box, no seam.
    auto add = [&](double to, double t) {
        if (!l.ground.empty() && l.ground.back().top == t)
            l.ground.back().x1 = to;
        else
            l.ground.push_back({x, to, t});
        x = to;
    };
    add(kFirstThing, top);
    while (x < l.exit_x - 900) {
        const int kind = dice.between(0, 9);
        const double stretch = dice.between(300, 700);
        if (hardness <= 0 || kind < 3 - static_cast<int>(hardness * 2)) {
            add(x + stretch, top);
        } else if (kind < 6) {
            const double rise = dice.between(40, static_cast<int>(60 + 50 * hardness));
            const double to = std::clamp(top + (dice.chance(0.5) ? rise : -rise), kLowest, kHighest);
            const double run = ramp_run(to - top);
            top = to;
            add(x + std::max(stretch, run + 200), top);
        } else if (kind < 8) {
            // Down, along the floor (wide enough for both ramps), and up again.
            const double depth = dice.between(50, static_cast<int>(70 + 40 * hardness));
            const double floor_top = std::max(kLowest, top - depth);
            const double run = ramp_run(top - floor_top);
            add(x + 60, top);
            add(x + 2 * run + dice.between(100, static_cast<int>(160 + 200 * hardness)), floor_top);
            add(x + std::max(stretch, run + 200), top);
        } else {
            const double width = dice.between(200, 360);
            const double span = std::max(stretch, width + 200);
            l.platforms.push_back({x + span / 2, width, top + kUnderPlatform + dice.between(0, 40)});
            add(x + span, top);
        }
    }
    add(l.exit_x + kBehind, top);
    // Each change of height is a ramp from the lower stretch's top up to the higher one's edge.
    for (size_t i = 1; i < l.ground.size(); ++i) {
        const Segment &a = l.ground[i - 1], &b = l.ground[i];
        const double run = ramp_run(b.top - a.top);
        if (b.top > a.top)
            l.ramps.push_back({a.x1 - run, a.top, a.x1, b.top});
        else
            l.ramps.push_back({a.x1, a.top, a.x1 + run, b.top});
    }
    return l;
}

// ---- scene objects ----

class Scene {
public:
    void add(Value o) { objects_.push_back(std::move(o)); }
    std::string json() const { return tools::scene_text(objects_); }

private:
    std::vector<Value> objects_;
};

// The pictures carry their own tones, so their renderers are white.
Value sprite(const std::string& picture) {
    return object({{"type", str("SpriteRenderer")}, {"sprite", str(picture)}, {"color", nums({1, 1, 1})}});
}
Value collider(const char* type) { return object({{"type", str(type)}}); }

Value thing(const std::string& id, Value where, std::vector<Value> components) {
    return object({{"id", str(id)}, {"transform", std::move(where)}, {"components", Value::of_list(std::move(components))}});
}

// A box of earth (on the ground layer, what the soldier's ground check stands on) whose top edge
// runs from (x0, y0) to (x1, y1), `depth` deep, with a strip of grass along that edge. A ramp's
// earth is drawn behind the stretches' (a larger z), which hide where it reaches into them.
void earth(Scene& s, const std::string& id, double x0, double y0, double x1, double y1, double depth, double z = 0) {
    const double len = std::hypot(x1 - x0, y1 - y0), a = std::atan2(y1 - y0, x1 - x0);
    const double degrees = a * 180 / M_PI, nx = -std::sin(a), ny = std::cos(a);
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    s.add(thing(id, transform(mx - nx * depth / 2, my - ny * depth / 2, z, len, depth, degrees),
                {sprite("earth"), collider("BoxCollider2D")}));
    s.add(thing(id + "_grass", transform(mx - nx * kGrass / 2, my - ny * kGrass / 2, 0, len, kGrass, degrees), {sprite("grass")}));
}

void write_ground(Scene& s, const Layout& l) {
    for (size_t i = 0; i < l.ground.size(); ++i) {
        const Segment& g = l.ground[i];
        earth(s, "ground" + std::to_string(i + 1), g.x0, g.top, g.x1, g.top, g.top - kGroundBottom);
    }
    for (size_t i = 0; i < l.ramps.size(); ++i) {
        const Ramp& r = l.ramps[i];
        // Deep enough to reach the lower stretch under its whole length.
        earth(s, "ramp" + std::to_string(i + 1), r.x0, r.y0, r.x1, r.y1, std::fabs(r.y1 - r.y0) + kRampThickness, 0.05);
    }
    // Rounded ends: a soldier jumping against a square end could stay caught on its corner.
    for (size_t i = 0; i < l.platforms.size(); ++i) {
        const Platform& p = l.platforms[i];
        s.add(thing("platform" + std::to_string(i + 1), transform(p.x, p.bottom + kPlatformThickness / 2, 0, p.width, kPlatformThickness),
                    {sprite("platform"), collider("CapsuleCollider2D")}));
    }
    // Walls at both ends keep the soldier on the ground.
    const double left = l.ground.front().x0, right = l.ground.back().x1;
    for (auto [id, x] : {std::pair<const char*, double>{"wall_left", left + 20}, {"wall_right", right - 20}})
        s.add(thing(id, transform(x, 0, 0, 40, 1400), {sprite("wall"), collider("BoxCollider2D")}));
}

// ---- the pieces a level places ----

constexpr const char* kKit = "kit";  // the id of the level's kit instance
std::string in_kit(const std::string& id) { return std::string(kKit) + "/" + id; }

// A piece placed along the way. Its root stands `lift` above the ground; the objects in `follow`
// are top-level objects of the piece that stand apart from the root and go where it goes, `dx`
// and `dy` from it (an enemy's grave); `bind` ties its outside names to the kit's objects of the
// same names.
struct Follower {
    const char* id;
    double dx, dy;
};
struct PieceRow {
    const char* piece;
    double lift;
    double half_width;  // of level ground it needs under it (0: any ground)
    std::vector<Follower> follow;
    std::vector<const char*> bind;
};

const std::vector<const char*> kEnemyBinds = {"player", "hit", "death", "ic25", "ic50", "ic100", "ic500", "nb25", "nb100", "nb500"};
const std::vector<const char*> kExitBinds = {"soldier", "coins", "nato_coins", "done_panel", "done_title", "done_map", "done_retry", "done_next"};
const std::vector<const char*> kCrateBinds = {"aid", "bandage", "blueprints_1", "blueprints_5", "blueprints_10"};

// The kit names the objects some outside names stand for differently.
std::string kit_object(const std::string& outside) {
    if (outside == "player") return "soldier";
    if (outside == "aid") return "aid_drop";
    if (outside == "bandage") return "bandage_drop";
    return outside;
}

// Enemies, in the order they join the campaigns: `from` is the hardness from which a level has
// them, `weight` how often they come.
struct EnemyRow {
    PieceRow piece;
    double from;
    int weight;
    bool soldier;  // a soldier with health and a brain (the target is neither)
};
const std::vector<EnemyRow> kEnemies = {
    {{"enemy-soldier", 31, 0, {{"grave", 0, -21}}, kEnemyBinds}, 0.0, 5, true},
    {{"enemy-target", 40, 30, {}, {"debris"}}, 0.1, 2, false},
    {{"enemy-stationary", 31, 0, {{"grave", 0, -21}}, kEnemyBinds}, 0.2, 3, true},
    {{"enemy-runner", 31, 0, {{"grave", 0, -21}, {"marker", -700, 0}}, kEnemyBinds}, 0.35, 2, true},
    {{"enemy-delayed", 31, 0, {{"grave", 0, -21}}, kEnemyBinds}, 0.5, 2, true},
};
constexpr size_t kSoldier = 0, kStationary = 2;

// Pickups of each side's coins and of the kinds both sides take.
const std::vector<const char*> kUssrCoins = {"pickup-ic25", "pickup-ic50", "pickup-ic100", "pickup-ic500"};
const std::vector<const char*> kNatoCoins = {"pickup-nb25", "pickup-nb100", "pickup-nb500"};
const std::vector<const char*> kSupplies = {"pickup-aid", "pickup-bints", "pickup-cher"};
constexpr double kPickupLift = 18;

const PieceRow kCrate = {"crate", 25, 40, {}, kCrateBinds};
const PieceRow kSign = {"enemy-sign", 80, 0, {}, {}};

// Scenery props behind the action: picture, width, height.
struct Prop {
    const char* picture;
    double w, h;
};
const std::vector<Prop> kProps = {{"tree", 90, 180},  {"pine", 80, 160}, {"bush", 80, 40},     {"rock", 60, 40},
                                  {"ruin", 150, 100}, {"fence", 160, 40}, {"barrel", 30, 45}, {"sandbags", 90, 30}};

Value instance(const std::string& id, const PieceRow& row, double x, double ground, Members settings = {},
               Members overrides = {}) {
    const double y = ground + row.lift;
    Members bind;
    for (const char* b : row.bind) bind.emplace_back(b, str(in_kit(kit_object(b))));
    for (const Follower& f : row.follow) overrides.emplace_back(f.id, object({{"transform", transform(x + f.dx, y + f.dy)}}));
    Members m{{"id", str(id)}, {"piece", str(row.piece)}, {"transform", transform(x, y)}};
    if (!settings.empty()) m.emplace_back("settings", object(std::move(settings)));
    if (!bind.empty()) m.emplace_back("bind", object(std::move(bind)));
    if (!overrides.empty()) m.emplace_back("overrides", object(std::move(overrides)));
    return object(std::move(m));
}

// ---- one level ----

struct Level {
    const common::keys::Campaign& campaign;
    const CampaignRules& rules;
    int tile;
    double along;     // 0 on the first tile, 1 on the last
    double hardness;  // 0 to 1
    // The last level of all: its exit shows the ending over a soldier who stays in the level.
    bool last_of_all() const { return campaign.number == static_cast<int>(common::keys::kCampaigns.size()) && tile == campaign.map_tiles; }
};

// Where the level's buttons lead: the map, the armoury, the main menu, and the next level (after
// a campaign's last level, the next campaign's map; after the last of all, the campaign menu).
int index(const engine::BuildList& build, const std::string& scene) {
    const int i = build.index_of(scene);
    if (i < 0) throw std::runtime_error("build.json does not list \"" + scene + "\"");
    return i;
}

Members kit_settings(const Level& lv, double exit_x, const engine::BuildList& build) {
    const int c = lv.campaign.number;
    std::string next = lv.tile < lv.campaign.map_tiles ? level_scene(c, lv.tile + 1)
                       : c < static_cast<int>(common::keys::kCampaigns.size()) ? map_scene(c + 1)
                                                                                : "campaigns";
    Members m{{"menu", num(index(build, "boot"))},
              {"map", num(index(build, map_scene(c)))},
              {"armoury", num(index(build, "armoury"))},
              {"next", num(index(build, next))}};
    // No clock runs out under the ending.
    const bool timed = lv.rules.timed_every > 0 && lv.tile % lv.rules.timed_every == 0 && !lv.last_of_all();
    if (timed) {
        // A straight run takes the length over the soldier's running speed (450 units a second).
        m.emplace_back("time", num(std::ceil(exit_x / 450 * lv.rules.time_factor / 5) * 5 + 20));
    } else {
        m.emplace_back("timed", boolean(false));
    }
    return m;
}

// The exit of the level's own class, a trigger column from the ground up (the door stays its
// size): wider than the soldier goes in the step of a jump (about 170) and taller than he jumps.
Value exit_gate(const std::string& id, const char* piece, int level, double x, double ground, std::vector<const char*> bind,
                Members extra_settings = {}, Members extra_bind = {}) {
    PieceRow row{piece, 60, 0, {}, std::move(bind)};
    Members settings{{"level", num(level)}};
    for (auto& e : extra_settings) settings.push_back(std::move(e));
    Members over{{"base", object({{"BoxCollider2D", object({{"size", nums({4, 7.5})}, {"offset", nums({0, 3.25})}})}})}};
    Value v = instance(id, row, x, ground, std::move(settings), std::move(over));
    for (auto& [k, val] : v.map)
        if (k == "bind")
            for (auto& e : extra_bind) val.map.push_back(std::move(e));
    return v;
}

void write_exit(Scene& s, const Level& lv, const Layout& l, const engine::BuildList& build) {
    const double x = l.exit_x, ground = l.surface(x);
    if (lv.last_of_all()) {
        s.add(exit_gate("exit", "exit-final", level_id(lv.campaign, lv.tile), x, ground, kExitBinds,
                        {{"menu", num(index(build, "boot"))}},
                        {{"canvas", str(in_kit("canvas"))}, {"nav", str(in_kit("nav"))}}));
        return;
    }
    const bool first_campaign = lv.campaign.exit == common::keys::ExitKind::ExitLvl;
    if (first_campaign && lv.tile == lv.campaign.map_tiles) {
        // Records 24 and stops there: with no level-complete panel to show it neither removes the
        // soldier nor banks the coins, which the exit beside it does. It comes first, so that it
        // meets the soldier before that exit removes him.
        Value beside = exit_gate("exit_24", "exit-lvl", 24, x, ground, {"soldier"});
        for (auto& [k, val] : beside.map)
            if (k == "bind")
                for (const char* b : kExitBinds)
                    if (std::string(b) != "soldier") val.map.emplace_back(b, Value::null());
        s.add(std::move(beside));
    }
    s.add(exit_gate("exit", first_campaign ? "exit-lvl" : "exit-ntc2", level_id(lv.campaign, lv.tile), x, ground, kExitBinds));
}

// Spreads `n` things evenly over [from, to], each a little off its even place.
std::vector<double> spread(int n, double from, double to, Dice& dice) {
    std::vector<double> out;
    for (int i = 1; i <= n; ++i) out.push_back(from + (to - from) * i / (n + 1) + dice.between(-100, 100));
    return out;
}

void write_enemies(Scene& s, const Level& lv, const Layout& l, Dice& dice) {
    std::vector<size_t> kinds;  // weighted
    for (size_t k = 0; k < kEnemies.size(); ++k)
        if (lv.hardness >= kEnemies[k].from)
            for (int w = 0; w < kEnemies[k].weight; ++w) kinds.push_back(k);
    const int n = lv.rules.enemies + static_cast<int>(std::lround(lv.rules.more_enemies * lv.along));
    int e = 0;
    // No enemy near the last exit, whose ending leaves the soldier standing there.
    const double last = l.exit_x - (lv.last_of_all() ? 1500 : 300);
    for (double x : spread(n, kFirstThing + 200, last, dice)) {
        // The first enemy of a level is a plain soldier; then every kind the level has.
        const size_t k = e == 0 ? kSoldier : dice.pick(kinds);
        const EnemyRow& row = kEnemies[k];
        const std::string id = "enemy" + std::to_string(++e);
        Members over;
        // A target stands in the open: shots break it, and the soldier runs past it.
        if (!row.soldier) over.emplace_back("target", object({{"BoxCollider2D[1]", object({{"enabled", boolean(false)}})}}));
        if (row.soldier) {
            // Tougher along the campaigns; some soldiers of the second type, who fall back when hurt.
            Members enemy{{"HealthScript", object({{"hp", num(100 + std::round(lv.hardness * 10) * 10)}})}};
            if (k == kSoldier && dice.chance(lv.hardness * 0.6)) enemy.emplace_back("RayCast", object({{"fields", object({{"type", num(2)}})}}));
            over.emplace_back("enemy", object(std::move(enemy)));
        }
        const double at = row.piece.half_width > 0 ? l.level_spot(x, row.piece.half_width) : x;
        s.add(instance(id, row.piece, at, l.surface(at), {}, std::move(over)));
    }
    // A stationary shooter on some of the platforms.
    int p = 0;
    for (const Platform& pl : l.platforms)
        if (lv.hardness >= kEnemies[kStationary].from && dice.chance(0.6)) {
            Members over{{"enemy", object({{"HealthScript", object({{"hp", num(100)}})}})}};
            s.add(instance("perch" + std::to_string(++p), kEnemies[kStationary].piece, pl.x, pl.bottom + kPlatformThickness, {}, std::move(over)));
        }
}

void write_pickups(Scene& s, const Level& lv, const Layout& l, Dice& dice) {
    const std::vector<const char*>& coins = lv.rules.side == Side::Ussr ? kUssrCoins : kNatoCoins;
    int n = 0;
    auto pickup = [&](const char* piece, double x) {
        s.add(instance("pickup" + std::to_string(++n), PieceRow{piece, kPickupLift, 0, {}, {}}, x, l.surface(x)));
    };
    if (lv.campaign.number == 1 && lv.tile == 1) {
        // The first level's reward: enough for the next rifle in the armoury.
        for (int i = 0; i < 20; ++i) pickup("pickup-ic500", 300 + i * 30);
    }
    // Rows of coins along the way, and supplies now and then.
    const int rows = 2 + static_cast<int>(l.exit_x / 2500);
    for (double x : spread(rows, kFirstThing, l.exit_x - 300, dice)) {
        const char* kind = coins[static_cast<size_t>(dice.between(0, static_cast<int>(coins.size()) - 1))];
        for (int i = 0, count = dice.between(3, 6); i < count; ++i) pickup(kind, x + i * 40);
    }
    for (double x : spread(1 + static_cast<int>(lv.hardness * 3), kFirstThing, l.exit_x - 300, dice)) pickup(dice.pick(kSupplies), x);
}

// The level's crate (crate ids are once in the game): its id is the campaign's base and the
// level number its exit records, when that is a crate id; a campaign's last tile also takes
// the rest of its range.
void write_crates(Scene& s, const Level& lv, const Layout& l, Dice& dice) {
    std::vector<int> ids;
    const int first = lv.rules.crate_base + level_number(lv.campaign, lv.tile);
    if (common::keys::is_crate_id(first)) ids.push_back(first);
    if (lv.tile == lv.campaign.map_tiles)
        for (int id = first + 1; common::keys::is_crate_id(id); ++id) ids.push_back(id);
    int n = 0;
    for (double x : spread(static_cast<int>(ids.size()), kFirstThing + 300, l.exit_x - 400, dice)) {
        const double at = l.level_spot(x, kCrate.half_width);
        s.add(instance("crate" + std::to_string(n + 1), kCrate, at, l.surface(at), {{"id", num(ids[static_cast<size_t>(n)])}}));
        ++n;
    }
}

void write_scenery(Scene& s, const Layout& l, Dice& dice) {
    int n = 0;
    for (double x = kFirstThing / 2; x < l.exit_x - 200; x += dice.between(280, 520)) {
        const Prop& p = dice.pick(kProps);
        if (!l.level(x, p.w / 2)) continue;
        // Behind the soldier and the enemies (a larger z is drawn further back).
        s.add(thing("prop" + std::to_string(++n), transform(x, l.surface(x) + p.h / 2 - 4, 0.4, p.w, p.h), {sprite(p.picture)}));
    }
    const double sign_x = l.level_spot(kFirstThing + 400, 0);
    s.add(instance("sign", kSign, sign_x, l.surface(sign_x)));
}

// The soldier starts on the ground at the left. He slides along what he runs against (a soldier
// that grips could hang on a corner in mid-air, where he can neither climb nor jump), and he can
// jump off an enemy's head as off the ground (ground layer and enemy layer).
constexpr int kGroundLayers = 1 << 0 | 1 << 9;
Value soldier_overrides() {
    return object({{"transform", transform(0, kBaseGround + kSoldierLift)},
                   {"CapsuleCollider2D", object({{"friction", num(0)}})},
                   {"bl_ControllerExampleRUN", object({{"WoIG", num(kGroundLayers)}})}});
}

// The sky follows the soldier's x only: tall enough for the camera over the highest ground at the
// top of a jump and over the lowest ground.
Value sky_overrides() {
    const double top = kHighest + kSoldierLift + kJumpHeight + kCameraAbove + kViewHalfHeight + 50;
    const double bottom = kLowest + kSoldierLift + kCameraAbove - kViewHalfHeight - 50;
    return object({{"transform", transform(-100, (top + bottom) / 2, 1, 1600, top - bottom)}});
}

std::string generate(const common::keys::Campaign& c, const CampaignRules& rules, int tile, const engine::BuildList& build) {
    const double along = c.map_tiles > 1 ? static_cast<double>(tile - 1) / (c.map_tiles - 1) : 0.0;
    const Level lv{c, rules, tile, along, std::min(1.0, rules.hardness + along * 0.6)};
    Dice dice(static_cast<uint64_t>(rules.number * 100 + tile));
    const Layout layout = lay_out(rules.length + rules.growth * along, lv.hardness, dice);
    Scene s;
    // The ground first: the kit's soldier is created standing on it.
    write_ground(s, layout);
    Members kit{{"id", str(kKit)},
                {"piece", str(rules.side == Side::Ussr ? "kit-ussr" : "kit-nato")},
                {"settings", object(kit_settings(lv, layout.exit_x, build))},
                {"overrides", object({{"soldier", soldier_overrides()}, {"sky", sky_overrides()}})}};
    s.add(object(std::move(kit)));
    write_scenery(s, layout, dice);
    write_pickups(s, lv, layout, dice);
    write_crates(s, lv, layout, dice);
    write_enemies(s, lv, layout, dice);
    write_exit(s, lv, layout, build);
    return s.json();
}

bool is_level_scene(const std::string& name) {
    return name.size() == 10 && name.rfind("level-", 0) == 0 && name[7] == '-';  // "level-C-NN"
}

// The build list with the levels at its end, every other scene kept in its place.
std::vector<std::string> build_list(const engine::BuildList& old) {
    std::vector<std::string> out;
    for (const std::string& n : old.names)
        if (!is_level_scene(n)) out.push_back(n);
    for (const auto& c : common::keys::kCampaigns)
        for (int t = 1; t <= c.map_tiles; ++t) out.push_back(level_scene(c.number, t));
    return out;
}

std::string build_json(const std::vector<std::string>& names) {
    std::string out = "{\n  \"scenes\": [";
    for (size_t i = 0; i < names.size(); ++i) out += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
    return out + "]\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    return tools::generator_main("levelgen", argc, argv, [](const std::filesystem::path& dir) {
        // Everything is made before anything is written: a build list that lacks a scene the
        // levels lead to changes no file.
        engine::BuildList build = engine::BuildList::read(dir.string());
        build.names = build_list(build);
        std::vector<std::pair<std::filesystem::path, std::string>> files{{dir / "build.json", build_json(build.names)}};
        for (const auto& c : common::keys::kCampaigns)
            for (int t = 1; t <= c.map_tiles; ++t)
                files.emplace_back(dir / "scenes" / (level_scene(c.number, t) + ".json"),
                                   generate(c, kRules[static_cast<size_t>(c.number - 1)], t, build));
        for (const auto& [file, text] : files) write_text(file, text);
    });
}
