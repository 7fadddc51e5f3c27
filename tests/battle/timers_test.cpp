// Level timers: the countdown text, the time limit, the exit that opens late, the late turn.
#include <string>

#include "battle/health.h"
#include "battle/timers.h"
#include "battle_fixture.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"

namespace {

using battle::die;
using battle::PlayerHealth;
using battle::revers;
using battle::spawn_exit;
using battle_test::BattleTest;
using engine::GameObject;

class TimersTest : public BattleTest {
protected:
    template <class T>
    T& timer(float sch) {
        auto& o = world().create_object("Timer");
        auto& t = o.add_component<T>();
        auto& label = world().create_object("Label");
        t.chett = engine::Ref<engine::Text>(&label.add_component<engine::Text>(), label.components().back()->token());
        t.sch = sch;
        return t;
    }
    // A player whose health only counts: no bars or screen, so a death stops at its first step.
    PlayerHealth& player() {
        auto& o = world().create_object("Player");
        auto& h = o.add_component<PlayerHealth>();
        h.hp = 500;
        return h;
    }
    std::string shown(const battle::LevelCountdown& t) { return t.chett->text; }
};

TEST_F(TimersTest, CountdownShowsWholeSecondsWithHalvesToEven) {
    struct Case {
        float sch;
        const char* text;
    };
    for (Case c : {Case{120, "120"}, {2.5f, "2"}, {3.5f, "4"}, {0.4f, "0"}, {-0.3f, "0"}, {-0.6f, "-1"}}) {
        SCOPED_TRACE(c.sch);
        die& d = timer<die>(c.sch);
        world().start_scene();
        frames(1);
        EXPECT_EQ(shown(d), std::string("Time left: ") + c.text);
        EXPECT_EQ(d.D, c.text);
        EXPECT_EQ(d.inviv, std::stod(c.text));
        world().clear();
    }
}

TEST_F(TimersTest, TimeLimitKillsOnceInTheFrameAfterItRunsOut) {
    PlayerHealth& h = player();
    die& d = timer<die>(0.01f);
    d.plr = h.game_object().ref();
    world().start_scene();
    frames(1, 0.016f);
    EXPECT_FLOAT_EQ(d.sch, -0.006f);
    EXPECT_EQ(h.hp, 500);
    EXPECT_FALSE(d.wff);
    frames(1, 0.016f);
    EXPECT_EQ(shown(d), "Time left: 0");
    EXPECT_EQ(h.hp, -100);
    EXPECT_TRUE(d.wff);
    h.hp = 300;  // nothing writes it again
    frames(5, 0.016f);
    EXPECT_EQ(h.hp, 300);
    EXPECT_FLOAT_EQ(d.sch, -0.006f);
    EXPECT_EQ(shown(d), "Time left: 0");
    world().clear();

    // Zero in the scene: the first frame acts.
    PlayerHealth& h2 = player();
    die& d2 = timer<die>(0);
    d2.plr = h2.game_object().ref();
    world().start_scene();
    frames(1);
    EXPECT_EQ(h2.hp, -100);
    world().clear();

    // The player is gone: the write is tried every frame and nothing else happens.
    die& d3 = timer<die>(0);
    world().start_scene();
    frames(3);
    EXPECT_FALSE(d3.wff);
    EXPECT_TRUE(world().log().contains("die.on_frame"));
    world().clear();

    // No text to show: the time never runs down.
    auto& o = world().create_object("Untexted");
    die& d4 = o.add_component<die>();
    d4.sch = 1;
    world().start_scene();
    frames(3);
    EXPECT_EQ(d4.sch, 1);
}

TEST_F(TimersTest, LateExitSwitchesItsColliderOnAndItsContactBeginsAtTheNextStep) {
    struct Toucher : engine::Behaviour {
        int touches = 0;
        void on_contact(engine::Collider2D&) override { ++touches; }
    };
    engine::Registry::global().add<Toucher>("Toucher");
    spawn_exit& e = timer<spawn_exit>(0.05f);
    auto& trigger = e.game_object().add_component<engine::BoxCollider2D>();
    trigger.set_trigger(true);
    trigger.set_size({100, 100});
    trigger.set_enabled(false);
    e.game_object().add_component<Toucher>();
    auto& soldier = world().create_object("Soldier");
    add_floating_body(soldier);
    soldier.add_component<engine::BoxCollider2D>();
    world().start_scene();
    auto& touched = *e.game_object().get_component<Toucher>();
    frames(3);
    EXPECT_FALSE(trigger.enabled());
    frames(1);  // the frame after the countdown passed 0
    EXPECT_TRUE(trigger.enabled());
    EXPECT_TRUE(e.wff);
    EXPECT_EQ(touched.touches, 0);
    frames(1);
    EXPECT_EQ(touched.touches, 1);
    frames(3);
    EXPECT_EQ(touched.touches, 1);

    // Nothing to switch on: tried again every frame.
    spawn_exit& bare = timer<spawn_exit>(0);
    frames(2);
    EXPECT_FALSE(bare.wff);
}

TEST_F(TimersTest, ReversTurnsOnceWhenTheDelayGoesBelowZero) {
    auto turner = [this](const char* name, float sss) -> revers& {
        revers& r = world().create_object(name).add_component<revers>();
        r.transform().set_local_scale({60, 50, 2});
        r.sss = sss;
        return r;
    };
    revers& r = turner("Turner", 1.5f);
    revers& never = turner("Never", 0);
    world().start_scene();
    int frame = 0;
    while (!r.flp && frame < 200) {
        frames(1);
        ++frame;
    }
    EXPECT_NEAR(frame, 1.5f / engine::World::kFixedStep + 1, 1);
    EXPECT_EQ(r.transform().local_scale(), (engine::Vec3{-60, 50, 2}));
    r.transform().set_local_scale({60, 50, 2});  // a controller turns it back: it stays so
    frames(2);
    EXPECT_EQ(r.transform().local_scale().x, 60);
    EXPECT_FALSE(never.flp);
    EXPECT_EQ(never.transform().local_scale().x, 60);
    world().clear();

    revers& exact = turner("Exact", 0.5f);
    world().start_scene();
    frames(4, 0.25f);  // 0.5 - 0.25 - 0.25 lands on exactly 0: it never turns
    EXPECT_EQ(exact.sss, 0);
    EXPECT_FALSE(exact.flp);
}

}  // namespace
