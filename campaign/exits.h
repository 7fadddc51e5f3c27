// Level exits: a trigger the soldier walks into. The exit records the level's progress key,
// shows the level-complete objects, removes the player and one more object, and banks both
// sides' in-level coins. `EXIT_LVL` (campaign 1) and `ntc2_exit` (campaigns 2 to 6) are one
// exit mechanism, told apart by which campaigns' level ids they name; `exit_final` shows the
// game's ending at its first contact in a store without the ending marker.
#pragma once

#include <cstdint>
#include <string>

#include "common/keys.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace campaign {

class LevelExit : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gm;
    engine::Ref<engine::GameObject> gm1;
    engine::Ref<engine::GameObject> gm2;
    engine::Ref<engine::GameObject> gm3;
    engine::Ref<engine::GameObject> gm4;
    engine::Ref<engine::GameObject> II;   // carries the USSR side's coin counter
    engine::Ref<engine::GameObject> II1;  // carries the NATO side's coin counter
    int32_t gamelevelid = 0;
    std::string HU;
    std::string HU1;
    int32_t HU2 = 0;
    int32_t HU3 = 0;
    std::string NHU;
    std::string NHU1;
    int32_t NHU2 = 0;
    int32_t NHU3 = 0;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> prik;

    // Whether a touch is the player's: the touching collider's own object carries the player
    // marker and is not already destroyed (a destroyed soldier still touches until its frame
    // ends, and must not complete the level twice).
    static bool is_player(const engine::Collider2D& other);

protected:
    // The contact of an exit that names its progress key by `kind`.
    void reach(common::keys::ExitKind kind, const engine::Collider2D& other);
    // The level-complete steps: shown objects, removed objects, both sides banked.
    void complete();
};

class EXIT_LVL final : public LevelExit {
public:
    void on_contact(engine::Collider2D& other) override { reach(common::keys::ExitKind::ExitLvl, other); }
};

class ntc2_exit final : public LevelExit {
public:
    void on_contact(engine::Collider2D& other) override { reach(common::keys::ExitKind::Ntc2Exit, other); }
};

// The exit of the game's last level: always "2uc20"; the first contact in a store without
// "end5" shows the ending (`pls`, then `kn` after `sch` seconds) and banks nothing.
class exit_final final : public LevelExit {
public:
    engine::Ref<engine::GameObject> pls;
    engine::Ref<engine::GameObject> kn;
    float sch = 0;
    bool isend = false;

    void on_create() override { isend = false; }
    void on_frame() override;
    void on_contact(engine::Collider2D& other) override;
};

// A marker of a level's end with nothing to do.
class EXIT_FROM_LVL final : public engine::Behaviour {
public:
    void on_create() override {}
    void on_frame() override {}
};

void register_exit_classes();

}  // namespace campaign
