// The chosen gun shown when a level starts: on the soldier (WP_GUN_INI, NATO_GUN_INI) and in
// the HUD (WP_GUN_INI_B1, NATO_GUN_INI_B). One set-up, GunDisplay::show, driven by each side's
// display table; each class names its side, where it shows and which key it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace weapons {

// How one weapon id is shown: its picture entry, the soldier's gun scale and offset from the
// player, the scale key's value, and the HUD picture's scale.
struct DisplayRow {
    int32_t id;
    size_t entry;
    engine::Vec2 soldier_scale;
    engine::Vec2 offset;
    int32_t scale_value;
    engine::Vec2 hud_scale;
};

struct DisplaySide {
    const char* selection_key;
    std::span<const DisplayRow> rows;
};

class GunDisplay : public engine::Behaviour {
public:
    // Pictures by entry; the scene's list replaces this one.
    std::vector<std::string> sprites = std::vector<std::string>(20);
    int32_t ID_NOW = 0;
    engine::Ref<engine::GameObject> GAN;  // the object whose scale (and position) fit the gun

protected:
    struct Kind {
        const DisplaySide& side;
        bool on_soldier;        // a sprite renderer placed by the player; else a HUD image
        const char* scale_key;  // nullptr: writes no key
    };
    // `player` anchors the soldier's gun; the HUD passes nullptr.
    void show(const Kind& kind, const engine::Ref<engine::GameObject>* player);
    template <class T>
    static void describe_common(T& c);
};

class WP_GUN_INI : public GunDisplay {
public:
    engine::Ref<engine::GameObject> player;
    void on_create() override;
    static void describe();
};

class WP_GUN_INI_B1 : public GunDisplay {
public:
    void on_create() override;
    static void describe();
};

class NATO_GUN_INI : public GunDisplay {
public:
    engine::Ref<engine::GameObject> player;
    void on_create() override;
    static void describe();
};

class NATO_GUN_INI_B : public GunDisplay {
public:
    void on_create() override;
    static void describe();
};

}  // namespace weapons
