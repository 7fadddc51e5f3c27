// The USSR side's coin counter as the player's death finds it, holding a given text.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "loot/counters.h"

namespace battle_test {

inline void register_coin_counter() { loot::register_counter_classes(); }

// Before its first refresh a counter holds the scene's text: the health's bank reads it as is.
inline void add_coin_counter(engine::GameObject& o, const std::string& text) {
    auto& c = o.add_component<loot::MONEYN>();
    c.set_enabled(false);  // keeps `text`: no refresh overwrites it
    c.D = text;
}

}  // namespace battle_test
