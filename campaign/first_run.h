// First-run defaults: seeds an empty store with the starter weapons, the starting armour,
// both balances and the first blueprints, once ever.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"

namespace campaign {

struct FirstRunDefault {
    const char* key;
    bool is_text;
    int32_t number;   // integer keys
    const char* text; // text keys
};

// In the order they are written; the first-run marker comes first.
extern const std::array<FirstRunDefault, 14> kFirstRunDefaults;

// Placed in the first scene a new player sees, before anything reads a balance.
class ONCE : public engine::Behaviour {
public:
    void on_create() override;
};

}  // namespace campaign
