// The main weapon of each side: its weapon table, the magazine and reload, facing and aim,
// ids without a weapon, and what a missing scene reference leaves undone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/shots.h"
#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "rig.h"
#include "weapons/player_weapon.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Value;
using engine::Vec3;
using weapons::NT_WeaponScript;
using weapons::WeaponScript;
using weapons_test::Rig;

// Drives each side's weapon through whole frames with set stick values, then reads back the
// effects: started clips, shot objects, HUD text and tints, and the weapon's own counters.
// WeaponRig builds the scene for either class, and SideOf supplies the names and colours that
// differ. A test builds the rig, may clear a reference, calls start() and then frame() as often as
// it needs. The gun names in these two lists become both the names of the shot templates and the
// endings of the weapon's field names, so they must match those fields.
const std::vector<std::string> kUssrGuns = {"AK47",  "AK103", "AKM",    "AKS74",  "AEK971", "AN94",
                                            "AK101", "ASVAL", "AK12",   "OTS02",  "PP91",   "AEK919",
                                            "PP1901", "VSK96", "OTS14", "RPKM"};
const std::vector<std::string> kNatoGuns = {"FN_FAL", "M16A1", "M16A3", "M16A4", "M4A1",  "LR300", "HK416",
                                            "FN_SCAR", "FAMASF1", "AUG", "L85",  "F2000", "G36",   "XM8",
                                            "MP5",    "P90",   "UMP9",  "CX4",   "MCPX",  "DG552", "SRR"};

// Declared without a body, so a rig for a class that has no specialisation does not compile.
template <class W>
struct SideOf;
template <>
struct SideOf<WeaponScript> {
    static constexpr const char* key = "SETTED_WP_GUN";
    static const std::vector<std::string>& guns() { return kUssrGuns; }
    // Each string is both the name of a field on the weapon and the name of the clip put into it.
    // The clip a test hears therefore tells which field was played.
    static std::vector<std::string> clips() { return {"ussr_1_shot", "ussr_2_shot", "ppshot", "ussr_reload"}; }
    static constexpr const char* reload_clip = "ussr_reload";
    static Color ready() { return Color::from_bytes(202, 125, 125); }
    static Color reloading() { return Color::from_bytes(115, 72, 72); }
};
template <>
struct SideOf<NT_WeaponScript> {
    static constexpr const char* key = "SETTED_NATO_GUN";
    static const std::vector<std::string>& guns() { return kNatoGuns; }
    static std::vector<std::string> clips() { return {"nt_1_shot", "nt_reload", "ppshot"}; }
    static constexpr const char* reload_clip = "nt_reload";
    static Color ready() { return Color::from_bytes(119, 184, 190); }
    static Color reloading() { return Color::from_bytes(86, 123, 123); }
};

const Vec3 kWeaponAt{100, 50, 3};

// A weapon object with every scene reference filled, its shot templates, HUD and sticks.
template <class W>
class WeaponRig : public Rig {
public:
    using Side = SideOf<W>;

    // `id`: the stored weapon id (none: the key is absent). `scene_ammo`: AMMO as the scene gives it.
    explicit WeaponRig(std::optional<int32_t> id, int32_t scene_ammo = 0) {
        // Stored before the scene starts, because the weapon's set-up looks the id up there.
        if (id) store().set_int(Side::key, *id);
        fire = &stick("fire");
        facing = &stick("facing");
        for (const auto& g : Side::guns()) {
            // Objects made this way do not turn up in world.objects(), which is why shots() can
            // search by the same "shot_" prefix and find only fired copies.
            GameObject& t = world.create_object("shot_" + g, nullptr, true);
            t.add_component<battle::MoveScript>();
            t.add_component<battle::ShotScript>();
            templates[g] = &t;
        }
        weapon = &world.create_object("weapon");
        weapon->transform().set_position(kWeaponAt);
        source = &weapon->add_component<engine::AudioSource>();
        gun = &weapon->add_component<W>();
        // A row's set-up replaces this value. For an id without a row it stays, and check_no_row
        // relies on that.
        gun->AMMO = scene_ammo;
        for (const auto& g : Side::guns()) {
            GameObject& t = *templates.at(g);
            // Both fields of a gun lead to the same template, so what the weapon writes for a shot
            // can be read back through primed().
            set_ref(*gun, "buln_" + g, t);
            set_ref(*gun, "ST_" + g, t);
        }
        for (const auto& c : Side::clips()) set(*gun, c, Value::of_string(c));
        set_ref(*gun, "Joystick", *fire);
        set_ref(*gun, "Joystick1", *facing);
        shown_gun = &world.create_object("gun");
        set_ref(*gun, "Gun", *shown_gun);
        eff = &world.create_object("flash");
        // Starts dark, so a test that finds it active knows that the weapon lit it.
        eff->set_active(false);
        set_ref(*gun, "eff", *eff);
        bt = &image("bt");
        btwp = &image("btwp");
        phwp = &image("phwp");
        set_ref(*gun, "bt", *bt);
        set_ref(*gun, "btwp", *btwp);
        set_ref(*gun, "phwp", *phwp);
        // Created after the weapon, so each frame it shows what the weapon wrote in that frame.
        GameObject& hud = world.create_object("ammo");
        text = &hud.add_component<engine::Text>();
        counter = &hud.add_component<weapons::AMMO>();
        counter->MONEYtext = hud.get_component<engine::Text>();
        set_ref(*gun, "GG", hud);
    }

    void start() {
        world.start_scene();
        // Taking the starts also discards them.
        sounds();  // nothing plays at creation; start each test's count from here
    }

    // One frame with the sticks as given: the fire stick's (h, v) and the facing stick's h.
    void frame(float fire_h, float aim, float facing_h, float dt = 1.0f / 60) {
        // The sticks are set before the frame runs, so the weapon acts on them in this same frame.
        // Values last until the next call, which sets both sticks again.
        input.set_stick("fire", fire_h, aim);
        input.set_stick("facing", facing_h, 0);
        world.frame(dt);
    }

    // The clips started on the weapon's source since the last call.
    std::vector<std::string> sounds() {
        // take_starts() hands the starts over and clears them, so each call reports only what
        // began since the one before.
        std::vector<std::string> out;
        for (auto& s : source->take_starts()) out.push_back(s.clip.name);
        return out;
    }

    std::vector<GameObject*> shots() const {
        std::vector<GameObject*> out;
        for (GameObject* o : world.objects())
            if (o->name().rfind("shot_", 0) == 0) out.push_back(o);
        return out;
    }

    // The mover on the gun's template, which the weapon fills in for each shot. It keeps the
    // values of the latest shot only, so it has to be read before the next one is fired.
    battle::MoveScript& primed(const std::string& g) {
        return templates.at(g)->get_component<battle::MoveScript>().get();
    }

    Color tint(GameObject* o) const { return o->get_component<engine::Image>()->color; }

    W* gun = nullptr;
    GameObject *weapon = nullptr, *fire = nullptr, *facing = nullptr, *shown_gun = nullptr, *eff = nullptr;
    GameObject *bt = nullptr, *btwp = nullptr, *phwp = nullptr;
    engine::AudioSource* source = nullptr;
    engine::Text* text = nullptr;
    weapons::AMMO* counter = nullptr;
    std::map<std::string, GameObject*> templates;  // shot template by gun name

private:
    GameObject& stick(const std::string& name) {
        GameObject& o = world.create_object(name);
        o.add_component<engine::Joystick>();
        return o;
    }
    GameObject& image(const std::string& name) {
        GameObject& o = world.create_object(name);
        o.add_component<engine::Image>();
        return o;
    }
};

// Angles as the transform reports them, in [0, 360).
float wrapped(float deg) { return std::fmod(std::fmod(deg, 360.0f) + 360.0f, 360.0f); }

float z_of(const GameObject& o) { return o.transform().rotation().z_deg(); }

// ---- every row of both weapon tables ----

struct Row {
    int32_t id;
    const char* gun;  // the template pair it fires
    int32_t magazine;
    // None means that the set-up leaves the weapon where the scene put it, depth included.
    std::optional<engine::Vec2> offset;
    // Compared with gunid on the template's mover.
    int32_t spread;
    const char* clip_right;
    const char* clip_left;
    // Whether the shown gun tilts with the aim.
    bool turns_gun;
};

// Builds the weapon with the row's id, checks the set-up, then fires once facing right and once
// facing left.
template <class W>
void check_row(const Row& r) {
    SCOPED_TRACE("weapon id " + std::to_string(r.id));
    WeaponRig<W> rig(r.id);
    rig.start();
    // AMMO holds one less than the magazine: 29 for 30 rounds. The HUD adds the one back.
    EXPECT_EQ(rig.gun->AMMO, r.magazine - 1);
    Vec3 at = rig.weapon->transform().position();
    if (r.offset) {
        EXPECT_FLOAT_EQ(at.x, kWeaponAt.x + r.offset->x);
        EXPECT_FLOAT_EQ(at.y, kWeaponAt.y + r.offset->y);
        // Moving by an offset also flattens the depth from 3 to 0, while a row without an offset
        // keeps the 3.
        EXPECT_EQ(at.z, 0.0f);
    } else {
        EXPECT_EQ(at, kWeaponAt);
    }

    // The facing stick is untouched, so the weapon faces right as it does at the start.
    rig.frame(1, 2, 0);
    EXPECT_EQ(rig.sounds(), std::vector<std::string>{r.clip_right});
    auto shots = rig.shots();
    // Stops this row before shots[0] is read from an empty list; the caller's loop still goes on
    // to the next row.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->name(), std::string("shot_") + r.gun);
    EXPECT_EQ(rig.primed(r.gun).gunid, r.spread);
    EXPECT_EQ(rig.primed(r.gun).B, 1.0f);
    EXPECT_EQ(rig.primed(r.gun).A, 2.0f);
    // The gun tilts 8 degrees for each unit of aim, so an aim of 2 gives 16.
    EXPECT_NEAR(z_of(*rig.shown_gun), r.turns_gun ? 16.0f : 0.0f, 1e-3);
    // Still the full magazine although one shot has gone: the text shows the count from before
    // this frame's shot. After the second shot it reads 29/30 for a magazine of 30, not 28/30.
    EXPECT_EQ(rig.text->text, std::to_string(r.magazine) + "/" + std::to_string(r.magazine));

    // Turns the weapon left with the fire stick at rest and lets the cool-down run out, so the
    // next frame can fire.
    rig.frame(0, 0, -1, 0.2f);  // longer than any interval
    rig.frame(-1, 2, -1);
    // Id 14 of the NATO table is the row that needs two clip columns: nt_1_shot to the right,
    // ppshot to the left.
    EXPECT_EQ(rig.sounds(), std::vector<std::string>{r.clip_left});
    EXPECT_EQ(rig.primed(r.gun).B, -1.0f);
    // Facing left mirrors the tilt to -16, which the transform reports as 344.
    EXPECT_NEAR(z_of(*rig.shown_gun), r.turns_gun ? wrapped(-16) : 0.0f, 1e-3);
    EXPECT_EQ(rig.gun->AN, 2);
    EXPECT_EQ(rig.text->text, std::to_string(r.magazine - 1) + "/" + std::to_string(r.magazine));
}

TEST(WeaponTable, EveryUssrRow) {
    const char* s1 = "ussr_1_shot";
    const char* s2 = "ussr_2_shot";
    const char* pp = "ppshot";
    // Ids 4 and 13 have no row. Ids 3 and 6 fire the same gun with the same values, while 5 and 19
    // share OTS14 but differ in magazine and clip. Id 1 is the one row without an offset and the
    // one whose gun turns.
    const Row rows[] = {
        {1, "AK47", 30, std::nullopt, 1, s1, s1, true},
        {2, "AK103", 30, engine::Vec2{-6, -0.5f}, 2, s1, s1, false},
        {3, "AKS74", 30, engine::Vec2{4, -0.5f}, 6, s1, s1, false},
        {5, "OTS14", 20, engine::Vec2{-17, -3}, 36, s2, s2, false},
        {6, "AKS74", 30, engine::Vec2{4, -0.5f}, 6, s1, s1, false},
        {7, "AKM", 30, engine::Vec2{-1, -0.5f}, 7, s1, s1, false},
        {8, "AEK971", 30, engine::Vec2{-1, -2.5f}, 8, s1, s1, false},
        {9, "AN94", 30, engine::Vec2{6, 0}, 9, s1, s1, false},
        {10, "AK101", 30, engine::Vec2{2, -0.5f}, 10, s1, s1, false},
        {11, "ASVAL", 20, engine::Vec2{8, 0.5f}, 11, s2, s2, false},
        {12, "AK12", 30, engine::Vec2{5, -1.5f}, 12, s1, s1, false},
        {14, "OTS02", 30, engine::Vec2{-25, 5}, 27, pp, pp, false},
        {15, "PP91", 30, engine::Vec2{-39, -2}, 28, pp, pp, false},
        {16, "AEK919", 30, engine::Vec2{-30, -3}, 29, pp, pp, false},
        {17, "PP1901", 30, engine::Vec2{-18, 1}, 30, pp, pp, false},
        {18, "VSK96", 20, engine::Vec2{23, 0}, 35, s2, s2, false},
        {19, "OTS14", 30, engine::Vec2{-17, -3}, 36, s1, s1, false},
        {20, "RPKM", 45, engine::Vec2{20, -1}, 37, s1, s1, false},
    };
    for (const Row& r : rows) check_row<WeaponScript>(r);
}

TEST(WeaponTable, EveryNatoRow) {
    const char* nt = "nt_1_shot";
    const char* pp = "ppshot";
    // Ids run from 1 to 21 without a gap, and every gun turns. The spread is id + 12 up to id 9;
    // ids 10 to 12 then break the run with 23, 24 and 22, so it cannot be worked out from the id.
    const Row rows[] = {
        {1, "FN_FAL", 20, engine::Vec2{6, -5}, 13, nt, nt, true},
        {2, "M16A1", 20, engine::Vec2{4, -5}, 14, nt, nt, true},
        {3, "M16A3", 30, engine::Vec2{4, -3}, 15, nt, nt, true},
        {4, "M16A4", 30, engine::Vec2{4, -3}, 16, nt, nt, true},
        {5, "M4A1", 30, engine::Vec2{-6, -2}, 17, nt, nt, true},
        {6, "LR300", 30, engine::Vec2{-6, -3}, 18, nt, nt, true},
        {7, "HK416", 30, engine::Vec2{-10, -1}, 19, nt, nt, true},
        {8, "FN_SCAR", 20, engine::Vec2{6, -7}, 20, nt, nt, true},
        {9, "FAMASF1", 25, engine::Vec2{-8, -5}, 21, nt, nt, true},
        {10, "L85", 30, engine::Vec2{-6, -3}, 23, nt, nt, true},
        {11, "F2000", 30, engine::Vec2{-14, -3}, 24, nt, nt, true},
        {12, "AUG", 30, engine::Vec2{-14, -3}, 22, nt, nt, true},
        {13, "G36", 30, engine::Vec2{-4, -7}, 25, nt, nt, true},
        {14, "XM8", 30, engine::Vec2{0, -3}, 26, nt, pp, true},
        {15, "MP5", 30, engine::Vec2{-18, -1}, 31, pp, pp, true},
        {16, "P90", 50, engine::Vec2{-24, -8.5f}, 32, pp, pp, true},
        {17, "UMP9", 30, engine::Vec2{-24, -3}, 33, pp, pp, true},
        {18, "CX4", 20, engine::Vec2{-21, -1.5f}, 34, pp, pp, true},
        {19, "MCPX", 30, engine::Vec2{-19, -4}, 38, nt, nt, true},
        {20, "DG552", 30, engine::Vec2{-3, -3.5f}, 39, nt, nt, true},
        {21, "SRR", 15, engine::Vec2{27, -8}, 40, nt, nt, true},
    };
    for (const Row& r : rows) check_row<NT_WeaponScript>(r);
}

// At a steady 60 frames a second a shot goes every n-th frame: the cool-down drops no remainder.
TEST(WeaponTable, IntervalsInFrames) {
    // Holds the fire stick for 40 frames and returns the gaps between the frames in which a shot
    // went. Ten shots at most stay well inside the magazines used here, so no reload stretches a
    // gap.
    auto frames_between = [](auto& rig) {
        rig.start();
        std::vector<int> at;
        for (int f = 0; f < 40; ++f) {
            // AN counts the rounds fired from the magazine, so a change across the frame means a
            // shot.
            int before = rig.gun->AN;
            rig.frame(1, 0, 0);
            if (rig.gun->AN != before) at.push_back(f);
        }
        std::vector<int> gaps;
        for (size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
        return gaps;
    };
    {
        WeaponRig<WeaponScript> rig(19);  // 0.053333335 s
        // 0.0533 s is 3.2 frames, so the next shot waits for the fourth. Shots fall on frames 0,
        // 4, up to 36: ten shots, nine gaps. If the overshoot were carried into the next interval,
        // gaps of 3 would appear among the 4s.
        EXPECT_EQ(frames_between(rig), std::vector<int>(9, 4));
    }
    {
        WeaponRig<WeaponScript> rig(2);  // 0.08571429 s: 600 a minute, not 700
        // 5.14 frames round up to 6, which puts shots on frames 0 to 36 and leaves six gaps.
        EXPECT_EQ(frames_between(rig), std::vector<int>(6, 6));
    }
    {
        WeaponRig<NT_WeaponScript> rig(18);  // 0.06 s
        // 3.6 frames round up to 4.
        EXPECT_EQ(frames_between(rig), std::vector<int>(9, 4));
    }
}

// ---- magazine and reload ----

template <class W>
void fire_through_magazine(int32_t id, int32_t magazine, const std::string& clip) {
    using Side = SideOf<W>;
    SCOPED_TRACE("weapon id " + std::to_string(id));
    WeaponRig<W> rig(id);
    rig.start();
    const Color white = Color::from_bytes(255, 255, 255);
    const Color grey = Color::from_bytes(164, 164, 164);

    // An idle frame first, so the text and tints of a full, ready weapon are written before
    // anything is fired.
    rig.frame(0, 0, 0);
    std::string full = std::to_string(magazine) + "/" + std::to_string(magazine);
    EXPECT_EQ(rig.text->text, full);
    EXPECT_EQ(rig.tint(rig.bt), white);
    EXPECT_EQ(rig.tint(rig.btwp), white);
    EXPECT_EQ(rig.tint(rig.phwp), Side::ready());

    // Frames longer than any interval: one shot each.
    const float dt = 0.14f;
    for (int i = 0; i < magazine; ++i) rig.frame(1, 0, 0, dt);
    EXPECT_EQ(rig.sounds(), std::vector<std::string>(static_cast<size_t>(magazine), clip));
    // The whole magazine is spent, yet the reload has not begun; that is left to the following
    // frame.
    EXPECT_EQ(rig.gun->AN, magazine);
    EXPECT_TRUE(rig.eff->active_self());

    // The next frame shows the empty magazine and begins the one reload.
    rig.frame(1, 0, 0, dt);
    EXPECT_EQ(rig.text->text, "0/" + std::to_string(magazine));
    EXPECT_EQ(rig.sounds(), std::vector<std::string>{Side::reload_clip});
    EXPECT_EQ(rig.tint(rig.bt), grey);
    EXPECT_EQ(rig.tint(rig.btwp), grey);
    EXPECT_EQ(rig.tint(rig.phwp), Side::reloading());
    // The stick is still pushed, but the reload puts the flash out.
    EXPECT_FALSE(rig.eff->active_self());

    // 2 s in frames of 0.14 s: 13 more frames still reload, the stick pushed for 12 of them.
    for (int i = 0; i < 12; ++i) rig.frame(1, 0, 0, dt);
    // The reload clip plays once, at the beginning, and the pushed stick neither fires nor starts
    // a second reload.
    EXPECT_TRUE(rig.sounds().empty());
    EXPECT_EQ(rig.gun->AN, magazine);
    EXPECT_FALSE(rig.eff->active_self());
    rig.frame(0, 0, 0, dt);  // the stick let go in the last reloading frame
    // The frame that began the reload counts too: with these 13 it makes 14 frames, or 1.96 s,
    // just short of 2 s.
    EXPECT_EQ(rig.tint(rig.phwp), Side::reloading());

    // The fifteenth frame brings the total to 2.10 s and ends the reload.
    rig.frame(0, 0, 0, dt);  // ready: the magazine is full again
    EXPECT_EQ(rig.gun->AN, 0);
    EXPECT_EQ(rig.tint(rig.bt), white);
    EXPECT_EQ(rig.tint(rig.phwp), Side::ready());
    // The text needs one frame more than the count and the tints, because it is written from the
    // count as the frame found it.
    rig.frame(0, 0, 0, dt);
    EXPECT_EQ(rig.text->text, full);

    rig.frame(1, 0, 0, dt);  // and firing goes on
    EXPECT_EQ(rig.sounds(), std::vector<std::string>{clip});
    EXPECT_EQ(rig.gun->AN, 1);
}

TEST(WeaponMagazine, FiredThroughToTheReloadAndBack) {
    fire_through_magazine<WeaponScript>(1, 30, "ussr_1_shot");
    fire_through_magazine<WeaponScript>(20, 45, "ussr_1_shot");
    fire_through_magazine<NT_WeaponScript>(9, 25, "nt_1_shot");
    fire_through_magazine<NT_WeaponScript>(16, 50, "ppshot");
}

TEST(WeaponMagazine, ReloadButton) {
    WeaponRig<WeaponScript> rig(1);
    rig.start();
    const auto* info = engine::Registry::global().of(*rig.gun);
    // The operation is looked up by name, and press() below calls it by the same name. Stopping
    // here keeps a renamed operation from showing up as a puzzling reload failure.
    ASSERT_NE(info->operation("reload"), nullptr);
    auto press = [&] { rig.world.invoke_operation(*rig.gun, "reload", nullptr); };

    // The button acts only once a round has been fired from the magazine.
    press();  // nothing fired since the magazine was filled: nothing happens
    rig.frame(0, 0, 0);
    EXPECT_TRUE(rig.sounds().empty());
    EXPECT_EQ(rig.gun->AN, 0);

    // Each frame outlasts the cool-down, so five rounds go and 25 remain.
    for (int i = 0; i < 5; ++i) rig.frame(1, 0, 0, 0.14f);
    rig.sounds();
    press();
    rig.frame(0, 0, 0);
    // The remaining 25 rounds are dropped: a reload by button counts the whole magazine as spent.
    EXPECT_EQ(rig.text->text, "0/30");
    EXPECT_EQ(rig.sounds(), std::vector<std::string>{"ussr_reload"});
    // ReloadRate counts the 2 s down, and a single frame of 1/60 s has passed.
    EXPECT_GT(rig.gun->ReloadRate, 1.9f);

    press();  // during a reload: no second reload
    rig.frame(0, 0, 0);
    EXPECT_TRUE(rig.sounds().empty());
    // 14 frames of 0.15 s are 2.1 s, enough to finish. With the two short frames before them, 13
    // would reach only about 1.98 s.
    for (int i = 0; i < 14; ++i) rig.frame(0, 0, 0, 0.15f);
    EXPECT_EQ(rig.gun->AN, 0);
}

TEST(WeaponMagazine, FlashWhileCoolingDownButNotWhileReloading) {
    WeaponRig<WeaponScript> rig(1);
    rig.start();
    rig.frame(1, 0, 0);
    // Follows the first shot by only 1/60 s.
    rig.frame(1, 0, 0);  // cool-down still running: no shot, but the flash shows
    EXPECT_EQ(rig.gun->AN, 1);
    EXPECT_TRUE(rig.eff->active_self());
    rig.frame(0, 0, 0);
    EXPECT_FALSE(rig.eff->active_self());
}

// ---- facing and aim ----

TEST(WeaponFacing, ByFireStick) {
    struct Case {
        bool nato;
        float facing;  // facing stick's horizontal value (0: untouched since the start)
        float fire;    // fire stick's horizontal value
        // Expected B on the mover: 1 facing right, -1 facing left.
        float mover_b;
        float shot_deg;
        float gun_deg;
    };
    const float y = 2;
    // With an aim of 2 the shot leaves at 18 degrees and the gun tilts 16. Facing left, the shot
    // goes to 180 - 18 = 162 and the gun to -16. The last case gives 180 - 20 = 160. The facing
    // stick decides the side, so a fire stick pushed the other way must not turn the weapon.
    const Case cases[] = {
        {false, 0, -1, 1, 9 * y, 8 * y},         // untouched: faces right, whichever way it fires
        {false, 1, 1, 1, 9 * y, 8 * y},
        {false, -1, 1, -1, 180 - 9 * y, -8 * y},
        {false, -1, -1, -1, 180 - 9 * y, -8 * y},
        {true, 1, -1, 1, 9 * y, 8 * y},
        {true, 1, 1, 1, 9 * y, 8 * y},
        {true, -1, -1, -1, 180 - 9 * y, -8 * y},
        {true, -1, 1, -1, 180 - 10 * y, -8 * y},  // the NATO weapon tilts 10 a unit here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nato ? "NATO" : "USSR") + " facing " + std::to_string(c.facing) +
                     " fire " + std::to_string(c.fire));
        // Takes either rig type, since the two sides are different classes. A failed ASSERT leaves
        // only this lambda, so the remaining cases still run.
        auto run = [&](auto& rig, const std::string& gun) {
            rig.start();
            rig.frame(c.fire, y, c.facing);
            EXPECT_EQ(rig.gun->AN, 1);
            EXPECT_EQ(rig.primed(gun).B, c.mover_b);
            auto shots = rig.shots();
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_NEAR(z_of(*shots[0]), wrapped(c.shot_deg), 1e-3);
            EXPECT_NEAR(z_of(*rig.shown_gun), wrapped(c.gun_deg), 1e-3);
            // One unit to the right of the weapon object whichever way it faces, at depth -6.
            Vec3 w = rig.weapon->transform().position();
            // The position is read after the set-up because NATO id 1 has moved from (100, 50) to
            // (106, 45), which puts its shot at (107, 45, -6). The exact comparison also requires
            // that the shot has not yet moved in the frame that fired it.
            EXPECT_EQ(shots[0]->transform().position(), (Vec3{w.x + 1, w.y, -6}));
        };
        if (c.nato) {
            WeaponRig<NT_WeaponScript> rig(1);
            run(rig, "FN_FAL");
        } else {
            WeaponRig<WeaponScript> rig(1);
            run(rig, "AK47");
        }
    }
}

TEST(WeaponFacing, EachShotTakesTheAimOfItsFrame) {
    WeaponRig<WeaponScript> rig(1);
    rig.gun->isEnemy = true;
    rig.start();
    rig.frame(1, 2, 0);
    // Long enough for the cool-down to end, so the second push fires.
    rig.frame(0, 0, 0, 0.2f);
    rig.frame(1, -1, 0);
    // The template now holds the second aim, not the 2 of the first shot.
    EXPECT_EQ(rig.primed("AK47").A, -1.0f);
    EXPECT_NEAR(z_of(*rig.shown_gun), wrapped(-8), 1e-3);
    ASSERT_EQ(rig.shots().size(), 2u);
    // Both shots carry the weapon's isEnemy flag, which was set before the scene started.
    for (GameObject* s : rig.shots()) EXPECT_TRUE(s->get_component<battle::ShotScript>()->isEnemyShot);
}

// ---- ids without a weapon ----

template <class W>
void check_no_row(std::optional<int32_t> id) {
    SCOPED_TRACE(id ? "weapon id " + std::to_string(*id) : std::string("no stored weapon id"));
    WeaponRig<W> rig(id, /*scene_ammo=*/7);
    rig.start();
    EXPECT_EQ(rig.gun->AMMO, 7);
    EXPECT_EQ(rig.weapon->transform().position(), kWeaponAt);
    // Three pushes, each long enough to be a shot of its own if there were a weapon.
    for (int i = 0; i < 3; ++i) rig.frame(1, 2, 0, 0.2f);
    EXPECT_TRUE(rig.sounds().empty());
    EXPECT_TRUE(rig.shots().empty());
    EXPECT_EQ(rig.gun->AN, 0);
    EXPECT_EQ(z_of(*rig.shown_gun), 0.0f);
    EXPECT_TRUE(rig.eff->active_self());  // the flash still shows
    // The scene's AMMO of 7 plus one, by the same rule as for a real magazine.
    EXPECT_EQ(rig.text->text, "8/8");
    // The player is told once why the soldier has no gun, naming the key and the id.
    const std::string line = std::string("no weapon for ") + W::side().selection_key + " = " +
                             std::to_string(id.value_or(0)) +
                             ": this level starts without a gun (the first scene sets the first-run weapon)";
    ASSERT_EQ(rig.world.log().entries().size(), 1u);
    EXPECT_EQ(rig.world.log().entries()[0].text, line);
    // One report from the set-up; the three frames of pushing the stick must not add to it.
    EXPECT_EQ(rig.world.log().entries()[0].count, 1u);
}

TEST(WeaponTable, IdsWithoutARow) {
    // 4 and 13 are gaps inside the USSR table and 21 lies just past its end, though the NATO table
    // has a row for it. With no gaps on the NATO side, 22 is the first id past the end.
    for (std::optional<int32_t> id : {std::optional<int32_t>{}, std::optional<int32_t>{4},
                                      std::optional<int32_t>{13}, std::optional<int32_t>{21},
                                      std::optional<int32_t>{-1}})
        check_no_row<WeaponScript>(id);
    for (std::optional<int32_t> id : {std::optional<int32_t>{}, std::optional<int32_t>{22},
                                      std::optional<int32_t>{-1}})
        check_no_row<NT_WeaponScript>(id);
}

// ---- missing scene references ----

TEST(WeaponTable, ChosenWeaponStartsWithoutAWord) {
    // The counterpart of check_no_row: the report must not appear when the id has a row, here the
    // first USSR id and the last NATO one.
    WeaponRig<WeaponScript> ussr(1);
    ussr.start();
    ussr.frame(1, 2, 0, 0.2f);
    EXPECT_TRUE(ussr.world.log().entries().empty());
    WeaponRig<NT_WeaponScript> nato(21);
    nato.start();
    EXPECT_TRUE(nato.world.log().entries().empty());
}

TEST(WeaponMissingReference, CounterMissingMeansNoFire) {
    WeaponRig<WeaponScript> rig(1);
    // Cleared after the rig has filled it and before the scene starts. The HUD object itself still
    // exists; only the weapon's way to it is gone.
    rig.set(*rig.gun, "GG", Value::null());
    rig.start();
    rig.frame(1, 0, 0);
    EXPECT_EQ(rig.gun->AN, 0);
    EXPECT_TRUE(rig.shots().empty());
    EXPECT_FALSE(rig.world.log().entries().empty());
}

// Without `Gun` every NATO shot stops before its cool-down and count, and the flash stays dark
// because it is lit only after the shot; the next frame tries again.
TEST(WeaponMissingReference, NatoWithoutGun) {
    WeaponRig<NT_WeaponScript> rig(1);
    rig.set(*rig.gun, "Gun", Value::null());
    rig.start();
    rig.frame(1, 0, 0);
    rig.frame(1, 0, 0);
    EXPECT_EQ(rig.gun->AN, 0);
    // No cool-down was started, so the weapon counts as ready straight after the attempt.
    EXPECT_TRUE(rig.gun->CanAttack());
    EXPECT_FALSE(rig.eff->active_self());
    // The clip starts before the step that needs Gun, so both attempts are heard although neither
    // is counted.
    EXPECT_EQ(rig.sounds().size(), 2u);
}

// The set-up stops at the fire stick: the id is never read and nothing moves.
TEST(WeaponMissingReference, SetUpWithoutFireStick) {
    // Id 2 has an offset of (-6, -0.5), so a weapon still at its old place shows that the row was
    // not applied. Id 1 has no offset and could not show this.
    WeaponRig<WeaponScript> rig(2);
    rig.set(*rig.gun, "Joystick", Value::null());
    rig.start();
    EXPECT_EQ(rig.gun->RR1, 1);
    EXPECT_TRUE(rig.gun->RN);
    // The store holds 2, so a 0 here means that the stored id never reached the weapon.
    EXPECT_EQ(rig.gun->ID, 0);
    EXPECT_EQ(rig.weapon->transform().position(), kWeaponAt);
}

}  // namespace
