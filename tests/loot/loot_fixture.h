// The battle's running engine with the loot classes registered too, and helpers to build the
// level's counters and their texts in code.
#pragma once

#include <string>

#include "battle/battle_fixture.h"
#include "engine/ui/ui.h"
#include "loot/loot.h"

namespace loot_test {

class LootTest : public battle_test::BattleTest {
protected:
    LootTest() { loot::register_classes(); }

    // A UI text on an object of its own.
    engine::Ref<engine::Text> text(const std::string& name) {
        auto& t = world().create_object(name).add_component<engine::Text>();
        return t.self_ref(&t);
    }
    // A behaviour on a new object with a tag.
    template <class T>
    T& tagged(const std::string& name, const std::string& tag) {
        auto& o = world().create_object(name);
        o.set_tag(tag);
        return o.add_component<T>();
    }
};

}  // namespace loot_test
