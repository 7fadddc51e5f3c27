// The two sandbox levels as shipped: each side's weapon fires every weapon id of its table,
// counts on the HUD, and its gun display shows the chosen gun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle.h"
#include "campaign/campaign.h"
#include "engine/app/engine.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "loot/loot.h"
#include "weapons/gun_display.h"
#include "weapons/player_weapon.h"
#include "weapons/weapons.h"

namespace {

using engine::GameObject;

// Runs one scene once per weapon id, with W as the side's weapon component and Display as its gun
// display. Each id gets its own Engine, so ammunition, shots and log entries do not carry over to
// the next. A failed ASSERT returns from this helper, so the ids after it are not tried.
template <class W, class Display>
void fires_every_weapon(const std::string& scene, const char* key, const std::vector<int32_t>& ids) {
    engine::register_engine_classes();
    battle::register_classes();
    campaign::register_classes();
    loot::register_classes();  // the levels' coin pickups and counters
    weapons::register_classes();
    for (int32_t id : ids) {
        SCOPED_TRACE(scene + ", weapon id " + std::to_string(id));
        engine::Engine e({std::string(GAME_SOURCE_DIR) + "/content", "", 3});
        // Stored before the load, so the level already finds this id chosen when it starts.
        e.store().set_int(key, id);
        std::string error;
        ASSERT_TRUE(e.scenes().load_now(scene, &error)) << error;
        engine::World& world = e.world();
        W* gun = world.find_component<W>().get_if();
        ASSERT_NE(gun, nullptr);

        e.input().set_stick("AimStick", 3, 1);
        // Ten frames of 0.02 give 0.2 seconds of game time, in which the gun must count at least
        // two shots.
        for (int f = 0; f < 10; ++f) world.frame(0.02f);
        e.input().set_stick("AimStick", 0, 0);
        world.frame(0.02f);

        EXPECT_GE(gun->AN, 2);
        int shots = 0;
        // Counts just the shots present in the world at this moment, so the bound is looser than
        // the one on AN.
        for (GameObject* o : world.objects()) shots += o->name() == "PlayerShot";
        EXPECT_GE(shots, 1);
        // AMMO is one less than the magazine size: with AMMO 29 and AN 3 the counter must read
        // 27/30.
        const std::string magazine = std::to_string(gun->AMMO + 1);
        EXPECT_EQ(world.find_by_name("AmmoCounter")->get_component<engine::Text>()->text,
                  std::to_string(gun->AMMO + 1 - gun->AN) + "/" + magazine);

        Display* display = world.find_component<Display>().get_if();
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->ID_NOW, id);
        // The template keyword is needed because the type of display depends on the Display
        // parameter.
        EXPECT_FALSE(display->game_object().template get_component<engine::SpriteRenderer>()->sprite.empty());
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty log.
        EXPECT_TRUE(world.log().entries().empty()) << world.log().lines().front();
    }
}

// The ids skip 4 and 13, and the list is kept by hand: an id new to the table must be added here
// to be tested.
TEST(Sandbox, UssrWeaponFiresEveryWeaponOfItsTable) {
    fires_every_weapon<weapons::WeaponScript, weapons::WP_GUN_INI>(
        "sandbox", "SETTED_WP_GUN", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20});
}

TEST(Sandbox, NatoWeaponFiresEveryWeaponOfItsTable) {
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 21; ++id) ids.push_back(id);
    fires_every_weapon<weapons::NT_WeaponScript, weapons::NATO_GUN_INI>("sandbox-nato", "SETTED_NATO_GUN", ids);
}

}  // namespace
