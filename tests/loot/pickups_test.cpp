// The pickups: bounces, the player's one touch, credits to the tally, counters and store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/store/store.h"
#include "loot_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using loot::Pickup;

// Moves pickups into the ground, a shot or the player's box and checks the state after the next
// frame. Pickups begin far away and get one frame there, by which their bounce extra is drawn;
// then the test places them by hand. Touching anything but the player gives a new upward velocity.
// The player's touch hides the pickup, plays its sound, credits a counter or the tally and the
// store, and removes the object after a delay. When the counter or tally is missing, the hiding
// and the sound still happen but the credit and the removal do not.
constexpr Vec3 kAway{-2000, 0, 0};
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class PickupsTest : public loot_test::LootTest {
protected:
    // Seconds of frames at the engine's step.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / engine::World::kFixedStep))); }
    // Exactly one start counts, so a sound played twice fails just as one not played at all.
    static bool took_sound(engine::AudioSource& a, const engine::AudioClip& clip) {
        auto starts = a.take_starts();
        return starts.size() == 1 && starts[0].one_shot && starts[0].clip == clip;
    }
};

TEST_F(PickupsTest, BouncesStraightUpAtTheirOwnSpeedOnEveryOtherTouch) {
    struct Case {
        const char* member;
        float base;
    };
    const Case cases[] = {{"AID", 300},   {"BINTS", 300}, {"CHER", 300}, {"IC25", 200}, {"IC50", 200},
                          {"IC100", 300}, {"IC500", 350}, {"NB25", 200}, {"NB100", 300}, {"NB500", 350}};
    auto& ground = world().create_object("ground");
    ground.add_component<engine::BoxCollider2D>().set_size({400, 40});
    auto& shot = world().create_object("shot");  // a trigger that moves, as shots do
    shot.transform().set_position({0, 500, 0});
    add_floating_body(shot).set_kinematic(true);
    auto& sbox = shot.add_component<engine::BoxCollider2D>();
    sbox.set_size({10, 10});
    sbox.set_trigger(true);
    level();
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Pickup& p = pickup(c.member, kAway);
        p.vel = 1000;  // overwritten at creation
        frames(1);
        ASSERT_GE(p.vel, Pickup::kBounceExtraMin);
        ASSERT_LE(p.vel, Pickup::kBounceExtraMax);
        // For IC25 with a drawn extra of 7 the expected velocity is 0, 207: the earlier 80, -50 is
        // replaced, not added to.
        const engine::Vec2 bounce{0, static_cast<float>(p.vel) + c.base};

        p.rb->set_velocity({80, -50});
        p.transform().set_position({0, 0, 0});  // into the ground
        frames(1);
        // Exact equality works because the pickup's body is weightless, so gravity takes nothing
        // off between the bounce and the check.
        EXPECT_EQ(p.rb->velocity(), bounce);
        p.transform().set_position(kAway);
        frames(1);
        // Without this the body would still carry the first bounce, and the next check would pass
        // even if the shot did nothing.
        p.rb->set_velocity({-30, 0});
        p.transform().set_position({0, 500, 0});  // into the shot: the same bounce
        frames(1);
        EXPECT_EQ(p.rb->velocity(), bounce);
        EXPECT_TRUE(p.get_component<engine::SpriteRenderer>()->enabled());
        world().destroy(p.game_object());
        frames(1);
    }
    EXPECT_TRUE(store().keys().empty());
    EXPECT_TRUE(world().log().entries().empty()) << world().log().lines().front();
}

TEST_F(PickupsTest, BounceExtraCoversOneToNineteen) {
    world().start_scene();
    int lo = kMax, hi = 0;
    for (int i = 0; i < 400; ++i) {
        Pickup& p = pickup("IC25", kAway);
        frames(1);
        lo = std::min(lo, p.vel);
        hi = std::max(hi, p.vel);
        world().destroy(p.game_object());
    }
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 19);
}

TEST_F(PickupsTest, PlayerTakesEachPickupOnceAndItsLootIsCreditedAtOnce) {
    enum Raised { Boosts, Blueprints, UssrCoins, NatoCoins };
    struct Case {
        const char* member;
        int32_t value;   // the template's worth
        // -1 leaves the store as it stands, which for the AID row means no key, so its count
        // starts from 0.
        int32_t stored;  // the count key before, when set
        Raised raised;
        int32_t raised_by;
        const char* key;  // the stored count raised, or none
        int32_t key_after;
        float delay;
    };
    // In the second CHER row 5 is added to kMax - 2: the stored count stops at kMax, while the
    // level's tally still rises by the full 5.
    const Case cases[] = {
        {"AID", 1, -1, Boosts, 1, "AID", 1, 1},
        {"BINTS", 2, 3, Boosts, 2, "BINTS", 5, 2},
        {"CHER", 5, 10, Blueprints, 5, "CHER", 15, 2},
        {"CHER", 5, kMax - 2, Blueprints, 5, "CHER", kMax, 2},  // the store's count saturates
        {"IC25", 7, -1, UssrCoins, 25, nullptr, 0, 1},         // a coin's worth is its class's
        {"IC50", 0, -1, UssrCoins, 50, nullptr, 0, 1},
        {"IC100", 0, -1, UssrCoins, 100, nullptr, 0, 1},
        {"IC500", 0, -1, UssrCoins, 500, nullptr, 0, 1},
        {"NB25", 0, -1, NatoCoins, 25, nullptr, 0, 1},
        {"NB100", 0, -1, NatoCoins, 100, nullptr, 0, 1},
        {"NB500", 0, -1, NatoCoins, 500, nullptr, 0, 1},
    };
    Level lv = level();
    player();
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        if (c.stored >= 0) store().set_int(c.key, c.stored);
        const auto keys_before = store().keys();
        // Four different start values that sum to 100 let the later total catch a stray credit to
        // any of them: after IC25 they stand at 35, 20, 30 and 40, which makes 125.
        lv.ussr->MNN1 = 10;
        lv.nato->MNN1 = 20;
        lv.tally->ch_now = 30;
        lv.tally->bpr_now = 40;
        Pickup& p = pickup(c.member, kAway);
        p.value = c.value;
        // The reference p dangles once the object is destroyed, so the object's end is observed
        // through this handle instead.
        engine::Ref<GameObject> obj = p.game_object().ref();
        frames(1);
        p.transform().set_position({0, 0, 0});
        frames(1);

        EXPECT_EQ(lv.ussr->MNN1, 10 + (c.raised == UssrCoins ? c.raised_by : 0));
        EXPECT_EQ(lv.nato->MNN1, 20 + (c.raised == NatoCoins ? c.raised_by : 0));
        EXPECT_EQ(lv.tally->ch_now, 30 + (c.raised == Boosts ? c.raised_by : 0));
        EXPECT_EQ(lv.tally->bpr_now, 40 + (c.raised == Blueprints ? c.raised_by : 0));
        const bool coin = c.key == nullptr;
        if (coin) {
            EXPECT_EQ(store().keys(), keys_before);
        } else {
            EXPECT_EQ(store().get_int(c.key), c.key_after);
            EXPECT_EQ(p.CH, c.key_after);
        }
        const GameObject* found = p.GG.get_if();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->tag(), coin ? (c.raised == UssrCoins ? "GG" : "GG1") : "GG_BOOST");
        EXPECT_FALSE(p.get_component<engine::SpriteRenderer>()->enabled());
        EXPECT_FALSE(p.get_component<engine::Collider2D>()->enabled());
        EXPECT_TRUE(took_sound(*p.get_component<engine::AudioSource>(), p.gt));

        // Staying inside, or leaving and coming back, during the delay: nothing more.
        frames(3);
        p.transform().set_position(kAway);
        frames(1);
        p.transform().set_position({0, 0, 0});
        // The delay runs from the touch. With a delay of 2 the object must still exist after four
        // frames and 1.8 seconds, and be gone 0.3 seconds later, which brackets the moment from
        // both sides.
        seconds(c.delay - 0.2f);
        ASSERT_TRUE(obj.valid());
        EXPECT_EQ(lv.ussr->MNN1 + lv.nato->MNN1 + lv.tally->ch_now + lv.tally->bpr_now, 100 + c.raised_by);
        if (!coin) {
            EXPECT_EQ(store().get_int(c.key), c.key_after);
        }
        seconds(0.3f);
        EXPECT_FALSE(obj.valid());
    }
    EXPECT_TRUE(world().log().entries().empty()) << world().log().lines().front();
}

TEST_F(PickupsTest, TwoCoinsTakenInOneStepAreBothCreditedAndCountsSaturate) {
    Level lv = level();
    player();
    world().start_scene();
    Pickup& a = pickup("IC25", kAway);
    Pickup& b = pickup("IC500", kAway);
    Pickup& c = pickup("NB100", kAway);
    frames(1);
    // All three move before a single frame runs, so they reach the player in the same step, and
    // the USSR counter must keep both 25 and 500.
    for (Pickup* p : {&a, &b, &c}) p->transform().set_position({0, 0, 0});
    // Adding 100 to kMax - 50 would pass the limit by 50, so the counter has to stop at kMax
    // instead of wrapping.
    lv.nato->MNN1 = kMax - 50;
    frames(1);
    EXPECT_EQ(lv.ussr->MNN1, 525);
    EXPECT_EQ(lv.nato->MNN1, kMax);
}

TEST_F(PickupsTest, WithoutItsTallyOrCounterAPickupVanishesButCreditsNothingAndStays) {
    struct Case {
        const char* member;
        const char* key;
    };
    const Case cases[] = {{"BINTS", "BINTS"}, {"IC100", nullptr}};
    // The tally's object is there but inactive; the USSR counter's tag is on an object without one.
    auto& tally = tagged<loot::boost_now>("tally", "GG_BOOST");
    tally.game_object().set_active(false);
    world().create_object("no_counter").set_tag("GG");
    player();
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Pickup& p = pickup(c.member, kAway);
        engine::Ref<GameObject> obj = p.game_object().ref();
        frames(1);
        p.transform().set_position({0, 0, 0});
        frames(1);
        EXPECT_FALSE(p.get_component<engine::SpriteRenderer>()->enabled());
        EXPECT_TRUE(took_sound(*p.get_component<engine::AudioSource>(), p.gt));
        // The class name in the message keeps the second row from passing on the first row's log
        // entry.
        EXPECT_TRUE(world().log().contains(std::string("MissingReference in ") + c.member + ".on_contact"));
        // Three seconds outlast the longest delay in the credit test, 2, so a removal that had
        // been scheduled would have happened by now.
        seconds(3);
        EXPECT_TRUE(obj.valid());  // not destroyed: it stays, unseen, until the scene ends
        frames(1);
    }
    EXPECT_EQ(tally.ch_now, 0);
    // The missing tally stops the credit before the store is written, so not even a zero count
    // appears.
    EXPECT_FALSE(store().has("BINTS"));
}

}  // namespace
