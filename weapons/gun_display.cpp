/*
 * Shows the chosen gun at level start by matching a stored weapon id to one row of its side's
 * table. Each on_create hands show a side, a place and a key to write; show reads the id, finds
 * the row, then sets the picture, the scale and, on the soldier, the position. An id with no row
 * leaves all of these, and the scale key, as they were.
 */
#include "weapons/gun_display.h"

#include "common/keys.h"
#include "engine/core/errors.h"
#include "engine/core/registry.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

namespace weapons {

namespace {

using engine::Vec2;

// The USSR pictures skip id 13, which no card writes: id 14 takes entry 12.
constexpr DisplayRow kUssrRows[] = {
    // id entry  soldier scale  offset  "SCALE"  HUD scale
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
    {14, 12, {18, 18}, {-5, 5}, 15, {13, 14}},
    {15, 13, {19, 18}, {-19, -3}, 15, {12, 16}},
    {16, 14, {17, 17}, {-5, -5}, 15, {10, 16}},
    {17, 15, {18, 18}, {-5, 0}, 15, {14, 16}},
    {18, 16, {17, 17}, {14, 0}, 15, {16, 10}},
    {19, 17, {11, 11}, {0, 0}, 15, {11, 18}},
    {20, 18, {17, 17}, {10, -5}, 15, {16, 16}},
};

// Here the ids run from 1 to 21 without a gap, so the entry is id - 1 throughout. Id 21 takes
// entry 20, so the picture list must hold 21 pictures for the last row to show.
constexpr DisplayRow kNatoRows[] = {
    {1, 0, {14, 14}, {6, 0}, 15, {16, 12}},
    {2, 1, {13, 15}, {5, 0}, 13, {16, 13}},
    {3, 2, {13, 15}, {5, 0}, 13, {16, 15}},
    {4, 3, {13, 15}, {5, 0}, 13, {16, 15}},
    {5, 4, {15, 16}, {0, 0}, 15, {15, 16}},
    {6, 5, {15, 16}, {0, 0}, 15, {15, 16}},
    {7, 6, {16, 16}, {-2, 0}, 16, {15, 17}},
    {8, 7, {14, 14}, {5, 0}, 14, {17, 15}},
    {9, 8, {15, 15}, {-2, 0}, 15, {14, 15}},
    {10, 9, {13, 13}, {-2, 0}, 13, {15, 17}},
    {11, 10, {15, 15}, {-5, 2}, 15, {13, 16}},
    {12, 11, {13, 14}, {-5, 0}, 13, {15, 15}},
    {13, 12, {14, 15}, {0, 0}, 14, {16, 17}},
    {14, 13, {14, 15}, {0, 0}, 14, {14, 15}},
    {15, 14, {14, 15}, {0, 0}, 14, {14, 16}},
    {16, 15, {14, 15}, {0, 0}, 14, {13, 17}},
    {17, 16, {14, 15}, {0, 0}, 14, {13, 17}},
    {18, 17, {14, 15}, {0, 0}, 14, {13, 15}},
    {19, 18, {14, 15}, {0, 0}, 14, {13, 15}},
    {20, 19, {14, 15}, {0, 0}, 14, {13, 15}},
    {21, 20, {17, 17}, {18, 0}, 14, {16, 14}},
};

// Each side holds a span over its table, not a copy. Both live as long as the program, so the
// reference kept in Kind cannot dangle.
constexpr DisplaySide kUssr{common::keys::kSelectedUssrGun, kUssrRows};
constexpr DisplaySide kNato{common::keys::kSelectedNatoGun, kNatoRows};

// Looks the id up by value, not by position, because the USSR ids have a gap: id 14 sits at index
// 12.
const DisplayRow* find_row(const DisplaySide& side, int32_t id) {
    for (const auto& r : side.rows)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

// With on_soldier set, player must not be null, since it is dereferenced for the anchor. For USSR
// id 14 and a player at (100, 50), the gun gets entry 12, scale 18 by 18 and position (95, 55),
// and the scale key gets 15.
void GunDisplay::show(const Kind& kind, const engine::Ref<engine::GameObject>* player) {
    // ID_NOW keeps the stored id even when no row matches it.
    ID_NOW = engine::prefs(world()).get_int(kind.side.selection_key);
    const DisplayRow* row = find_row(kind.side, ID_NOW);
    if (row == nullptr) return;

    // A scene list too short for the id ends the set-up before anything changes.
    const std::string& picture = engine::checked_at(sprites, static_cast<int64_t>(row->entry), "sprites");
    if (kind.on_soldier) get_component<engine::SpriteRenderer>()->sprite = picture;
    else get_component<engine::Image>()->sprite = picture;

    Vec2 scale = kind.on_soldier ? row->soldier_scale : row->hud_scale;
    GAN->transform().set_local_scale({scale.x, scale.y, 0});

    // The offset is added to the player's position once, during on_create; nothing here moves the
    // gun along with the player later.
    if (kind.on_soldier) {
        engine::Vec3 anchor = (*player)->transform().position();
        GAN->transform().set_position({anchor.x + row->offset.x, anchor.y + row->offset.y, 0});
    }
    if (kind.scale_key != nullptr) engine::prefs(world()).set_int(kind.scale_key, row->scale_value);
}

// Registers the fields all four classes inherit; the two soldier classes add their own player
// field after it.
template <class T>
void GunDisplay::describe_common(T& c) {
    c.field("sprites", &GunDisplay::sprites).field("ID_NOW", &GunDisplay::ID_NOW).field("GAN", &GunDisplay::GAN);
}

void WP_GUN_INI::on_create() { show({kUssr, true, common::keys::kGunScale}, &player); }
void WP_GUN_INI_B1::on_create() { show({kUssr, false, nullptr}, nullptr); }
void NATO_GUN_INI::on_create() { show({kNato, true, common::keys::kGunScaleNato}, &player); }
// Writes the same key as NATO_GUN_INI. Both take the value from the row of the same selected id,
// so it does not matter which is created first.
void NATO_GUN_INI_B::on_create() { show({kNato, false, common::keys::kGunScaleNato}, nullptr); }

void WP_GUN_INI::describe() {
    auto c = engine::Registry::global().add<WP_GUN_INI>("WP_GUN_INI");
    describe_common(c);
    c.field("player", &WP_GUN_INI::player);
}

void WP_GUN_INI_B1::describe() {
    auto c = engine::Registry::global().add<WP_GUN_INI_B1>("WP_GUN_INI_B1");
    describe_common(c);
}

void NATO_GUN_INI::describe() {
    auto c = engine::Registry::global().add<NATO_GUN_INI>("NATO_GUN_INI");
    describe_common(c);
    c.field("player", &NATO_GUN_INI::player);
}

void NATO_GUN_INI_B::describe() {
    auto c = engine::Registry::global().add<NATO_GUN_INI_B>("NATO_GUN_INI_B");
    describe_common(c);
}

}  // namespace weapons
