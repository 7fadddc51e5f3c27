// The crates: the rolls, the loot step once per crate id, sound and sprite at the player's touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "loot/crates.h"
#include "loot_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using loot::CASE;

// Drives CASE crates in a running world and checks what the player's touch leaves behind: loot
// copies, store key, sound and sprite. The fixture puts the player at the origin, an anchor
// elsewhere and five pickup templates that each crate refers to. Tests create crates out of reach,
// overwrite their random rolls where the outcome must be known, then move them onto the player and
// back. Cases in one test share the world and the store, so table rows use ids of their own and
// leftover loot is removed between them.
constexpr Vec3 kAway{-2000, 0, 0};
constexpr Vec3 kAnchor{500, 300, 4};
// A turn other than zero tells a copy that kept its template's rotation from one placed with none.
constexpr float kTemplateTurn = 30;

class CratesTest : public loot_test::LootTest {
protected:
    CratesTest() {
        level();
        player();
        anchor = &world().create_object("anchor");
        anchor->transform().set_position(kAnchor);
        // The order matters: crate() picks templates by index, from 0 for AID to 4 for CHER3.
        for (const char* t : {"AID", "BINTS", "CHER1", "CHER2", "CHER3"}) {
            // The three blueprint templates are CHER pickups told apart by their names.
            loot::Pickup& p = pickup(std::string(t).starts_with("CHER") ? "CHER" : t, {0, 0, 0}, /*is_template=*/true);
            p.game_object().set_name(t);
            p.game_object().transform().set_euler_deg({0, 0, kTemplateTurn});
            templates.push_back(&p.game_object());
        }
    }

    // The default place keeps the crate untouched: it is 2000 units from the player, while the two
    // boxes reach only 20 and 30 units from their centres.
    CASE& crate(int32_t id, Vec3 at = kAway) {
        auto& o = world().create_object("crate");
        o.transform().set_position(at);
        auto& box = o.add_component<engine::BoxCollider2D>();
        box.set_size({40, 40});
        box.set_trigger(true);
        o.add_component<engine::SpriteRenderer>().sprite = "crate_closed";
        o.add_component<engine::AudioSource>();
        auto& c = o.add_component<CASE>();
        c.AIDKIT = templates[0]->ref();
        c.BINT = templates[1]->ref();
        c.CHER1 = templates[2]->ref();
        c.CHER2 = templates[3]->ref();
        c.CHER3 = templates[4]->ref();
        c.A = anchor->ref();
        c.spr = "crate_open";
        c.open = {"crate_open_sound"};
        c.CID = id;
        return c;
    }

    // Moves the crate onto the player and back off again: one touch.
    void touch(CASE& c) {
        c.transform().set_position({0, 0, 0});
        frames(1);
        c.transform().set_position(kAway);
        frames(1);
    }

    // The loot copies in play: name and place.
    struct Copy {
        std::string name;
        Vec3 at;
        float turn;
    };
    std::vector<Copy> loot_copies() {
        std::vector<Copy> out;
        for (GameObject* o : world().objects())
            if (o->get_component<loot::Pickup>().is_set())
                out.push_back({o->name(), o->transform().position(), o->transform().euler_deg().z});
        return out;
    }

    static int sounds(CASE& c) {
        int n = 0;
        // take_starts hands over the starts since the previous call, so reading again without a
        // new sound gives 0.
        for (auto& s : c.get_component<engine::AudioSource>()->take_starts()) n += s.one_shot && s.clip == c.open;
        return n;
    }
    static const std::string& sprite(CASE& c) { return c.get_component<engine::SpriteRenderer>()->sprite; }

    GameObject* anchor = nullptr;
    std::vector<GameObject*> templates;  // AID, BINTS, CHER1, CHER2, CHER3
};

TEST_F(CratesTest, FirstTouchPlacesTheRolledLootBesideTheAnchorAndWritesTheKey) {
    struct Case {
        int32_t rs, rs1;
        const char* first;
        float first_dx;
        const char* blueprint;
        float blueprint_dx;
    };
    // RS decides the first item: 2 gives AID at the anchor's x - 15, while 1, 3 and 4 give BINTS
    // at x + 10. RS1 decides the blueprint: 3 gives CHER3, 1 and 17 give CHER2, 18 and 19 give
    // CHER1, so 17 and 18 pin the boundary between the last two.
    const Case cases[] = {
        {2, 3, "AID", -15, "CHER3", -5}, {1, 1, "BINTS", 10, "CHER2", 0}, {3, 17, "BINTS", 10, "CHER2", 0},
        {4, 18, "BINTS", 10, "CHER1", 5}, {2, 19, "AID", -15, "CHER1", 5},
    };
    world().start_scene();
    int32_t id = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE("RS " + std::to_string(c.rs) + ", RS1 " + std::to_string(c.rs1));
        CASE& k = crate(id);
        frames(1);
        // Set only after the crate's first frame, because the crate draws its own rolls by then
        // and would overwrite earlier values.
        k.RS = c.rs;
        k.RS1 = c.rs1;
        touch(k);
        auto copies = loot_copies();
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(copies[0].name, c.first);
        // With the anchor at 500, 300, 4 and RS 2, the aid kit is expected at 485, 300, -6: the
        // anchor's y is kept, its z is not.
        EXPECT_EQ(copies[0].at, (Vec3{kAnchor.x + c.first_dx, kAnchor.y, -6}));
        EXPECT_EQ(copies[1].name, c.blueprint);
        EXPECT_EQ(copies[1].at, (Vec3{kAnchor.x + c.blueprint_dx, kAnchor.y, -6}));
        for (const Copy& cp : copies) EXPECT_NEAR(cp.turn, kTemplateTurn, 1e-3);
        EXPECT_EQ(store().get_int("C" + std::to_string(id)), 1);
        EXPECT_EQ(sounds(k), 1);
        EXPECT_EQ(sprite(k), "crate_open");
        EXPECT_TRUE(k.opened);
        EXPECT_TRUE(k.fh);

        touch(k);  // again in the same load: nothing more
        EXPECT_EQ(loot_copies().size(), 2u);
        EXPECT_EQ(sounds(k), 0);
        EXPECT_EQ(sprite(k), "crate_open");

        for (GameObject* o : world().objects())
            if (o->get_component<loot::Pickup>().is_set() || o == &k.game_object()) world().destroy(*o);
        frames(1);
        // A used id has its key in the store and would place nothing, so the five rows run on 101
        // to 105.
        ++id;
    }
    EXPECT_TRUE(world().log().entries().empty()) << world().log().lines().front();
}

TEST_F(CratesTest, OnlyThePlayerOpensACrate) {
    CASE& k = crate(5);
    loot::Pickup& other = pickup("IC25", kAway);  // the loot itself, a shot, an enemy: all alike
    world().start_scene();
    other.transform().set_position(k.transform().position());
    frames(2);
    EXPECT_FALSE(k.opened);
    EXPECT_FALSE(k.fh);
    EXPECT_EQ(sounds(k), 0);
    EXPECT_EQ(sprite(k), "crate_closed");
    EXPECT_FALSE(store().has("C5"));
    EXPECT_EQ(loot_copies().size(), 1u);  // the coin alone
}

TEST_F(CratesTest, IdsOutsideTheTableOrLootedBeforeOnlySound) {
    struct Case {
        int32_t id;
        bool looted_before;
        bool shows_open;  // the id is in the table
    };
    // 24 and 26 are direct neighbours of 25, which does give loot in the next test, so being close
    // to a listed id is not enough.
    const Case cases[] = {
        {22, false, false}, {23, false, false}, {24, false, false}, {0, false, false}, {26, false, false},
        {-1, false, false}, {std::numeric_limits<int32_t>::max(), false, false}, {2020, true, true}, {1, true, true},
    };
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string key = "C" + std::to_string(c.id);
        if (c.looted_before) store().set_int(key, 1);
        const auto keys_before = store().keys();
        CASE& k = crate(c.id);
        frames(1);
        EXPECT_EQ(sprite(k), "crate_closed");
        touch(k);
        EXPECT_EQ(sounds(k), 1);
        EXPECT_EQ(sprite(k), c.shows_open ? "crate_open" : "crate_closed");
        EXPECT_TRUE(loot_copies().empty());
        EXPECT_EQ(store().keys(), keys_before);
        world().destroy(k.game_object());
        frames(1);
    }
}

TEST_F(CratesTest, CratesSharingAnIdLootOnceAndKeysNameTheId) {
    world().start_scene();
    for (int32_t id : {25, 1001, 2020}) {
        SCOPED_TRACE(id);
        CASE& first = crate(id);
        // Both crates have run a frame before the first is touched. A crate that looked at the key
        // only when it started would therefore loot a second time here.
        CASE& second = crate(id);
        frames(1);
        touch(first);
        EXPECT_EQ(store().get_int("C" + std::to_string(id)), 1);
        touch(second);
        EXPECT_EQ(sounds(second), 1);
        EXPECT_EQ(sprite(second), "crate_open");
        EXPECT_EQ(loot_copies().size(), 2u);  // the first crate's
        for (GameObject* o : world().objects())
            if (o->get_component<loot::Pickup>().is_set()) world().destroy(*o);
        frames(1);
    }
}

TEST_F(CratesTest, LootStepCutShortByAMissingTemplateRunsAgainAtTheNextTouch) {
    CASE& k = crate(7);
    world().start_scene();
    k.RS = 1;
    k.RS1 = 5;
    // RS 1 asks for the bandage and RS1 5 for CHER2, so clearing CHER2 breaks the step at its
    // second item.
    k.CHER2.reset();
    touch(k);
    EXPECT_TRUE(world().log().contains("MissingReference in CASE.on_contact"));
    // The key is written only after both items are placed, so a failure leaves the id counting as
    // not yet looted.
    EXPECT_FALSE(store().has("C7"));
    EXPECT_EQ(sprite(k), "crate_open");  // the loot step's first line stays done
    EXPECT_EQ(loot_copies().size(), 1u);  // the bandage, placed before the blueprint failed

    k.CHER2 = templates[3]->ref();
    touch(k);
    EXPECT_EQ(sounds(k), 1);  // the first touch's only
    EXPECT_EQ(store().get_int("C7"), 1);
    EXPECT_EQ(loot_copies().size(), 3u);
}

TEST_F(CratesTest, RollsCoverTheirRanges) {
    world().start_scene();
    int rs_lo = 100, rs_hi = 0, rs1_lo = 100, rs1_hi = 0;
    // If the draws are even, the chance that 400 of them miss one given value out of 19 is
    // (18/19)^400, under one in a billion.
    for (int i = 0; i < 400; ++i) {
        CASE& k = crate(1);
        // 1000 lies outside both ranges, so a field the crate did not roll would lift its maximum
        // to 1000 and fail.
        k.RS = k.RS1 = 1000;
        frames(1);
        rs_lo = std::min(rs_lo, k.RS);
        rs_hi = std::max(rs_hi, k.RS);
        rs1_lo = std::min(rs1_lo, k.RS1);
        rs1_hi = std::max(rs1_hi, k.RS1);
        world().destroy(k.game_object());
    }
    EXPECT_EQ(rs_lo, 1);
    EXPECT_EQ(rs_hi, 4);
    EXPECT_EQ(rs1_lo, 1);
    EXPECT_EQ(rs1_hi, 19);
}

}  // namespace
