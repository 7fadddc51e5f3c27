// The chosen gun shown on the soldier and in the HUD when a level starts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "rig.h"
#include "weapons/gun_display.h"

namespace {

using engine::GameObject;
using engine::Value;
using engine::Vec2;
using engine::Vec3;
using weapons_test::Rig;

// Starts a small scene for one display class at a time and compares what its set-up left behind:
// the picture, the scale and position of the gan object, and the stored scale key. DisplayRig
// builds the scene, run() starts it and copies the results into a Shown, and the two check helpers
// compare those with a table row or with the scene as it was built. The player's position and
// gan's own position and scale have a non-zero z, so a zero z afterwards shows that the set-up
// wrote the value.
const Vec3 kPlayerAt{200, 100, 7};
const Vec3 kGanAt{-50, -60, 4};
const Vec3 kGanScale{1, 2, 3};

struct Shown {
    std::string picture;
    Vec3 scale;
    Vec3 position;
    std::optional<int32_t> key;  // the scale key after the set-up (none: absent)
};

// Runs one display class's set-up over a fresh store holding `id` under `selection_key`.
template <class D>
class DisplayRig : public Rig {
public:
    // Tells the two kinds of display apart by whether D has a `player` member. The constant picks
    // the picture component and decides whether a player reference is filled, so adding such a
    // member to a HUD class would switch it to the soldier's branch.
    static constexpr bool kOnSoldier = requires(D d) { d.player; };

    // Everything the set-up reads is put in place here, because it runs only when run() starts the
    // scene. Between the two calls a test can still replace a reference or the list. `entries` is
    // the length of the sprites list, so a caller can make it too short on purpose.
    DisplayRig(const char* selection_key, std::optional<int32_t> id, size_t entries) {
        if (id) store().set_int(selection_key, *id);
        own = &world.create_object("display");
        if constexpr (kOnSoldier) own->add_component<engine::SpriteRenderer>().sprite = "scene_pic";
        else own->add_component<engine::Image>().sprite = "scene_pic";
        display = &own->add_component<D>();
        gan = &world.create_object("gan");
        gan->transform().set_position(kGanAt);
        gan->transform().set_local_scale(kGanScale);
        player = &world.create_object("player");
        player->transform().set_position(kPlayerAt);
        std::vector<Value> pictures;
        // The name carries the index, so a wrong picture in a failure message tells which entry
        // was taken.
        for (size_t i = 0; i < entries; ++i) pictures.push_back(Value::of_string("pic" + std::to_string(i)));
        set(*display, "sprites", Value::of_list(pictures));
        set_ref(*display, "GAN", *gan);
        if constexpr (kOnSoldier) set_ref(*display, "player", *player);
    }

    Shown run(const char* scale_key) {
        world.start_scene();
        Shown s;
        if constexpr (kOnSoldier) s.picture = own->get_component<engine::SpriteRenderer>()->sprite;
        else s.picture = own->get_component<engine::Image>()->sprite;
        s.scale = gan->transform().local_scale();
        s.position = gan->transform().position();
        // Asked first, so that an absent key stays nullopt and is not mistaken for a stored
        // number.
        if (store().has(scale_key)) s.key = store().get_int(scale_key);
        return s;
    }

    GameObject *own = nullptr, *gan = nullptr, *player = nullptr;
    D* display = nullptr;
};

struct DisplayRow {
    int32_t id;
    // Index into the sprites list, counted from 0.
    int entry;
    Vec2 soldier_scale;
    Vec2 offset;
    // A column of its own because it does not follow from soldier_scale: USSR id 3 scales the gun
    // by 14 but stores 12.
    int32_t key;
    Vec2 hud_scale;
};

// The soldier's display and the HUD's display of one side, for one row.
template <class Soldier, class Hud>
void check_display_row(const DisplayRow& r, const char* selection_key, const char* scale_key, size_t entries,
                       bool hud_writes_key) {
    SCOPED_TRACE("weapon id " + std::to_string(r.id));
    std::string picture = "pic" + std::to_string(r.entry);
    {
        DisplayRig<Soldier> rig(selection_key, r.id, entries);
        Shown s = rig.run(scale_key);
        EXPECT_EQ(s.picture, picture);
        EXPECT_EQ(s.scale, (Vec3{r.soldier_scale.x, r.soldier_scale.y, 0}));
        // The offset counts from the player, not from where gan stood: USSR id 1 with (3, 0) ends
        // at (203, 100, 0).
        EXPECT_EQ(s.position, (Vec3{kPlayerAt.x + r.offset.x, kPlayerAt.y + r.offset.y, 0}));
        EXPECT_EQ(s.key, r.key);
        EXPECT_EQ(rig.display->ID_NOW, r.id);
    }
    {
        DisplayRig<Hud> rig(selection_key, r.id, entries);
        Shown s = rig.run(scale_key);
        EXPECT_EQ(s.picture, picture);
        EXPECT_EQ(s.scale, (Vec3{r.hud_scale.x, r.hud_scale.y, 0}));
        // The HUD's display only scales gan; its position, depth 4 included, must come through
        // untouched.
        EXPECT_EQ(s.position, kGanAt);
        EXPECT_EQ(s.key, hud_writes_key ? std::optional<int32_t>(r.key) : std::nullopt);
    }
}

TEST(GunDisplay, EveryUssrRow) {
    // Up to id 12 the entry is id - 1. After the gap it is id - 2, so id 14 takes entry 12 and id
    // 20 takes entry 18.
    const DisplayRow rows[] = {
        {1, 0, {15, 15}, {3, 0}, 15, {15, 15}},
        {2, 1, {19, 19}, {0, 0}, 19, {16, 10}},
        {3, 2, {14, 14}, {-10, 0}, 12, {16, 15}},
        {4, 3, {12, 12}, {0, 0}, 10, {16, 15}},
        {5, 4, {10, 10}, {-15, 0}, 10, {15, 16}},
        {6, 5, {14, 14}, {5, 0}, 12, {15, 15}},
        {7, 6, {13, 13}, {2, 0}, 13, {15, 15}},
        {8, 7, {13, 13}, {2, 0}, 13, {16, 14}},
        {9, 8, {14, 14}, {7, 0}, 14, {16, 16}},
        {10, 9, {13, 13}, {3, 0}, 13, {15, 15}},
        {11, 10, {14, 14}, {8, 2}, 14, {16, 13}},
        {12, 11, {15, 15}, {5, 0}, 15, {16, 16}},
        // No id 13: the entries skip it.
        {14, 12, {18, 18}, {-5, 5}, 15, {13, 14}},
        {15, 13, {19, 18}, {-19, -3}, 15, {12, 16}},
        {16, 14, {17, 17}, {-5, -5}, 15, {10, 16}},
        {17, 15, {18, 18}, {-5, 0}, 15, {14, 16}},
        {18, 16, {17, 17}, {14, 0}, 15, {16, 10}},
        {19, 17, {11, 11}, {0, 0}, 15, {11, 18}},
        {20, 18, {17, 17}, {10, -5}, 15, {16, 16}},
    };
    // 19 entries are all the USSR side reads.
    for (const auto& r : rows)
        check_display_row<weapons::WP_GUN_INI, weapons::WP_GUN_INI_B1>(r, "SETTED_WP_GUN", "SCALE", 19, false);
}

TEST(GunDisplay, EveryNatoRow) {
    // These ids have no gap, so the entry is id - 1 throughout and id 21 needs a list of 21.
    const DisplayRow rows[] = {
        {1, 0, {14, 14}, {6, 0}, 15, {16, 12}},   {2, 1, {13, 15}, {5, 0}, 13, {16, 13}},
        {3, 2, {13, 15}, {5, 0}, 13, {16, 15}},   {4, 3, {13, 15}, {5, 0}, 13, {16, 15}},
        {5, 4, {15, 16}, {0, 0}, 15, {15, 16}},   {6, 5, {15, 16}, {0, 0}, 15, {15, 16}},
        {7, 6, {16, 16}, {-2, 0}, 16, {15, 17}},  {8, 7, {14, 14}, {5, 0}, 14, {17, 15}},
        {9, 8, {15, 15}, {-2, 0}, 15, {14, 15}},  {10, 9, {13, 13}, {-2, 0}, 13, {15, 17}},
        {11, 10, {15, 15}, {-5, 2}, 15, {13, 16}}, {12, 11, {13, 14}, {-5, 0}, 13, {15, 15}},
        {13, 12, {14, 15}, {0, 0}, 14, {16, 17}}, {14, 13, {14, 15}, {0, 0}, 14, {14, 15}},
        {15, 14, {14, 15}, {0, 0}, 14, {14, 16}}, {16, 15, {14, 15}, {0, 0}, 14, {13, 17}},
        {17, 16, {14, 15}, {0, 0}, 14, {13, 17}}, {18, 17, {14, 15}, {0, 0}, 14, {13, 15}},
        {19, 18, {14, 15}, {0, 0}, 14, {13, 15}}, {20, 19, {14, 15}, {0, 0}, 14, {13, 15}},
        {21, 20, {17, 17}, {18, 0}, 14, {16, 14}},
    };
    for (const auto& r : rows)
        check_display_row<weapons::NATO_GUN_INI, weapons::NATO_GUN_INI_B>(r, "SETTED_NATO_GUN", "SCALE_NT", 21, true);
}

// Nothing changes and no key is written; a key from an earlier level keeps its value.
template <class D>
void check_unchanged(const char* selection_key, std::optional<int32_t> id, size_t entries, const char* scale_key) {
    SCOPED_TRACE(std::string(selection_key) + " " + (id ? std::to_string(*id) : std::string("absent")) + ", " +
                 std::to_string(entries) + " entries");
    DisplayRig<D> rig(selection_key, id, entries);
    // No row stores 99, so finding it afterwards proves that the set-up did not write the key.
    rig.store().set_int(scale_key, 99);
    Shown s = rig.run(scale_key);
    EXPECT_EQ(s.picture, "scene_pic");
    EXPECT_EQ(s.scale, kGanScale);
    EXPECT_EQ(s.position, kGanAt);
    EXPECT_EQ(s.key, 99);
}

TEST(GunDisplay, IdsWithoutARow) {
    for (auto id : {std::optional<int32_t>{}, std::optional<int32_t>{13}, std::optional<int32_t>{21},
                    std::optional<int32_t>{-1}}) {
        // With 20 entries the list is not what stops id 21: by the id - 2 pattern it would take
        // entry 19, which exists. Only the missing row can leave the scene unchanged.
        check_unchanged<weapons::WP_GUN_INI>("SETTED_WP_GUN", id, 20, "SCALE");
        check_unchanged<weapons::WP_GUN_INI_B1>("SETTED_WP_GUN", id, 20, "SCALE");
    }
    for (auto id : {std::optional<int32_t>{}, std::optional<int32_t>{22}, std::optional<int32_t>{-1}}) {
        check_unchanged<weapons::NATO_GUN_INI>("SETTED_NATO_GUN", id, 21, "SCALE_NT");
        check_unchanged<weapons::NATO_GUN_INI_B>("SETTED_NATO_GUN", id, 21, "SCALE_NT");
    }
}

// A scene list too short for the id's entry ends the set-up before anything changes.
TEST(GunDisplay, ListTooShortForTheId) {
    // Id 21 takes entry 20, so a list of 20 is one short.
    check_unchanged<weapons::NATO_GUN_INI>("SETTED_NATO_GUN", 21, 20, "SCALE_NT");  // the initial length
    check_unchanged<weapons::NATO_GUN_INI_B>("SETTED_NATO_GUN", 21, 20, "SCALE_NT");
    // One short again: id 20 takes entry 18 and the list ends at 17.
    check_unchanged<weapons::WP_GUN_INI>("SETTED_WP_GUN", 20, 18, "SCALE");
    check_unchanged<weapons::WP_GUN_INI>("SETTED_WP_GUN", 1, 0, "SCALE");

    // The class's own list has 20 entries: enough for every USSR id, one short for NATO 21.
    DisplayRig<weapons::NATO_GUN_INI> rig("SETTED_NATO_GUN", 21, 0);
    // A temporary object supplies the list the class starts with, replacing the empty one the rig
    // filled in. No key was stored beforehand here, so the key must be absent rather than 99.
    rig.display->sprites = weapons::NATO_GUN_INI{}.sprites;
    EXPECT_EQ(rig.run("SCALE_NT").key, std::nullopt);
    EXPECT_TRUE(rig.world.log().contains("sprites"));
}

// Each missing piece stops the set-up at the step that needs it.
TEST(GunDisplay, MissingReferences) {
    {
        DisplayRig<weapons::WP_GUN_INI> rig("SETTED_WP_GUN", 1, 19);
        // Overrides the reference the rig has just filled. The picture still changes, which shows
        // that it is set before gan is needed.
        rig.set(*rig.display, "GAN", Value::null());
        Shown s = rig.run("SCALE");
        EXPECT_EQ(s.picture, "pic0");
        EXPECT_EQ(s.scale, kGanScale);
        EXPECT_EQ(s.key, std::nullopt);
    }
    {
        DisplayRig<weapons::WP_GUN_INI> rig("SETTED_WP_GUN", 1, 19);
        rig.set(*rig.display, "player", Value::null());
        Shown s = rig.run("SCALE");
        EXPECT_EQ(s.picture, "pic0");
        // The scale is already written when the missing player stops the set-up. Position and key
        // come later, so both stay as they were.
        EXPECT_EQ(s.scale, (Vec3{15, 15, 0}));
        EXPECT_EQ(s.position, kGanAt);
        EXPECT_EQ(s.key, std::nullopt);
    }
    {
        // No sprite renderer on the display's own object: nothing changes.
        Rig rig;
        // Built by hand on the plain Rig because DisplayRig gives the display's object a picture
        // component every time. The other references are filled, so the missing renderer is the
        // one thing that can stop the set-up.
        rig.store().set_int("SETTED_NATO_GUN", 1);
        GameObject& own = rig.world.create_object("display");
        auto& d = own.add_component<weapons::NATO_GUN_INI>();
        GameObject& gan = rig.world.create_object("gan");
        d.GAN = gan.ref();
        d.player = own.ref();
        rig.world.start_scene();
        // The scale a new object starts with.
        EXPECT_EQ(gan.transform().local_scale(), (Vec3{1, 1, 1}));
        EXPECT_FALSE(rig.store().has("SCALE_NT"));
    }
}

}  // namespace
