// The side switch: each press brings one side's panels and emblem forward and swaps the two
// buttons; the USSR button's opening second keeps the USSR shop panel up, then down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armoury/side_switch.h"
#include "armoury_fixture.h"

namespace {

using armoury::SM_W;
using armoury::SM_WP;

class SideSwitchTest : public armoury_test::ArmouryTest {
protected:
    // The armoury opening with the NATO side forward (the USSR button showing), or the other way.
    void build(bool nato_forward) {
        nt_sh = &object("NT_SH", nato_forward);
        nt_gun = &object("NT_GUN", nato_forward);
        wp_sh = &object("WP_SH", !nato_forward);
        wp_gun = &object("WP_GUN", !nato_forward);
        rb_nt = &object("rb_nt", nato_forward);
        rb_ussr = &object("rb_ussr", !nato_forward);
        to_ussr = &object("ToUssr", nato_forward);
        to_nato = &object("ToNato", !nato_forward);
        sm_w = static_cast<SM_W*>(&add(*to_ussr, "SM_W"));
        sm_wp = static_cast<SM_WP*>(&add(*to_nato, "SM_WP"));
        for (engine::Component* c : {static_cast<engine::Component*>(sm_w), static_cast<engine::Component*>(sm_wp)}) {
            set_ref(*c, "NT_SH", *nt_sh);
            set_ref(*c, "NT_GUN", *nt_gun);
            set_ref(*c, "WP_SH", *wp_sh);
            set_ref(*c, "WP_GUN", *wp_gun);
            set_ref(*c, "rb_nt", *rb_nt);
            set_ref(*c, "rb_ussr", *rb_ussr);
        }
        set_ref(*sm_w, "WP_B", *to_nato);
        set_ref(*sm_wp, "NT_B", *to_ussr);
        bind_button(*to_ussr, "SM_W", "NT_B");
        bind_button(*to_nato, "SM_WP", "WP_B");
        world().start_scene();
    }

    // The shown objects among the switch's, in a fixed order.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (engine::GameObject* o : {to_ussr, to_nato, wp_sh, wp_gun, rb_ussr, nt_sh, nt_gun, rb_nt})
            if (o->active_self()) out.push_back(o->name());
        return out;
    }

    engine::GameObject *nt_sh{}, *nt_gun{}, *wp_sh{}, *wp_gun{}, *rb_nt{}, *rb_ussr{}, *to_ussr{}, *to_nato{};
    SM_W* sm_w{};
    SM_WP* sm_wp{};
};

const std::vector<std::string> kUssrForward = {"ToNato", "WP_SH", "WP_GUN", "rb_ussr"};
const std::vector<std::string> kNatoForward = {"ToUssr", "NT_SH", "NT_GUN", "rb_nt"};

TEST_F(SideSwitchTest, EachPressBringsOneSideForwardAndSwapsTheButtons) {
    build(/*nato_forward=*/true);
    frames(frames_for(1.5f));  // the opening second is over
    EXPECT_EQ(shown(), kNatoForward);

    struct Step {
        const char* press;
        const std::vector<std::string>* after;
    };
    // A hidden button takes no press: pressing the same side twice leaves the first press's
    // arrangement, and so does calling the operation again directly.
    for (Step step : {Step{"ToUssr", &kUssrForward}, Step{"ToUssr", &kUssrForward}, Step{"ToNato", &kNatoForward},
                      Step{"ToNato", &kNatoForward}, Step{"ToUssr", &kUssrForward}}) {
        SCOPED_TRACE(step.press);
        click(*world().find_by_name(step.press));
        EXPECT_EQ(shown(), *step.after);
    }
    sm_w->NT_B();
    EXPECT_EQ(shown(), kUssrForward);
    sm_wp->WP_B();
    sm_wp->WP_B();
    EXPECT_EQ(shown(), kNatoForward);
    EXPECT_TRUE(store().keys().empty());  // nothing remembers the side
}

TEST_F(SideSwitchTest, OpeningSecondShowsTheUssrShopPanelThenKeepsItDown) {
    build(/*nato_forward=*/true);
    EXPECT_FLOAT_EQ(sm_w->s, 1.0f);
    EXPECT_TRUE(wp_sh->active_self());  // up at once, over the scene's own arrangement
    frames(frames_for(0.9f));
    EXPECT_TRUE(wp_sh->active_self());
    frames(frames_for(0.2f));
    EXPECT_FALSE(wp_sh->active_self());
    EXPECT_LT(sm_w->s, 0.0f);
    const float stopped = sm_w->s;

    // Past zero the timer no longer moves and keeps the panel down while its button shows.
    wp_sh->set_active(true);
    frames(1);
    EXPECT_FALSE(wp_sh->active_self());
    EXPECT_EQ(sm_w->s, stopped);

    // With the USSR side forward the button is hidden, so the panel stays up.
    click(*to_ussr);
    frames(frames_for(1.0f));
    EXPECT_TRUE(wp_sh->active_self());
}

TEST_F(SideSwitchTest, EarlyPressStopsTheTimerWhichResumesWhenTheButtonShowsAgain) {
    build(/*nato_forward=*/true);
    frames(frames_for(0.5f));
    click(*to_ussr);  // before the second is over
    const float left = sm_w->s;
    EXPECT_GT(left, 0.3f);
    EXPECT_LT(left, 0.6f);
    frames(frames_for(3.0f));
    EXPECT_EQ(sm_w->s, left);  // a hidden object gets no frame calls
    EXPECT_TRUE(wp_sh->active_self());

    click(*to_nato);  // the button shows again: the timer goes on from where it stopped
    EXPECT_FALSE(wp_sh->active_self());
    EXPECT_FLOAT_EQ(sm_w->s, left - engine::World::kFixedStep);  // the press's own frame counted
    wp_sh->set_active(true);  // as the shop might leave it; the timer is still running
    frames(frames_for(left - 0.1f) - 1);
    EXPECT_TRUE(wp_sh->active_self());
    EXPECT_GT(sm_w->s, 0.0f);
    frames(frames_for(0.2f));
    EXPECT_FALSE(wp_sh->active_self());
}

TEST_F(SideSwitchTest, TimerOnExactlyZeroDoesNotHideThePanel) {
    build(/*nato_forward=*/true);
    sm_w->s = 0.0f;
    frames(frames_for(2.0f));
    EXPECT_EQ(sm_w->s, 0.0f);
    EXPECT_TRUE(wp_sh->active_self());
}

TEST_F(SideSwitchTest, ButtonHiddenAtOpeningStartsItsSecondWhenFirstShown) {
    // Opening with the USSR side forward: the NATO-forward button is not set up until it first
    // shows, so its second starts then, with the USSR shop panel up over the NATO side.
    build(/*nato_forward=*/false);
    EXPECT_FALSE(sm_w->created());
    frames(frames_for(2.0f));
    EXPECT_EQ(shown(), kUssrForward);
    click(*to_nato);
    EXPECT_TRUE(sm_w->created());
    EXPECT_TRUE(wp_sh->active_self());
    frames(frames_for(1.1f));
    EXPECT_EQ(shown(), kNatoForward);
}

TEST_F(SideSwitchTest, MissingPanelEndsThePressAtThatStep) {
    build(/*nato_forward=*/true);
    frames(frames_for(1.5f));
    set_field(*sm_w, "WP_GUN", engine::Value::null());
    click(*to_ussr);
    // Own button down, the other up, WP_SH up; then the press stops at WP_GUN.
    EXPECT_EQ(shown(), (std::vector<std::string>{"ToNato", "WP_SH", "NT_SH", "NT_GUN", "rb_nt"}));
    EXPECT_TRUE(world().log().contains("SM_W.NT_B"));
}

}  // namespace
