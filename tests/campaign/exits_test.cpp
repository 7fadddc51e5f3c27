// Level exits: the player test, the progress key of each level id, the level-complete steps,
// banking of both sides with its failures, and the last level's ending.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "battle/soldier.h"
#include "campaign/campaign.h"
#include "campaign/exits.h"
#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/store.h"
#include "loot/counters.h"
#include "loot/loot.h"

namespace {

using engine::GameObject;

// Drives level exits through real physics contacts and checks what they store, show and remove. A
// test calls exit<T>() to build the scene around one exit, then start() to begin it and fill the
// counters, then walk_in() to put a body on the trigger. The results are read from the store's
// texts, from the ordered list of written keys, and from the exit's own references. World and
// store outlive a single case, so a looping test clears the world and resets the balances between
// cases.
class ExitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::register_physics_classes();
        engine::register_media_classes();
        battle::register_classes();
        loot::register_classes();
        campaign::register_classes();
        world.provide<engine::PhysicsSystem>(&physics);
        // Physics is both provided, so that it can be looked up, and added as a system, so that
        // each world frame steps it and delivers contacts.
        world.add_system(&physics);
        // In memory, so its frame commits do not matter: the tests change stores between cases.
        world.provide<engine::PreferenceStore>(store.get());
        store->set_string("MONEY", "2500");
        store->set_string("MONEY_NATO", "2500");
        // The listener is attached after the two balances are seeded, so the seeds do not appear
        // in the list of writes.
        store->set_write_listener([this](std::string_view k) { writes.emplace_back(k); });
    }

    // An exit of class T at the origin, with its shown objects, both counters and the player.
    template <class T>
    T& exit(int32_t level_id, int ussr_coins = 350, int nato_coins = 100) {
        auto& o = world.create_object("Exit");
        o.add_component<engine::BoxCollider2D>().set_trigger(true);
        o.transform().set_local_scale({100, 100, 1});
        T& e = o.add_component<T>();
        e.gamelevelid = level_id;
        // The five objects start hidden, so finding them active later proves that the exit
        // switched them on.
        engine::Ref<GameObject>* shown[] = {&e.gm, &e.gm1, &e.gm2, &e.gm3, &e.gm4};
        for (auto* s : shown) {
            GameObject& g = world.create_object("Complete");
            g.set_active(false);
            *s = g.ref();
        }
        auto& counters = world.create_object("Counters");
        ussr = &counters.add_component<loot::MONEYN>();
        nato = &counters.add_component<loot::NT_MONEYN>();
        // Both references name the same object, which carries the USSR and the NATO counter
        // together.
        e.II = counters.ref();
        e.II1 = counters.ref();
        // The coins are only remembered here. They reach the counters in start(), so a test that
        // skips start() touches the exit without them.
        coins = {ussr_coins, nato_coins};
        soldier = &world.create_object("Soldier");
        // Far outside the trigger at the origin, so there is no contact until walk_in() moves the
        // soldier. Zero gravity keeps it from falling away meanwhile.
        soldier->transform().set_position({-3000, 0, 0});
        soldier->add_component<engine::Rigidbody2D>().set_gravity_scale(0);
        soldier->add_component<engine::BoxCollider2D>();
        // The marker alone counts: its own hooks are not part of this test.
        soldier->add_component<battle::bl_ControllerExampleRUN>().set_enabled(false);
        e.player = soldier->ref();
        e.prik = world.create_object("prik").ref();
        return e;
    }
    // Starts the scene and lets the counters refresh once with the coins picked up.
    void start() {
        world.start_scene();
        ussr->MNN1 = coins.first;
        nato->MNN1 = coins.second;
        // This frame is the counters' refresh. Clearing the list afterwards drops keys logged by
        // seeding or scene start, leaving only what the touch writes.
        world.frame(engine::World::kFixedStep);
        writes.clear();
    }
    // The body is placed straight on the exit and one fixed step is run, so the contact is handled
    // before this returns.
    void walk_in(GameObject& who) {
        who.transform().set_position({0, 0, 0});
        world.frame(engine::World::kFixedStep);
    }
    // Leaving ends the overlap, which is what lets a later walk_in() count as a new contact.
    void walk_out(GameObject& who) {
        who.transform().set_position({-3000, 0, 0});
        world.frame(engine::World::kFixedStep);
    }
    // False means that at least one of the five is still hidden, not that all of them are.
    static bool all_shown(const campaign::LevelExit& e) {
        for (auto* g : {&e.gm, &e.gm1, &e.gm2, &e.gm3, &e.gm4})
            if (!(*g)->active_self()) return false;
        return true;
    }

    // Must stay declared before physics, whose constructor takes the world.
    engine::World world{3};
    engine::PhysicsSystem physics{world};
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::in_memory();
    std::vector<std::string> writes;
    // These pointers belong to objects in the world: world.clear() leaves them dangling, and the
    // next exit<T>() call sets them again.
    loot::MONEYN* ussr = nullptr;
    loot::NT_MONEYN* nato = nullptr;
    std::pair<int, int> coins;
    GameObject* soldier = nullptr;
};

// An empty key means that the id stores no progress, while the rest of the exit still runs.
struct IdCase {
    int32_t id;
    std::optional<std::string> key;
};

TEST_F(ExitsTest, LevelIdsNameTheirProgressKeyAndOthersNone) {
    const std::vector<IdCase> first = {{1, "1"}, {24, "24"}, {25, "25"}, {26, "26"}, {0, {}}, {27, {}}, {-1, {}},
                                       {201, {}}};
    // The rows take the ends of each id band and neighbours just outside. The number in the key
    // restarts in each band: 225 is 25 past 200, giving "3nt25", while 226 gives no key.
    const std::vector<IdCase> later = {
        {1, "2nt1"},     {26, "2nt26"},   {201, "3nt1"},   {225, "3nt25"},  {301, "4nt1"},   {325, "4nt25"},
        {1001, "1uc1"},  {1020, "1uc20"}, {2001, "2uc1"},  {2020, "2uc20"}, {0, {}},         {27, {}},
        {200, {}},       {226, {}},       {326, {}},       {1000, {}},      {1021, {}},      {2000, {}},
        {2021, {}},      {-201, {}},      {INT32_MAX, {}}, {INT32_MIN, {}},
    };
    for (bool campaign_one : {true, false}) {
        for (const IdCase& c : campaign_one ? first : later) {
            SCOPED_TRACE(::testing::Message() << (campaign_one ? "EXIT_LVL " : "ntc2_exit ") << c.id);
            // The two exit classes are different types, so the cast gives the conditional one
            // common base type and the same checks serve both.
            campaign::LevelExit& e = campaign_one ? static_cast<campaign::LevelExit&>(exit<campaign::EXIT_LVL>(c.id))
                                                  : exit<campaign::ntc2_exit>(c.id);
            start();
            walk_in(*soldier);
            // Comparing the whole list checks the order as well: progress first, then the USSR
            // balance, then the NATO one, with no other write between them.
            std::vector<std::string> expected;
            if (c.key) expected.push_back(*c.key);
            expected.insert(expected.end(), {"MONEY", "MONEY_NATO"});
            EXPECT_EQ(writes, expected);
            if (c.key) {
                EXPECT_EQ(store->get_int(*c.key), 1);
            }
            // Whatever the id, the level completes and both sides bank.
            EXPECT_TRUE(all_shown(e));
            EXPECT_FALSE(e.player.valid());
            EXPECT_FALSE(e.prik.valid());
            // 2500 plus the default 350 coins; the NATO side is 2500 plus 100.
            EXPECT_EQ(store->get_string("MONEY"), "2850");
            EXPECT_EQ(store->get_string("MONEY_NATO"), "2600");
            world.clear();
            // Without this reset the next case would start from 2850. These writes are logged too,
            // and the next start() clears them.
            store->set_string("MONEY", "2500");
            store->set_string("MONEY_NATO", "2500");
        }
    }
}

TEST_F(ExitsTest, OnlyThePlayersTouchCountsAndOnlyOnce) {
    auto& e = exit<campaign::EXIT_LVL>(3);
    auto& enemy = world.create_object("Enemy");
    enemy.transform().set_position({-3000, 0, 0});
    enemy.add_component<engine::Rigidbody2D>().set_gravity_scale(0);
    enemy.add_component<engine::BoxCollider2D>();
    // A second collider on the soldier touches in the same step as the first.
    soldier->add_component<engine::CircleCollider2D>();
    start();
    // The enemy has a body and a collider like the soldier but no controller component, so its
    // touch must write and show nothing.
    walk_in(enemy);
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(e.gm->active_self());

    walk_in(*soldier);
    // Had both of the soldier's colliders counted, the balance would be 3200 and the keys would
    // appear twice.
    EXPECT_EQ(store->get_string("MONEY"), "2850");
    EXPECT_EQ(writes, (std::vector<std::string>{"3", "MONEY", "MONEY_NATO"}));
}

TEST_F(ExitsTest, BankingWritesPlainTextAndStopsAtTheFirstTextThatDoesNotParse) {
    struct Case {
        const char* name;
        // An empty optional leaves the key unwritten, and it then reads back as an empty text.
        std::optional<std::string> money, money_nato;
        int ussr, nato;
        bool refresh;  // the counters refreshed before the touch
        std::string after_money, after_nato;
        std::vector<std::string> writes;
    };
    // 2147483000 + 1000 passes the 32-bit limit and stops at 2147483647. A USSR failure leaves
    // both balances alone, but a NATO failure comes after the USSR side is banked, so 2850 stays.
    const Case cases[] = {
        {"plain write-back", " +2500 ", "2500", 0, 0, true, "2500", "2500", {"1", "MONEY", "MONEY_NATO"}},
        {"saturating sum", "2147483000", "2500", 1000, 0, true, "2147483647", "2500", {"1", "MONEY", "MONEY_NATO"}},
        {"absent USSR balance", std::nullopt, "2500", 350, 100, true, "", "2500", {"1"}},
        {"USSR balance not a number", "lots", "2500", 350, 100, true, "lots", "2500", {"1"}},
        {"absent NATO balance", "2500", std::nullopt, 350, 100, true, "2850", "", {"1", "MONEY"}},
        {"counters not yet refreshed", "2500", "2500", 350, 100, false, "2500", "2500", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store is the way to get absent keys. The world holds a plain pointer to the old
        // one, so the new store must be provided, and given its listener, before the exit is
        // built.
        store = engine::PreferenceStore::in_memory();
        world.provide<engine::PreferenceStore>(store.get());
        store->set_write_listener([this](std::string_view k) { writes.emplace_back(k); });
        if (c.money) store->set_string("MONEY", *c.money);
        if (c.money_nato) store->set_string("MONEY_NATO", *c.money_nato);
        auto& e = exit<campaign::EXIT_LVL>(1, c.ussr, c.nato);
        if (c.refresh) {
            start();
        } else {
            // No frame runs here, so the counters have not refreshed when the contact arrives, and
            // banking stops after the progress key.
            world.start_scene();
            writes.clear();
        }
        walk_in(*soldier);  // the contact comes in the physics step, before the frame's refresh
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(store->get_string("MONEY"), c.after_money);
        EXPECT_EQ(store->get_string("MONEY_NATO"), c.after_nato);
        EXPECT_TRUE(all_shown(e));  // the level completes before any banking
        EXPECT_FALSE(e.player.valid());
        world.clear();
        writes.clear();
    }
}

TEST_F(ExitsTest, LastLevelShowsTheEndingOnceThenActsAsAnExit) {
    // The id is 7 here and 0 further down, yet both exits write "2uc20": the key does not follow
    // the level id.
    auto& e = exit<campaign::exit_final>(7);
    GameObject& pls = world.create_object("Ending");
    GameObject& kn = world.create_object("Continue");
    pls.set_active(false);
    kn.set_active(false);
    e.pls = pls.ref();
    e.kn = kn.ref();
    e.sch = 0.05f;
    start();
    walk_in(*soldier);
    // The first touch stores progress and the ending key but banks nothing, and the player stays
    // in place to touch again.
    EXPECT_EQ(writes, (std::vector<std::string>{"2uc20", "end5"}));
    EXPECT_TRUE(e.isend);
    EXPECT_TRUE(pls.active_self());
    EXPECT_TRUE(e.player.valid());
    EXPECT_FALSE(all_shown(e));
    EXPECT_EQ(store->get_string("MONEY"), "2500");
    EXPECT_FALSE(kn.active_self());
    // The continue object was still hidden in the frame of the touch; three more steps are enough
    // for the 0.05 delay to run out.
    for (int i = 0; i < 3; ++i) world.frame(engine::World::kFixedStep);
    EXPECT_TRUE(kn.active_self());

    // Out and back in: the next touch finds the marker and completes the level.
    walk_out(*soldier);
    walk_in(*soldier);
    EXPECT_TRUE(all_shown(e));
    EXPECT_FALSE(e.player.valid());
    EXPECT_EQ(store->get_string("MONEY"), "2850");
    EXPECT_EQ(store->get_string("MONEY_NATO"), "2600");
    // Only the world is cleared. The store keeps what the first exit wrote, and the next part
    // depends on that.
    world.clear();

    // With the marker already stored: a normal exit writing "2uc20"; no ending.
    auto& again = exit<campaign::exit_final>(0);
    GameObject& pls2 = world.create_object("Ending");
    pls2.set_active(false);
    again.pls = pls2.ref();
    start();
    walk_in(*soldier);
    // "end5" is missing from this list although the first exit wrote it, and banking now happens
    // on the first touch.
    EXPECT_EQ(writes, (std::vector<std::string>{"2uc20", "MONEY", "MONEY_NATO"}));
    EXPECT_FALSE(pls2.active_self());
    EXPECT_FALSE(again.isend);
    EXPECT_TRUE(all_shown(again));
}

}  // namespace
