// The soldier's controller: armour speeds, running, step bands, jumping, facing, scroll feed.
#include <array>
#include <cmath>
#include <optional>

#include "battle/scenery.h"
#include "battle/soldier.h"
#include "battle_fixture.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/store/store.h"

namespace {

using battle::bl_ControllerExampleRUN;
using battle_test::BattleTest;
using engine::GameObject;
using engine::Value;
using engine::Vec2;

constexpr int kGroundLayer = 3;

struct Soldier {
    GameObject* object = nullptr;
    bl_ControllerExampleRUN* c = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::Animator* anim = nullptr;
    std::array<engine::AudioSource*, 4> steps{};  // low, medium, high, very high
    GameObject* feet = nullptr;

    Vec2 velocity() const { return body->velocity(); }
    bool running() const { return anim->get_bool("IsRunning"); }
    bool jumping() const { return anim->get_bool("IsJumping1"); }
    std::array<bool, 4> enabled() const {
        return {steps[0]->enabled(), steps[1]->enabled(), steps[2]->enabled(), steps[3]->enabled()};
    }
    // Which step sources were asked to play since the last look.
    std::array<bool, 4> started() const {
        std::array<bool, 4> out{};
        for (size_t i = 0; i < 4; ++i) out[i] = !steps[i]->take_starts().empty();
        return out;
    }
};

class SoldierTest : public BattleTest {
protected:
    SoldierTest() {
        auto& ground = world().create_object("ground");
        ground.set_layer(kGroundLayer);
        ground.transform().set_position({0, -10, 0});
        ground.add_component<engine::BoxCollider2D>().set_size({100000, 20});
        move_stick = &world().create_object("move");
        move_stick->add_component<engine::Joystick>();
        face_stick = &world().create_object("face");
        face_stick->add_component<engine::Joystick>();
        near_layer = &world().create_object("near");
        auto& nb = add_floating_body(*near_layer);
        near_layer->add_component<battle::PH_SCRL>().RigBud = nb.self_ref(&nb);
        far_layer = &world().create_object("far");
        auto& fb = add_floating_body(*far_layer);
        far_layer->add_component<battle::Scrolling1>().RigBud = fb.self_ref(&fb);
    }

    struct Options {
        float spb = 1.0f;
        bool with_anim = true;
        bool with_layers = true;
    };
    static Options defaults() { return {}; }

    // The soldier stands at (x, 40) with a ground point of its own fixed on the ground, so it
    // stays grounded wherever its velocity takes it.
    Soldier make_soldier(Options o) {
        Soldier s;
        s.object = &world().create_object("soldier");
        s.object->set_layer(8);
        s.object->transform().set_position({0, 40, 0});
        s.object->transform().set_local_scale({7, 1, 1});
        s.body = &add_floating_body(*s.object);
        s.c = &s.object->add_component<bl_ControllerExampleRUN>();
        set_field(*s.c, "Joystick", Value::of_object(move_stick));
        set_field(*s.c, "Joystick1", Value::of_object(face_stick));
        set_field(*s.c, "Speed", Value::of_number(5));
        s.c->spb = o.spb;
        s.c->RigBud = s.body->self_ref(s.body);
        s.c->WoIG = 1u << kGroundLayer;
        s.feet = &world().create_object("feet");
        s.feet->transform().set_position({0, 0, 0});
        s.c->groundCheck = s.feet->transform().self_ref(&s.feet->transform());
        auto& anim_obj = world().create_object("anim");
        s.anim = &anim_obj.add_component<engine::Animator>();
        s.anim->parameters = {{"ARMOR_ID", "int"}, {"IsRunning", "bool"}, {"IsJumping1", "bool"}};
        if (o.with_anim) s.c->anim = s.anim->self_ref(s.anim);
        const char* names[] = {"walk_low", "walk_med", "walk_high", "walk_veryhigh"};
        for (size_t i = 0; i < 4; ++i) {
            auto& src_obj = world().create_object(names[i]);
            s.steps[i] = &src_obj.add_component<engine::AudioSource>();
            s.steps[i]->clip.name = std::string(names[i]) + ".wav";
        }
        s.c->walk_low = s.steps[0]->self_ref(s.steps[0]);
        s.c->walk_med = s.steps[1]->self_ref(s.steps[1]);
        s.c->walk_high = s.steps[2]->self_ref(s.steps[2]);
        s.c->walk_veryhigh = s.steps[3]->self_ref(s.steps[3]);
        if (o.with_layers) {
            s.c->phn = near_layer->ref();
            s.c->SCR = far_layer->ref();
        }
        return s;
    }

    // Starts the scene with one soldier (or, after the start, lets a new one be created).
    Soldier spawn(Options o = defaults()) {
        Soldier s = make_soldier(o);
        if (!started_) {
            world().start_scene();
            started_ = true;
        } else {
            frames(1);
        }
        for (size_t i = 0; i < 4; ++i) s.steps[i]->take_starts();
        return s;
    }

    void sticks(float h, float v, float hf) {
        input().set_stick("move", h, v);
        input().set_stick("face", hf, 0);
    }
    // One frame with the given stick values.
    void step(float h, float v = 0, float hf = 0) {
        sticks(h, v, hf);
        frames(1);
    }

    battle::PH_SCRL& near() { return *near_layer->get_component<battle::PH_SCRL>(); }
    battle::Scrolling1& far() { return *far_layer->get_component<battle::Scrolling1>(); }

    GameObject* move_stick = nullptr;
    GameObject* face_stick = nullptr;
    GameObject* near_layer = nullptr;
    GameObject* far_layer = nullptr;
    bool started_ = false;
};

TEST_F(SoldierTest, ArmourSetsTheRunSpeedAndTheAnimatorId) {
    struct Case {
        std::optional<int32_t> armour;  // none: the key is absent
        float want_vx;                   // Speed 5, h = 2, scene spb 0.5
        int want_anim_id;                // 0: not written
    };
    // The absent key must come first: nothing is ever deleted from the store.
    const Case cases[] = {
        {std::nullopt, 7.5f, 0}, {3, 15.0f, 3}, {11, 22.5f, 11}, {5, 12.0f, 5}, {2, 7.5f, 2},
        {1, 18.0f, 1},          {6, 22.5f, 6}, {0, 7.5f, 0},    {12, 7.5f, 0}, {-3, 7.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armour ? *c.armour : -999);
        if (c.armour) store().set_int("SETTED_ARMOR", *c.armour);
        Soldier s = spawn({.spb = 0.5f});
        EXPECT_EQ(s.c->A_ID, c.armour.value_or(0));
        EXPECT_EQ(s.anim->get_integer("ARMOR_ID"), c.want_anim_id);
        step(2);
        EXPECT_NEAR(s.velocity().x, c.want_vx, 1e-4);
        EXPECT_EQ(s.velocity().y, 0.0f);
        world().destroy(*s.object);
    }
}

TEST_F(SoldierTest, WithoutASpeedFactorTheSoldierStillJumps) {
    store().set_int("SETTED_ARMOR", 2);
    Soldier s = spawn({.spb = 0});
    step(3);
    EXPECT_EQ(s.velocity(), (Vec2{0, 0}));
    step(1, 4.5f);
    EXPECT_EQ(s.velocity(), (Vec2{2000, 12500}));
}

TEST_F(SoldierTest, StepBandsAndRunningAnimationFollowTheMoveStick) {
    struct Case {
        float h;
        int band;  // -1: none, the sources keep their state
        bool running;
        float anim_speed;
    };
    const Case cases[] = {
        {0.05f, -1, false, 0},     {0.1f, -1, false, 0},     {0.5f, 0, true, 0.3f},  {1.0f, -1, true, 0.3f},
        {1.5f, 1, true, 0.3f},     {2.0f, -1, true, 2 / 3.0f}, {3.0f, 2, true, 1.0f}, {-3.0f, 2, true, 1.0f},
        {4.0f, -1, true, 4 / 3.0f}, {4.5f, 3, true, 1.5f},   {5.0f, -1, true, 5 / 3.0f}, {-0.5f, 0, true, 0.3f},
    };
    Soldier s = spawn();
    EXPECT_EQ(s.enabled(), (std::array<bool, 4>{false, false, false, false}));  // after creation
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        step(1.5f);  // a known state: medium band on, the others off
        ASSERT_EQ(s.enabled(), (std::array<bool, 4>{false, true, false, false}));
        s.anim->speed = 0;
        s.started();
        step(c.h);
        EXPECT_EQ(s.running(), c.running);
        EXPECT_FALSE(s.jumping());
        if (c.running) {
            EXPECT_NEAR(s.anim->speed, c.anim_speed, 1e-6);
        }
        std::array<bool, 4> want_on{}, want_started{};
        if (c.band >= 0) {
            want_on[c.band] = true;
            want_started[c.band] = true;
        } else if (std::fabs(c.h) >= 0.1f) {
            want_on = {false, true, false, false};  // left as the previous frame had them
        }
        EXPECT_EQ(s.enabled(), want_on);
        EXPECT_EQ(s.started(), want_started);
    }
}

TEST_F(SoldierTest, GroundCheckUsesTheFeetCircleAndTheGroundLayers) {
    Soldier s = spawn();
    struct Case {
        float feet_y;  // the ground's top is at y = 0
        uint32_t mask;
        bool grounded;
    };
    const Case cases[] = {
        {9.0f, 1u << kGroundLayer, true},
        {11.0f, 1u << kGroundLayer, false},
        {-30.0f, 1u << kGroundLayer, true},
        {0.0f, 1u << 8, false},
        {0.0f, (1u << 8) | (1u << kGroundLayer), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feet_y);
        s.feet->transform().set_position({0, c.feet_y, 0});
        s.c->WoIG = c.mask;
        step(3);
        EXPECT_EQ(s.c->isGround, c.grounded);
        // In the air the run still follows the stick, with no steps and the jump animation.
        EXPECT_EQ(s.velocity(), (Vec2{22.5f, 0}));
        EXPECT_EQ(s.jumping(), !c.grounded);
        EXPECT_EQ(s.running(), c.grounded);
        if (!c.grounded) {
            EXPECT_EQ(s.enabled(), (std::array<bool, 4>{false, false, false, false}));
        }
    }
}

TEST_F(SoldierTest, JumpNeedsAFarPushGroundAndTheCooldownRunOut) {
    Soldier s = spawn();
    const float scene_drag = 0.5f;
    s.body->set_drag(scene_drag);
    step(1, 4.0f);  // exactly the threshold: no jump
    EXPECT_EQ(s.velocity(), (Vec2{7.5f, 0}));
    EXPECT_EQ(s.c->jumpcooldown, 0.0f);

    step(1, 4.5f);
    EXPECT_EQ(s.velocity(), (Vec2{2000, 12500}));
    EXPECT_FALSE(s.running());
    EXPECT_FALSE(s.jumping());  // the ground check has not run since
    EXPECT_FLOAT_EQ(s.c->jumpcooldown, 0.6f);
    EXPECT_NE(s.body->drag(), scene_drag);

    // The cool-down counts down by the frame time; the push is held all along.
    const int ready_after = static_cast<int>(std::lround(battle::bl_ControllerExampleRUN::kJumpCooldown /
                                                         engine::World::kFixedStep));
    for (int i = 1; i < ready_after; ++i) {
        step(0, 5.0f);
        ASSERT_EQ(s.velocity(), (Vec2{0, 0})) << "frame " << i;
    }
    step(0, 5.0f);
    EXPECT_EQ(s.velocity(), (Vec2{0, 13000}));  // straight up

    // No ground under the feet: no jump.
    s.c->jumpcooldown = 0;
    s.feet->transform().set_position({0, 500, 0});
    step(-2, 5.0f);
    EXPECT_EQ(s.velocity(), (Vec2{-15, 0}));
}

TEST_F(SoldierTest, FootstepsPlayOnWhileTheirClipSounds) {
    // A quarter-second step clip: running on asks for it every frame, yet it starts again only
    // once it has ended (15 frames), rather than restarting and stuttering at every frame.
    engine::set_clip_length("walk_med.wav", 0.25f);
    Soldier s = spawn();
    size_t starts = 0;
    for (int i = 0; i < 20; ++i) {
        step(1.5f);
        starts += s.steps[1]->take_starts().size();
    }
    EXPECT_EQ(starts, 2u);
    // Stopping (the stick let go switches the sources off) lets the next run start at once.
    step(0);
    step(1.5f);
    EXPECT_EQ(s.steps[1]->take_starts().size(), 1u);
    engine::set_clip_length("walk_med.wav", -1);
}

TEST_F(SoldierTest, FacingStickTurnsTheSoldierAndRestingItLetsTheMoveStickTurn) {
    struct Case {
        float hf, h;
        float want_scale;  // 7: not turned
        bool feed;
    };
    const Case cases[] = {
        {0.5f, -3, 60, true},     {-0.5f, 3, -60, true},  {0.05f, 3, 7, false}, {-0.1f, -3, 7, false},
        {0.0f, 0.00005f, 7, true}, {0.0f, -0.5f, -60, true}, {0.0f, 0.5f, 60, true}, {0.0f, 0.0f, 7, true},
        {0.11f, 0, 60, true},
    };
    Soldier s = spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hf " << c.hf << " h " << c.h);
        s.object->transform().set_local_scale({7, 1, 1});
        near().MVRG = false;
        step(c.h, 0, c.hf);
        EXPECT_EQ(s.object->transform().local_scale().x, c.want_scale);
        if (c.want_scale != 7) {
            EXPECT_EQ(s.c->direction, c.want_scale > 0 ? 1 : -1);
            EXPECT_EQ(s.c->flipscale, static_cast<int32_t>(c.want_scale));
            EXPECT_EQ(s.c->flpsc, 60);
        }
        EXPECT_EQ(near().MVRG, c.feed);
        EXPECT_NEAR(s.velocity().x, c.h * 7.5f, 1e-4);  // the run follows the move stick alone
    }
}

TEST_F(SoldierTest, ScrollStepIsTheChangeOfTheRoundedX) {
    Soldier s = spawn();
    step(0);  // standing still: step 0
    EXPECT_EQ(s.c->scrl, 0);
    EXPECT_TRUE(near().MVRG);

    struct Case {
        float from, to;
        int32_t want;
    };
    const Case cases[] = {
        {2.4f, 2.6f, 1}, {2.5f, 3.4f, 1}, {1.5f, 2.5f, 0},   {-2.5f, -1.5f, 0},
        {3.5f, 4.5f, 0}, {0, -120.5f, -120}, {100.2f, 40.7f, -59},
        // Far-apart positions clamp the step rather than overflow.
        {-2.0e9f, 2.0e9f, INT32_MAX}, {2.0e9f, -2.0e9f, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        s.c->pp = {c.from, 40};
        s.object->transform().set_position({c.to, 40, 0});
        s.c->on_frame();  // both sticks at rest: a feed without a turn
        EXPECT_EQ(s.c->scrl, c.want);
        EXPECT_EQ(near().speed1, c.want);
        EXPECT_EQ(far().speed, c.want);
        EXPECT_EQ(s.c->pp.x, c.to);
    }
    // A position beyond the integer range ends the feed before anything is written.
    s.c->pp = {0, 40};
    s.object->transform().set_position({3.0e9f, 40, 0});
    EXPECT_THROW(s.c->on_frame(), engine::OperationError);
    EXPECT_EQ(near().speed1, INT32_MIN);
    EXPECT_EQ(s.c->pp.x, 0.0f);
}

TEST_F(SoldierTest, MissingReferencesEndTheStepWhereTheyAreFirstNeeded) {
    store().set_int("SETTED_ARMOR", 3);
    // Without scenery layers a frame with a feed stops inside it: no velocity that frame.
    Soldier no_layers = spawn({.with_layers = false});
    step(2, 0, 0.5f);
    EXPECT_EQ(no_layers.velocity(), (Vec2{0, 0}));
    EXPECT_EQ(no_layers.object->transform().local_scale().x, 60);  // the turn came before
    step(2, 0, 0.05f);  // no feed: the frame runs normally
    EXPECT_EQ(no_layers.velocity(), (Vec2{15, 0}));
    world().destroy(*no_layers.object);

    // Without an animator the creation stops before the step sources and the facing, and
    // every frame stops before the velocity.
    Soldier no_anim = spawn({.spb = 0.5f, .with_anim = false});
    EXPECT_EQ(no_anim.c->direction, 0);
    EXPECT_TRUE(no_anim.steps[0]->enabled());
    EXPECT_EQ(no_anim.c->spb, 0.5f);
    step(2);
    EXPECT_EQ(no_anim.velocity(), (Vec2{0, 0}));
    EXPECT_TRUE(world().log().contains("bl_ControllerExampleRUN"));
}

}  // namespace
