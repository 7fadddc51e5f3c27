// The aid kit and bandage use buttons: what a press spends and heals, the cool-down with its
// digit, and the tints of each state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/health.h"
#include "engine/ui/ui.h"
#include "loot/aid_use.h"
#include "loot_fixture.h"

namespace {

using battle::PlayerHealth;
using loot::ap_use;
using loot::bint_use;

// Channel values in 0..255, in the order red, green, blue, alpha, for the button image and the
// icon drawn with it.
struct Shade {
    int button[4];
    int icon[4];
};
constexpr Shade kCooling{{140, 140, 140, 140}, {140, 140, 140, 255}};
constexpr Shade kReady{{255, 255, 255, 100}, {255, 255, 255, 255}};
constexpr Shade kEmpty{{110, 110, 110, 110}, {110, 110, 110, 255}};
constexpr Shade kPressed{{255, 255, 255, 110}, {255, 255, 255, 255}};

// Builds one use button with its player, health bar, images and digit text, then drives it by
// frames. What button() returns belongs to the world, so it must not be used after
// world().clear().
class AidUseTest : public loot_test::LootTest {
protected:
    template <class U>
    U& button(int32_t hp) {
        auto& p = world().create_object("Soldier");
        health_ = &p.add_component<PlayerHealth>();
        health_->hp = hp;
        auto& bar = world().create_object("HpBar").add_component<engine::UIRect>();
        health_->hpround = bar.self_ref(&bar);
        U& u = world().create_object("UseButton").add_component<U>();
        u.player = p.ref();
        for (auto* img : {&u.btph, &u.icph}) {
            auto& o = world().create_object("Image");
            o.add_component<engine::Image>();
            *img = o.ref();
        }
        u.txt = text("Digit");
        // The scene starts only after every reference is wired, so no hook runs against a
        // half-built button.
        world().start_scene();
        return u;
    }
    template <class U>
    void press(U& u) {
        // The press is queued, not run here: a test must run a frame before it checks the result.
        world().queue_call([&u, this] { world().invoke_operation(u, "aidnow", nullptr); });
    }
    template <class U>
    void expect_shade(const U& u, const Shade& s) {
        // Colours are stored as floats, so each channel is scaled and rounded first: 140 / 255 is
        // about 0.549 and comes back as 140.
        auto near = [](const engine::Color& c, const int (&v)[4]) {
            return std::lround(c.r * 255) == v[0] && std::lround(c.g * 255) == v[1] && std::lround(c.b * 255) == v[2] &&
                   std::lround(c.a * 255) == v[3];
        };
        EXPECT_TRUE(near(u.btph->template get_component<engine::Image>()->color, s.button));
        EXPECT_TRUE(near(u.icph->template get_component<engine::Image>()->color, s.icon));
    }
    // The digit shown after each of `n` frames.
    template <class U>
    std::vector<std::string> digits(U& u, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            // Repeats are folded, so frames showing 3, 3, 2 give {"3", "2"} and the result doesn't
            // depend on how many frames a digit lasts.
            if (out.empty() || out.back() != u.txt->text) out.push_back(u.txt->text);
        }
        return out;
    }

    // Set by each button() call and left dangling by world().clear() until the next one.
    PlayerHealth* health_ = nullptr;
};

TEST_F(AidUseTest, PressSpendsOneHealsAndCountsDownBeforeItIsReadyAgain) {
    struct Case {
        const char* key;
        int32_t heal;
        bool aid;
    };
    for (Case c : {Case{"AID", 500, true}, Case{"BINTS", 150, false}}) {
        SCOPED_TRACE(c.key);
        store().set_int(c.key, 3);
        // A generic lambda, because the two buttons are unrelated types that share the member
        // names used here.
        auto run = [&](auto& u) {
            frames(1);
            expect_shade(u, kReady);
            EXPECT_EQ(u.txt->text, "");
            press(u);
            frames(1);
            // 900 for the kit and 550 for the bandage, both under the full 1000, so the health's
            // own cut doesn't hide the amount healed.
            EXPECT_EQ(health_->hp, 400 + c.heal);
            EXPECT_EQ(store().get_int(c.key), 2);
            EXPECT_EQ(u.aidn, 2);
            expect_shade(u, kCooling);
            // About a second each of 3, 2 and 1, then nothing once ready.
            EXPECT_EQ(digits(u, static_cast<int>(3.2f / engine::World::kFixedStep)), (std::vector<std::string>{"3", "2", "1", ""}));
            expect_shade(u, kReady);
            press(u);
            frames(1);
            EXPECT_EQ(store().get_int(c.key), 1);
        };
        if (c.aid) run(button<ap_use>(400));
        else run(button<bint_use>(400));
        world().clear();
    }
}

TEST_F(AidUseTest, PressesThatSpendNothing) {
    // A fresh store: the empty tints, and a press only tints.
    ap_use& fresh = button<ap_use>(500);
    frames(1);
    expect_shade(fresh, kEmpty);
    press(fresh);
    frames(1);
    EXPECT_EQ(health_->hp, 500);
    EXPECT_FALSE(store().has("AID"));
    // A rate below zero means no cool-down has been started.
    EXPECT_LT(fresh.ReloadRate, 0);
    world().clear();

    // Full health: nothing spent, no cool-down.
    store().set_int("BINTS", 2);
    bint_use& full = button<bint_use>(1000);
    press(full);
    frames(1);
    EXPECT_EQ(store().get_int("BINTS"), 2);
    EXPECT_LT(full.ReloadRate, 0);
    world().clear();

    // Two presses before the next refresh: the second finds the button cooling down and shows
    // the press tints until the refresh repaints them.
    bint_use& twice = button<bint_use>(100);
    press(twice);
    press(twice);
    frames(1);
    // One item spent and 100 + 150 = 250; had both presses counted, this would be 0 items and 400
    // health.
    EXPECT_EQ(store().get_int("BINTS"), 1);
    EXPECT_EQ(health_->hp, 250);
    // Called directly, not queued, so the press tints can be seen before a refresh paints over
    // them.
    world().invoke_operation(twice, "aidnow", nullptr);
    expect_shade(twice, kPressed);
    frames(1);
    expect_shade(twice, kCooling);
    EXPECT_EQ(store().get_int("BINTS"), 1);
    world().clear();

    // The player is gone: tints, and nothing else.
    store().set_int("AID", 1);
    // Low health and one kit in store would let a press through, so only the missing player can
    // stop it.
    ap_use& orphan = button<ap_use>(100);
    world().destroy(health_->game_object());
    frames(1);
    press(orphan);
    frames(1);
    EXPECT_EQ(store().get_int("AID"), 1);
    EXPECT_LT(orphan.ReloadRate, 0);
    expect_shade(orphan, kReady);
}

TEST_F(AidUseTest, LastItemHealsPastFullAndTheCountTurnsEmpty) {
    store().set_int("AID", 1);
    ap_use& u = button<ap_use>(900);
    world().invoke_operation(u, "aidnow", nullptr);
    EXPECT_EQ(health_->hp, 1400);  // the health's own check cuts it at its next frame
    frames(1);
    EXPECT_EQ(health_->hp, 1000);
    EXPECT_EQ(store().get_int("AID"), 0);
    EXPECT_GT(u.ReloadRate, 0);
    // With the count at 0 the empty tints and blank digit win, even while the cool-down is still
    // running.
    expect_shade(u, kEmpty);
    EXPECT_EQ(u.txt->text, "");
}

TEST_F(AidUseTest, CoolDownLandingOnExactlyZeroHasEnded) {
    store().set_int("AID", 2);
    ap_use& u = button<ap_use>(100);
    press(u);
    // Steps of 0.5 are exact in binary, so the cool-down goes from 3 to 2.5 in the frame of the
    // press and reaches exactly 0 after five more, with no rounding left over.
    frames(1, 0.5f);
    ASSERT_EQ(u.ReloadRate, 2.5f);
    frames(5, 0.5f);
    EXPECT_EQ(u.ReloadRate, 0.0f);
    expect_shade(u, kReady);
    EXPECT_EQ(u.txt->text, "");
    press(u);
    frames(1, 0.5f);
    // The first press took the count from 2 to 1; reaching 0 shows that a press at a rate of
    // exactly zero is accepted.
    EXPECT_EQ(store().get_int("AID"), 0);
}

}  // namespace
