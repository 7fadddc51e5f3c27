// First-run defaults: fourteen writes in order on an empty store, none once the marker exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/store/store.h"

namespace {

// Runs a scene object carrying ONCE against an in-memory preference store and records the key of
// each write the store reports. SetUp registers the classes and connects store, world and
// listener; create_once then starts the scene, which is when the defaults are written. The tests
// compare the recorded keys with a list, so their order matters as well as their names. A test
// that replaces the store has to give the new one to the world and install the listener again.
class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        campaign::register_classes();
        world.provide(store.get());
        store->set_write_listener([this](std::string_view k) { writes.emplace_back(k); });
    }
    // A new object carrying ONCE, created at the next scheduling point.
    void create_once() {
        auto& o = world.create_object("FirstRun");
        o.attach(engine::Registry::global().find("ONCE")->make());
        world.start_scene();
    }

    // Declared before the world, so it is destroyed after it: the world is given only a plain
    // pointer to this store.
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::in_memory();
    engine::World world;
    std::vector<std::string> writes;
};

TEST_F(FirstRunTest, EmptyStoreGetsTheDefaultsInOrderOnce) {
    create_once();
    const std::vector<std::string> order = {"FRSTGM",          "BG_AK103",  "BG_AK47_1",  "BG_FN_FAL_1", "BG_AKS74",
                                            "BG_AKS74U_1",     "BG_OTS14",  "SETTED_WP_GUN", "SETTED_NATO_GUN",
                                            "MONEY",           "MONEY_NATO", "CHER",      "BG_B5",       "SETTED_ARMOR"};
    EXPECT_EQ(writes, order);
    EXPECT_EQ(store->get_string("FRSTGM"), "1");
    EXPECT_EQ(store->get_string("MONEY"), "2500");
    EXPECT_EQ(store->get_string("MONEY_NATO"), "2500");
    struct Int {
        const char* key;
        int32_t value;
    };
    for (Int i : {Int{"BG_AK103", 0}, {"BG_AK47_1", 1}, {"BG_FN_FAL_1", 1}, {"BG_AKS74", 0}, {"BG_AKS74U_1", 0},
                  {"BG_OTS14", 0}, {"SETTED_WP_GUN", 1}, {"SETTED_NATO_GUN", 1}, {"CHER", 10}, {"BG_B5", 1},
                  {"SETTED_ARMOR", 3}}) {
        EXPECT_TRUE(store->has(i.key)) << i.key;
        EXPECT_EQ(store->get_int(i.key), i.value) << i.key;
    }
    EXPECT_EQ(store->get_string("FRSTGM"), "1");
    EXPECT_EQ(store->get_int("MONEY"), 0);  // text keys are text only
    EXPECT_FALSE(store->has("AID"));
    EXPECT_FALSE(store->has("BINTS"));
    EXPECT_FALSE(store->has("BG_AK12"));

    // From here on the list holds only what the second creation and the frame after it write.
    writes.clear();
    create_once();  // a second creation: the marker is there
    world.frame(0.02f);
    EXPECT_TRUE(writes.empty());
}

TEST_F(FirstRunTest, MarkerAloneWithAnyValueStopsTheDefaults) {
    for (const char* marker : {"", "1", "0", "anything"}) {
        store = engine::PreferenceStore::in_memory();
        world.provide(store.get());
        // Set before the listener goes on, so this write is not recorded and an empty list means
        // ONCE wrote nothing.
        store->set_string("FRSTGM", marker);
        writes.clear();
        store->set_write_listener([this](std::string_view k) { writes.emplace_back(k); });
        create_once();
        EXPECT_TRUE(writes.empty()) << '"' << marker << '"';
        EXPECT_FALSE(store->has("MONEY"));
        EXPECT_EQ(store->keys().size(), 1u);
    }
}

}  // namespace
