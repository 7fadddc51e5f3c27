// The balance grant buttons: `Jest` sets a side's balance outright to 10000000.
#pragma once

#include "engine/core/component.h"

namespace loot {

// What a grant writes.
struct GrantRow {
    const char* name;     // the class's scene name
    const char* key;      // the balance it replaces
};

inline constexpr const char* kGrantedBalance = "10000000";

// The grant mechanism; G is the member's class and provides `static const GrantRow& row()`.
template <class G>
class Grant : public engine::Behaviour {
public:
    // Bound to a button: replaces the balance, whatever it held (or creates it).
    void Jest();
    static void describe();
};

class getic final : public Grant<getic> {
public:
    static const GrantRow& row();
};
class getnb final : public Grant<getnb> {
public:
    static const GrantRow& row();
};

extern template class Grant<getic>;
extern template class Grant<getnb>;

}  // namespace loot
