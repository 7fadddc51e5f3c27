// The USSR side's coin counter as the player's death reads it: its text `D`.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace battle_test {

struct CoinCounterStandIn : engine::Behaviour {
    std::string D;
};

inline void register_coin_counter() {
    engine::Registry::global().add<CoinCounterStandIn>("MONEYN").field("D", &CoinCounterStandIn::D);
}

inline void add_coin_counter(engine::GameObject& o, const std::string& text) {
    o.add_component<CoinCounterStandIn>().D = text;
}

}  // namespace battle_test
