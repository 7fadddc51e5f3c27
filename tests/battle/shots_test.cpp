// Shots: spread classes, player and enemy shot velocities, payload lifetimes, the barrier.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "battle/shots.h"
#include "battle_fixture.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"

namespace {

using battle::BR;
using battle::MoveScript;
using battle::MoveScript1;
using battle::ShotScript;
using battle::ShotScript1;
using battle_test::BattleTest;
using engine::GameObject;
using engine::Vec2;

class ShotsTest : public BattleTest {
protected:
    // A shot template as the scenes hold it: body, trigger collider, payload and mover.
    template <class Payload, class Mover>
    GameObject& shot_template(const char* name) {
        // Templates stay out of play: they are copied with instantiate(), and a copy takes the
        // field values the template holds at that moment, which is how the tests prime a shot.
        auto& t = world().create_object(name, nullptr, /*is_template=*/true);
        add_floating_body(t);
        t.add_component<engine::CircleCollider2D>().set_trigger(true);
        t.add_component<Payload>();
        t.add_component<Mover>();
        return t;
    }
    GameObject& copy(const GameObject& tmpl) { return world().instantiate(tmpl, {0, 0, -6}).get(); }
};

struct SpreadCase {
    int32_t gunid;
    int32_t template_ng, template_vg;  // the bounds the template holds
    int32_t lo, hi;                    // H must fill [lo, hi]
};

TEST_F(ShotsTest, SpreadClassSetsTheRangeOfTheVerticalOffset) {
    // The upper bound is exclusive, so template bounds of -10 and 10 give -10 to 9. The last row
    // holds the same bounds with class 1 and still expects -250 to 249, which shows that a class
    // with an entry replaces what the template holds.
    const SpreadCase cases[] = {
        {1, 0, 0, -250, 249},  {40, 0, 0, -25, 24},  {3, 0, 0, 0, 0},     {4, 0, 0, 0, 0},
        {5, 0, 0, 0, 0},       {0, 0, 0, 0, 0},      {41, 0, 0, 0, 0},    {-7, 0, 0, 0, 0},
        {41, -10, 10, -10, 9},  // a class without an entry keeps the template's own bounds
        {1, -10, 10, -250, 249},
    };
    auto& o = world().create_object("shot");
    auto& m = o.add_component<MoveScript>();
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gunid " << c.gunid);
        std::set<int32_t> seen;
        // Both ends of the range have to turn up. If the 500 values of class 1 are equally likely,
        // 4000 draws miss a given end with a chance of about e^-8, or 0.03 percent.
        for (int i = 0; i < 4000; ++i) {
            m.gunid = c.gunid;
            m.NG = c.template_ng;
            m.VG = c.template_vg;
            m.on_create();
            seen.insert(m.H);
            ASSERT_GE(m.H, c.lo);
            ASSERT_LE(m.H, c.hi);
            ASSERT_EQ(m.V, 6);
            ASSERT_TRUE(m.S == 2 || m.S == 3);
        }
        EXPECT_EQ(*seen.begin(), c.lo);
        EXPECT_EQ(*seen.rbegin(), c.hi);
    }
}

TEST_F(ShotsTest, PlayerShotFliesByTheFacingPrimedOnTheTemplate) {
    auto& tmpl = shot_template<ShotScript, MoveScript>("player shot");
    auto& tm = *tmpl.get_component<MoveScript>();
    tm.gunid = 3;  // no spread: H = 0
    world().start_scene();

    struct Case {
        float B;
        int32_t dir;
    };
    // The direction depends on whether B is above zero, not on its size: 0.25 flies right like 1,
    // and 0 flies left like -1.
    const Case cases[] = {{1.0f, 1}, {0.0f, -1}, {-1.0f, -1}, {0.25f, 1}};
    std::vector<GameObject*> shots;
    for (const Case& c : cases) {
        tm.B = c.B;  // primed just before each copy; later primes must not reach earlier copies
        shots.push_back(&copy(tmpl));
    }
    frames(1);
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "B " << cases[i].B);
        auto& m = *shots[i]->get_component<MoveScript>();
        EXPECT_EQ(m.dir, cases[i].dir);
        Vec2 v = shots[i]->get_component<engine::Rigidbody2D>()->velocity();
        EXPECT_FLOAT_EQ(v.x, 60.0f * static_cast<float>(m.S) * static_cast<float>(cases[i].dir));
        EXPECT_FLOAT_EQ(v.y, 0.0f);
    }
}

TEST_F(ShotsTest, PlayerShotVerticalSpeedChangesFactorAfterItsFirstFrame) {
    auto& tmpl = shot_template<ShotScript, MoveScript>("player shot");
    auto& tm = *tmpl.get_component<MoveScript>();
    tm.gunid = 0;
    tm.B = 1;
    tm.A = 2;
    world().start_scene();
    std::set<int32_t> speeds;
    for (int i = 0; i < 12; ++i) {
        auto& shot = copy(tmpl);
        auto body = shot.get_component<engine::Rigidbody2D>();
        auto& m = *shot.get_component<MoveScript>();
        // The copy is created at the next scheduling point, so its first physics step flies
        // the creation value: 7 x speed.y x A, with no factor S.
        world().frame(engine::World::kFixedStep);
        // With A = 2 the 140 stands for 7 x 10 x 2, so speed.y is 10; the later 60 x S is 3 x 10 x
        // 2 x S.
        EXPECT_FLOAT_EQ(body->velocity().y, 140.0f);
        EXPECT_FLOAT_EQ(body->velocity().x, 60.0f * static_cast<float>(m.S));
        // From its first frame on: 3 x speed.y x A x S (180 with S = 3, 120 with S = 2).
        world().frame(engine::World::kFixedStep);
        EXPECT_FLOAT_EQ(body->velocity().y, 60.0f * static_cast<float>(m.S));
        EXPECT_FLOAT_EQ(body->velocity().x, 60.0f * static_cast<float>(m.S));
        speeds.insert(m.S);
    }
    EXPECT_EQ(speeds, (std::set<int32_t>{2, 3}));
}

TEST_F(ShotsTest, EnemyShotIsAimedByTheOffsetToThePlayer) {
    struct Case {
        float A, B;
        Vec2 want;
    };
    // A and B are the shot's offset from the player. The horizontal speed keeps its size of 12150
    // and runs against the sign of A, while the vertical one grows with the slope: for A = -100
    // and B = 50 it is 10 x 0.5 x 12150 = 60750, downwards. With A = 0 there is no slope to work
    // out, and the row expects equal speeds left and down.
    const Case cases[] = {
        {100, 0, {-12150, 0}},        // right of the player, level: straight left
        {-100, 0, {12150, 0}},        // left of the player, level: straight right
        {-100, 50, {12150, -60750}},  // left and above: right and down, ten times the slope
        {100, 50, {-12150, -60750}},  // right and above
        {100, -50, {-12150, 60750}},  // right and below: up
        {0, 50, {-12150, -12150}},    // straight above
        {0, 0, {-12150, 0}},
    };
    auto& o = world().create_object("enemy shot");
    auto& m = o.add_component<MoveScript1>();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "A " << c.A << " B " << c.B);
        // The random offsets are zeroed so that the table shows the aim alone; on_frame() is
        // called directly, without a physics step, and the result is read from current_movement().
        m.S = 0;
        m.H = 0;
        m.A = c.A;
        m.B = c.B;
        m.on_frame();
        EXPECT_NEAR(m.current_movement().x, c.want.x, 0.01);
        EXPECT_NEAR(m.current_movement().y, c.want.y, 0.01);
    }
    // The ratios are only stored while both offsets are non-zero.
    m.A = 100;
    m.B = 50;
    m.on_frame();
    // AB is 100 / 50 = 2 and BA is 50 / 100 = 0.5 from the frame before; the frame with A = 0 has
    // to leave both as they were.
    m.A = 0;
    m.on_frame();
    EXPECT_FLOAT_EQ(m.AB, 2.0f);
    EXPECT_FLOAT_EQ(m.BA, 0.5f);
    // The random offsets are added as they are.
    m.S = -20;
    m.H = 99;
    m.A = 100;
    m.B = 0;
    m.on_frame();
    EXPECT_FLOAT_EQ(m.current_movement().x, -12170.0f);
    EXPECT_FLOAT_EQ(m.current_movement().y, 99.0f);
}

TEST_F(ShotsTest, EnemyShotStandsUntilItsFirstFrameThenFliesWithItsOwnOffsets) {
    auto& tmpl = shot_template<ShotScript1, MoveScript1>("enemy shot");
    auto& tm = *tmpl.get_component<MoveScript1>();
    tm.A = 100;
    tm.B = 0;
    world().start_scene();
    std::set<int32_t> ss, hs;
    for (int i = 0; i < 300; ++i) {
        auto& shot = copy(tmpl);
        auto body = shot.get_component<engine::Rigidbody2D>();
        auto& m = *shot.get_component<MoveScript1>();
        world().frame(engine::World::kFixedStep);  // creation, then a physics step before the frame
        if (i == 0) {
            EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
            // The movement worked out in the first frame reaches the body at this next step. The x
            // speed is the aim of -12150 plus the shot's S, so it lies between -12170 and -12131.
            world().frame(engine::World::kFixedStep);
            EXPECT_FLOAT_EQ(body->velocity().x, static_cast<float>(m.S) - 12150.0f);
            EXPECT_FLOAT_EQ(body->velocity().y, static_cast<float>(m.H));
        }
        ASSERT_EQ(m.V, 6);
        ASSERT_GE(m.S, -20);
        ASSERT_LE(m.S, 19);
        ASSERT_GE(m.H, -100);
        ASSERT_LE(m.H, 99);
        ss.insert(m.S);
        hs.insert(m.H);
    }
    EXPECT_EQ(*ss.begin(), -20);
    EXPECT_EQ(*ss.rbegin(), 19);
    // H has 200 possible values, too many for 300 draws to hit both ends reliably, so the test
    // asks for variety instead; about 155 distinct values are expected if they are equally likely.
    EXPECT_GT(hs.size(), 100u);
}

TEST_F(ShotsTest, ShotsThatHitNothingAreRemovedAfterTheirLifetime) {
    struct Case {
        const char* name;
        bool player;
        float lifetime;
    };
    const Case cases[] = {{"player shot", true, 0.4f}, {"enemy shot", false, 1.5f}};
    GameObject& player_tmpl = shot_template<ShotScript, MoveScript>("player shot");
    GameObject& enemy_tmpl = shot_template<ShotScript1, MoveScript1>("enemy shot");
    world().start_scene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Ref<GameObject> shot = world().instantiate(c.player ? player_tmpl : enemy_tmpl);
        double born = world().game_time();
        while (world().game_time() - born < c.lifetime - 0.03) frames(1);
        // Frames last 0.02 s, so the player shot is checked at 0.38 s, still inside its 0.4 s, and
        // again three frames later at 0.44 s. The enemy shot is checked at 1.48 s and 1.54 s.
        EXPECT_TRUE(shot.valid());
        frames(3);
        EXPECT_FALSE(shot.valid());
    }
}

class BarrierTest : public ShotsTest {
protected:
    void SetUp() override {
        barrier_object = &world().create_object("barrier");
        barrier_object->add_component<engine::BoxCollider2D>().set_trigger(true);
        source = &barrier_object->add_component<engine::AudioSource>();
        barrier = &barrier_object->add_component<BR>();
        barrier->touch.name = "hit.wav";
        effect = &world().create_object("spark", nullptr, /*is_template=*/true);
        barrier->EFF = effect->transform().self_ref(&effect->transform());
        world().start_scene();
    }
    // The shot has no body or mover and stays where it is put; the tests hand its collider to
    // on_contact() themselves. The payload class tells whose shot it is.
    GameObject& shot_at(bool player, bool enemy_flag, engine::Vec3 at) {
        auto& o = world().create_object("shot");
        o.transform().set_position(at);
        o.add_component<engine::CircleCollider2D>().set_trigger(true);
        if (player) o.add_component<ShotScript>().isEnemyShot = enemy_flag;
        else o.add_component<ShotScript1>().isEnemyShot = enemy_flag;
        return o;
    }
    // The copies of the effect template that are in play.
    std::vector<GameObject*> effects() {
        std::vector<GameObject*> out;
        // The template is named "spark" too, and the tests expect an empty list while no copy
        // exists, so objects() must not return templates.
        for (GameObject* o : world().objects())
            if (o->name() == "spark") out.push_back(o);
        return out;
    }

    GameObject* barrier_object = nullptr;
    engine::AudioSource* source = nullptr;
    BR* barrier = nullptr;
    GameObject* effect = nullptr;
};

TEST_F(BarrierTest, AbsorbsOnlyPlayerShotsOfTheOtherSide) {
    struct Case {
        bool barrier_enemy;
        bool player_shot;
        bool shot_flag;
        bool absorbed;
    };
    // Two conditions have to hold: the shot carries a ShotScript, and its flag differs from the
    // barrier's. The last two rows have differing flags but an enemy payload, so the flags alone
    // do not decide.
    const Case cases[] = {
        {true, true, false, true},   {true, true, true, false},   {false, true, true, true},
        {false, true, false, false}, {true, false, false, false}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "barrier " << c.barrier_enemy << " player shot " << c.player_shot
                                          << " flag " << c.shot_flag);
        barrier->isEnemy = c.barrier_enemy;
        // Drops starts recorded for an earlier row, so the count below belongs to this contact.
        source->take_starts();
        auto& shot = shot_at(c.player_shot, c.shot_flag, {120, 45, 0});
        engine::Ref<GameObject> shot_ref = shot.ref();
        barrier->on_contact(*shot.get_component<engine::Collider2D>());
        auto starts = source->take_starts();
        // Sound and spark are read before the frame because they appear within the contact call
        // itself, while the shot's removal is checked after a frame has run.
        auto sparks = effects();
        frames(1);
        EXPECT_EQ(!shot_ref.valid(), c.absorbed);
        if (!c.absorbed) {
            EXPECT_TRUE(starts.empty());
            EXPECT_TRUE(sparks.empty());
            world().destroy(shot);
            frames(1);
            continue;
        }
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].clip.name, "hit.wav");
        EXPECT_TRUE(starts[0].one_shot);
        ASSERT_EQ(sparks.size(), 1u);
        EXPECT_EQ(sparks[0]->transform().position(), (engine::Vec3{120, 45, -6}));
        engine::Ref<GameObject> spark = sparks[0]->ref();
        frames(2);  // 0.06 s after the contact
        EXPECT_TRUE(spark.valid());
        // Five frames after the contact, at 0.1 s, the spark has to be gone, so its lifetime lies
        // between 0.06 s and 0.1 s.
        frames(2);
        EXPECT_FALSE(spark.valid());
    }
}

TEST_F(BarrierTest, WithoutSoundSourceOrEffectTheShotFliesOn) {
    barrier->isEnemy = true;
    // No effect template: the sound plays, then the handling ends and the shot survives.
    barrier->EFF.reset();
    auto& first = shot_at(true, false, {0, 0, 0});
    // Called directly, the handler lets the exception out to the test. One recorded start fixes
    // the order of the steps: the sound comes before the effect.
    EXPECT_THROW(barrier->on_contact(*first.get_component<engine::Collider2D>()), engine::MissingReference);
    EXPECT_EQ(source->take_starts().size(), 1u);
    // No audio source: ends before the effect.
    auto& bare = world().create_object("bare barrier");
    auto& bare_br = bare.add_component<BR>();
    bare_br.EFF = effect->transform().self_ref(&effect->transform());
    auto& second = shot_at(true, false, {0, 0, 0});
    EXPECT_THROW(bare_br.on_contact(*second.get_component<engine::Collider2D>()), engine::MissingReference);
    frames(1);
    // The shot is removed last, so a failure in either earlier step leaves it alive; the frame
    // above gives a pending removal time to happen.
    EXPECT_TRUE(first.ref().valid());
    EXPECT_TRUE(second.ref().valid());
    EXPECT_TRUE(effects().empty());
}

}  // namespace
