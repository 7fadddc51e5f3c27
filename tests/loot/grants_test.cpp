// The grant buttons replace one side's balance with 10000000 and touch nothing else.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "loot/grants.h"
#include "loot_fixture.h"

namespace {

// Presses the two grant buttons over balances that are small, larger than the grant, unreadable or
// absent, and checks that the store then holds the grant itself. Both behaviours sit on one
// object; each case gives the world a new store, finds its behaviour through the class registry
// and invokes Jest on it directly.
class GrantsTest : public loot_test::LootTest {};

TEST_F(GrantsTest, JestReplacesOrCreatesItsSidesBalanceOnly) {
    struct Case {
        const char* grant;
        const char* key;
        const char* other;
        std::optional<std::string> before;  // none: the key is absent
        int presses;
    };
    // Replacing must not turn into adding: 2500 has to become 10000000, not 10002500.
    const Case cases[] = {
        {"getic", "MONEY", "MONEY_NATO", "2500", 1},
        {"getic", "MONEY", "MONEY_NATO", "2147483647", 1},  // above the grant: lowered
        {"getic", "MONEY", "MONEY_NATO", std::nullopt, 2},
        {"getnb", "MONEY_NATO", "MONEY", "2500", 1},
        {"getnb", "MONEY_NATO", "MONEY", "not a number", 1},
        {"getnb", "MONEY_NATO", "MONEY", std::nullopt, 2},
    };
    auto& buttons = world().create_object("buttons");
    buttons.add_component<loot::getic>();
    buttons.add_component<loot::getnb>();
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grant) + " over " + c.before.value_or("nothing"));
        auto fresh = engine::PreferenceStore::in_memory();  // each case from its own store
        world().provide<engine::PreferenceStore>(fresh.get());
        engine::PreferenceStore& store = *fresh;
        if (c.before) store.set_string(c.key, *c.before);
        store.set_string(c.other, "777");
        store.set_int("CHER", 10);
        const auto keys_before = store.keys();
        const engine::ClassInfo* info = engine::Registry::global().find(c.grant);
        ASSERT_NE(info, nullptr);
        engine::Component* g = nullptr;
        for (auto& comp : buttons.components())
            if (engine::Registry::global().of(*comp) == info) g = comp.get();
        ASSERT_NE(g, nullptr);
        for (int i = 0; i < c.presses; ++i) world().invoke_operation(*g, "Jest", nullptr);
        EXPECT_EQ(store.get_string(c.key), "10000000");
        EXPECT_EQ(store.get_string(c.other), "777");
        EXPECT_EQ(store.get_int("CHER"), 10);
        // With no balance before, the two seeded keys become three, and a second press adds no
        // fourth.
        EXPECT_EQ(store.keys().size(), keys_before.size() + (c.before ? 0 : 1));
    }
    // The world was given only a raw pointer to each case's store, and the last of those died with
    // the loop body, so the fixture's own store is put back here.
    world().provide<engine::PreferenceStore>(&store());
    EXPECT_TRUE(world().log().entries().empty()) << world().log().lines().front();
}

}  // namespace
