// Enemies asleep until seen or until their delay runs out, and the picture that swaps once seen.
#include <cmath>

#include "enemy_rig.h"
#include "engine/render/render.h"

namespace {

using battle::RayCast;
using battle::Render;
using battle_test::EnemyTest;
using engine::GameObject;

class ActivationTest : public EnemyTest {
protected:
    ActivationTest() {
        world().provide<engine::VisibilitySystem>(&visibility_);
        world().add_system(&visibility_);
    }
    GameObject& camera(float x) {
        auto& c = world().create_object("Camera");
        c.transform().set_local_position({x, 0, -10});
        c.add_component<engine::Camera>();  // 1280 x 720 around its position
        return c;
    }
    Enemy sleeping_enemy(float x, GameObject& target) { return enemy<RayCast>({x, 0, 0}, &target, true); }
    static bool asleep(const Enemy& e) {
        return e.body->kinematic() && !e.object->get_component<engine::Collider2D>()->enabled() &&
               !e.object->get_component<RayCast>()->enabled() && !e.health->enabled() &&
               !e.object->get_component<engine::Animator>()->enabled() && !e.walk_source().enabled();
    }
    static bool awake(const Enemy& e) {
        return !e.body->kinematic() && e.object->get_component<engine::Collider2D>()->enabled() &&
               e.object->get_component<RayCast>()->enabled() && e.health->enabled() &&
               e.object->get_component<engine::Animator>()->enabled();
    }

private:
    engine::VisibilitySystem visibility_;
};

TEST_F(ActivationTest, EnemySleepsUntilFirstSeenThenStaysAwake) {
    GameObject& cam = camera(0);
    GameObject& p = player({0, 0, 0});
    p.get_component<engine::Collider2D>()->set_enabled(false);  // nothing for the casts to find
    auto seen = sleeping_enemy(300, p);
    auto hidden = sleeping_enemy(3000, p);
    hidden.health->Chance100 = -1;
    world().start_scene();
    EXPECT_EQ(world().target_frame_rate(), Render::kFrameRate);
    EXPECT_TRUE(asleep(seen));
    EXPECT_TRUE(asleep(hidden));

    frames(1);  // on screen when the level starts: awake in the first frame
    EXPECT_TRUE(awake(seen));
    EXPECT_TRUE(seen.object->get_component<RayCast>()->wsp);
    EXPECT_TRUE(asleep(hidden));
    EXPECT_FALSE(hidden.health->created());
    EXPECT_EQ(hidden.health->Chance100, -1);  // no dice yet
    frames(30);
    EXPECT_TRUE(asleep(hidden));
    EXPECT_EQ(hidden.object->transform().position().y, 0.0f);  // held: it does not fall

    cam.transform().set_local_position({3000, 0, -10});
    frames(1);  // seen at the end of this frame
    EXPECT_TRUE(asleep(hidden));
    frames(1);
    EXPECT_TRUE(awake(hidden));
    frames(1);
    // Its health and brain were created before their first frame: dice and keep-distance drawn.
    EXPECT_TRUE(hidden.health->created());
    EXPECT_GE(hidden.health->Chance100, 1);
    auto& brain = *hidden.object->get_component<RayCast>();
    EXPECT_GE(brain.V, 550);
    EXPECT_LE(brain.V, 649);

    // Off screen again: awake, but no longer seen.
    cam.transform().set_local_position({-9000, 0, -10});
    frames(2);
    EXPECT_TRUE(awake(hidden));
    EXPECT_FALSE(brain.wsp);
    EXPECT_TRUE(awake(seen));
}

TEST_F(ActivationTest, DelayedEnemyWakesTheFrameAfterItsCountdown) {
    GameObject& p = player({0, 0, 0});
    auto e = enemy<RayCast>({3000, 0, 0}, &p);
    auto& s = e.object->add_component<battle::spawn>();
    s.walk = e.object->get_component<RayCast>()->walk;
    s.sch = 2.5f;
    world().start_scene();
    auto& brain = *e.object->get_component<RayCast>();
    auto& capsule = *e.object->get_component<engine::CapsuleCollider2D>();
    EXPECT_TRUE(e.body->kinematic());
    EXPECT_FALSE(brain.enabled());
    EXPECT_FALSE(capsule.enabled());
    EXPECT_FALSE(e.walk_source().enabled());
    // The countdown as the frames count it: the wake comes in the first frame that begins
    // with nothing left.
    float left = 2.5f;
    int frames_asleep = 0;
    while (left > 0) {
        left -= engine::World::kFixedStep;
        ++frames_asleep;
    }
    frames(frames_asleep);
    EXPECT_FALSE(s.wff);
    EXPECT_FALSE(brain.enabled());
    frames(1);
    EXPECT_TRUE(s.wff);
    EXPECT_TRUE(brain.enabled());
    EXPECT_TRUE(capsule.enabled());
    EXPECT_FALSE(e.body->kinematic());
    // Health and animation are not its business.
    EXPECT_TRUE(e.health->enabled());
    EXPECT_TRUE(e.object->get_component<engine::Animator>()->enabled());
}

TEST_F(ActivationTest, RunningEnemyBrainIsSwitchedOnEveryFrameAfterItsDelay) {
    GameObject& p = player({0, 0, 0});
    auto e = enemy<battle::viz_rc>({3000, 0, 0}, &p);
    auto& brain = *e.object->get_component<battle::viz_rc>();
    brain.gran = e.object->ref();
    auto& s = e.object->add_component<battle::spawn_et>();
    s.walk = brain.walk;
    s.sch = 0.1f;
    world().start_scene();
    EXPECT_FALSE(brain.enabled());
    frames(10);
    EXPECT_TRUE(s.wff);
    EXPECT_TRUE(brain.enabled());
    EXPECT_TRUE(brain.created());
    brain.set_enabled(false);
    frames(1);
    EXPECT_TRUE(brain.enabled());
}

TEST_F(ActivationTest, PictureSwapsOnceWhenFirstSeen) {
    GameObject& cam = camera(-5000);
    auto& o = world().create_object("Sign");
    o.transform().set_local_position({0, 0, 0});
    o.transform().set_local_scale({60, 60, 1});
    auto& own = o.add_component<engine::SpriteRenderer>();
    own.set_enabled(false);  // switched on at creation
    auto& other = world().create_object("SignBroken");
    other.transform().set_local_scale({60, 60, 1});
    auto& second = other.add_component<engine::SpriteRenderer>();
    auto& swap = o.add_component<battle::Render_SPRT>();
    swap.sr = other.ref();
    world().start_scene();
    EXPECT_TRUE(own.enabled());
    EXPECT_FALSE(second.enabled());
    frames(3);
    EXPECT_FALSE(swap.hasSpawned);
    cam.transform().set_local_position({0, 0, -10});
    frames(2);
    EXPECT_TRUE(swap.hasSpawned);
    EXPECT_FALSE(own.enabled());
    EXPECT_TRUE(second.enabled());
    frames(3);  // no longer drawn by its own renderer, the second picture stays
    EXPECT_TRUE(second.enabled());
    EXPECT_FALSE(own.enabled());
}

}  // namespace
