// Enemy brains, the enemy gun and the gun sprite's tilt.
#include <cmath>
#include <string>
#include <vector>

#include "enemy_rig.h"

namespace {

using battle::RayCast;
using battle::RayCast_ST;
using battle::viz_rc;
using battle::WeaponScript1;
using battle_test::EnemyTest;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Puts one enemy at a chosen distance from a player, lets its brain or gun work for a step or a
// few frames, and reads the outcome from what it wrote: body velocity, the gun's fire flag PP, the
// walk sound and the x scale that gives the facing. Brains also hand aim offsets A and B to the
// gun and its sprite, so the gun and tilt tests use an enemy without a brain and write those
// fields by hand. Values drawn or reset at creation must be set after start_scene, and table cases
// end with clear_objects so that no player or enemy leaks into the next one.
constexpr float kUnchanged = 123.0f;  // a velocity the brain must leave alone

// Adds a look into the world's log to the rig, since the stationary shooter logs which side it
// found the player on.
class EnemyBrainTest : public EnemyTest {
protected:
    // Relies on repeated lines being gathered in one entry with a count: the first match gives the
    // answer, and a line that was not logged gives 0.
    int log_count(const std::string& line) {
        for (auto& e : world().log().entries())
            if (e.text == line) return static_cast<int>(e.count);
        return 0;
    }
};

// Each row checks one side of a threshold. For type 1 on the left a gap of 601 runs in at -750,
// 600 and 111 fire with the velocity left alone, and 110 backs off at +750. Type 2 writes a
// velocity of 0 when it fires, and backs off from 100 instead.
TEST_F(EnemyBrainTest, SoldierAttacksByItsGapSideAndType) {
    struct Walk {
        size_t starts;  // the walk sound started from its beginning this many times
        bool on;
    };
    // Twice comes from a type 1 enemy with the player on its right: the left attack starts the
    // walk, then the right attack starts it again. OnNotRestarted is the type 2 retreat, which
    // leaves a walk already switched on as it is. Untouched has the same values, but there the
    // brain does not handle the sound at all.
    const Walk Started{1, true}, Twice{2, true}, OnNotRestarted{0, true}, Off{0, false}, Untouched{0, true};
    struct Case {
        const char* name;
        int32_t type;
        float player_x;  // the enemy stands at 0
        int32_t hp, lowrate;
        bool wsp;
        float vx;
        int32_t fire;
        Walk walk;
        bool running;
        float facing;  // x scale after the step
    };
    // Keep-distance 600, run speed 700 + 50. A player on the right is also inside the left
    // cast's reach, so both attacks run there and the right one's writes stand.
    const Case cases[] = {
        {"type 1, left, beyond reach of fire", 1, -601, 100, 0, false, -750, 0, Started, true, 37},
        {"type 1, left, at the keep-distance", 1, -600, 100, 0, false, kUnchanged, 1, Off, false, 37},
        {"type 1, left, 111", 1, -111, 100, 0, false, kUnchanged, 1, Off, false, 37},
        {"type 1, left, 110 backs off", 1, -110, 100, 0, false, 750, 0, Started, true, 37},
        {"type 1, right, 110 fires, closing in from the left attack", 1, 110, 100, 0, false, 750, 1, Off, false, -37},
        {"type 1, right, 109 backs off", 1, 109, 100, 0, false, -750, 0, Twice, true, -37},
        {"type 1, right, beyond", 1, 601, 100, 0, false, 750, 0, Twice, true, -37},
        {"type 2, left, 101 fires standing", 2, -101, 100, 0, false, 0, 1, Off, false, 37},
        {"type 2, left, 100 backs off", 2, -100, 100, 0, false, 750, 0, OnNotRestarted, true, 37},
        {"type 2, right, 101 fires standing", 2, 101, 100, 0, false, 0, 1, Off, false, -37},
        {"type 2, right, 100 backs off", 2, 100, 100, 0, false, -750, 0, OnNotRestarted, true, -37},
        {"type 2, left, hurt below lowrate runs away", 2, -900, 49, 50, false, 750, 0, Started, true, 37},
        {"type 2, left, at lowrate approaches", 2, -900, 50, 50, false, -750, 0, Started, true, 37},
        {"type 2, right, hurt runs away", 2, 900, 49, 50, false, -750, 0, Started, true, -37},
        {"another type neither moves nor fires nor turns", 3, -300, 100, 0, false, kUnchanged, 0, Untouched, true, 60},
        {"nobody found", 1, 8000, 100, 0, false, kUnchanged, 0, Off, false, 60},
        {"seen on screen, target far left", 1, -6000, 100, 0, true, -750, 0, Started, true, 37},
        {"seen on screen, target far right", 1, 8000, 100, 0, true, 750, 0, Started, true, -37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& p = player({c.player_x, 0, 0});
        auto e = enemy<RayCast>({0, 0, 0}, &p);
        auto& brain = *e.object->get_component<RayCast>();
        brain.type = c.type;
        brain.vpl = 50;
        brain.lowrate = c.lowrate;
        brain.wsp = c.wsp;
        e.object->transform().set_local_scale({60, 60, 1});
        world().start_scene();
        // The keep-distance is drawn at creation, so it can only be checked as a range here. The
        // fixed 600 must come after start_scene, or the draw would replace it and the rows at 600
        // and 601 would lose their meaning.
        EXPECT_GE(brain.V, 550);
        EXPECT_LE(brain.V, 649);
        brain.V = 600;
        e.health->hp = c.hp;
        // A value that no attack writes, so reading it back proves that the brain left the
        // velocity alone rather than setting it to 0.
        e.body->set_velocity({kUnchanged, 0});
        // Empties the list of starts gathered while the scene was starting, so that the count
        // below belongs to the brain's step alone.
        e.walk_source().take_starts();
        brain.on_frame();  // the brain's step alone: no physics step moves the enemy first
        EXPECT_FLOAT_EQ(e.body->velocity().x, c.vx);
        EXPECT_FLOAT_EQ(e.body->velocity().y, 0);
        EXPECT_EQ(e.weapon->PP, c.fire);
        EXPECT_EQ(e.walk_source().enabled(), c.walk.on);
        EXPECT_EQ(e.walk_source().take_starts().size(), c.walk.starts);
        EXPECT_EQ(e.running(), c.running);
        EXPECT_EQ(e.object->transform().local_scale().x, c.facing);
        // The brain copies the health's hit points only once it has a target, found by a cast or
        // by being seen on screen. The "nobody found" row is the one that keeps 0.
        EXPECT_EQ(brain.hpr, c.type == 1 && c.player_x == 8000 && !c.wsp ? 0 : c.hp);
        // The aim offsets, own minus target, reach the shot template, the gun and its sprite.
        EXPECT_EQ(e.shot->get_component<battle::MoveScript1>()->A, -c.player_x);
        // This holds for the row where nobody is found as well: aiming does not depend on the
        // casts.
        EXPECT_EQ(e.weapon->A, -c.player_x);
        EXPECT_EQ(e.sprite->get_component<battle::Rotation>()->A, -c.player_x);
        clear_objects();
    }
}


TEST_F(EnemyBrainTest, WalkSoundRestartsFromItsBeginningAtEveryStep) {
    // Unlike the soldier's footsteps, an enemy closing in starts its walk anew each frame, even
    // while the clip still sounds.
    engine::set_clip_length("walk", 1.0f);
    // A gap of 2000 is beyond the largest keep-distance of 649, so a type 1 enemy runs in on both
    // steps whatever was drawn. No frame passes between the two steps, so the clip of one second
    // cannot have ended.
    GameObject& p = player({-2000, 0, 0});
    auto e = enemy<RayCast>({0, 0, 0}, &p);
    auto& brain = *e.object->get_component<RayCast>();
    brain.type = 1;
    world().start_scene();
    e.walk_source().take_starts();
    brain.on_frame();
    brain.on_frame();
    EXPECT_EQ(e.walk_source().take_starts().size(), 2u);
    engine::set_clip_length("walk", -1);
}
// Own and target positions are each rounded to an integer before the subtraction: 0.5 becomes 0,
// 2.5 becomes 2 and -3.5 becomes -4. Without rounding B would be 3.5.
TEST_F(EnemyBrainTest, AimOffsetsRoundHalvesToEvenAndBadPositionsEndTheStep) {
    GameObject& p = player({2.5f, -3.5f, 0});
    auto e = enemy<RayCast>({0.5f, 0, 0}, &p);
    auto& brain = *e.object->get_component<RayCast>();
    world().start_scene();
    brain.on_frame();
    auto& mover = *e.shot->get_component<battle::MoveScript1>();
    EXPECT_EQ(mover.A, -2.0f);  // 0 - 2
    EXPECT_EQ(mover.B, 4.0f);   // 0 - (-4)
    EXPECT_EQ(e.weapon->B, 4.0f);

    // Far outside any level, or not a number: no integer is made of it, the step ends.
    for (float x : {std::nanf(""), 3.0e9f, -INFINITY}) {
        // The log is cleared so that an error from the previous position cannot satisfy the check.
        // The fire flag is raised so that reading 0 afterwards shows it is lowered before the
        // positions are converted: an enemy whose step fails stops firing.
        world().log().clear();
        e.weapon->PP = 1;
        p.transform().set_local_position({x, 0, 0});
        // The guard turns the exception into a log entry, as the check below reads it. The step
        // ends before the aim is handed on, so the mover keeps the -2 of the last good step.
        world().guarded(brain, "on_frame", [&] { brain.on_frame(); });
        EXPECT_TRUE(world().log().contains("OperationError in RayCast.on_frame"));
        EXPECT_EQ(e.weapon->PP, 0);
        EXPECT_EQ(mover.A, -2.0f);
    }
}

// The turn is B / A times 45 degrees: 450 / 300 gives 67.5. With a negative A the shot gets a
// further 180 degrees, so 150 / -300 turns the gun by -22.5 and the shot by 157.5. B may be at
// most 1.5 times the size of A, while a negative B has no such limit.
TEST_F(EnemyBrainTest, GunFiresAtItsIntervalWithinItsSlopeLimits) {
    struct Case {
        float A, B;
        bool fires;
        float shot_turn, gun_turn;
    };
    const Case cases[] = {
        {300, 450, true, 67.5f, 67.5f},      // a slope of exactly 1.5 below
        {300, 451, false, 0, 0},
        {300, -3000, true, -450.0f, -450.0f},  // anything above
        {-300, 150, true, 157.5f, -22.5f},
        {-300, 451, false, 0, 0},
        {1, 0, false, 0, 0},  // within a unit sideways
        {0, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "A " << c.A << " B " << c.B);
        // No brain is attached, so nothing overwrites A, B and PP between setting them and the
        // frame that reads them.
        auto e = enemy<void>({50, 60, 0});
        world().start_scene();
        auto& picture = *e.weapon->gun;
        // Starts from a tilt that no row expects, so a final angle of 0 in the rows that do not
        // fire shows that the gun was levelled and not merely left alone.
        picture.transform().set_euler_deg({0, 0, 10});
        e.weapon->A = c.A;
        e.weapon->B = c.B;
        e.weapon->PP = 1;
        frames(1);
        auto shots = copies("EnemyShot");
        ASSERT_EQ(shots.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(e.weapon->eff->active_self(), c.fires);
        EXPECT_FALSE(e.weapon->CanAttack());  // the interval restarts either way
        auto deg = [](const engine::Quat& q) { return q.z_deg(); };
        // Angles are compared modulo a full turn, because a quaternion does not keep whole turns:
        // -450 may come back as -90 or 270.
        auto same_angle = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)) < 1e-3f; };
        EXPECT_TRUE(same_angle(deg(picture.transform().rotation()), c.gun_turn)) << deg(picture.transform().rotation());
        if (c.fires) {
            // The shot takes x and y from the enemy but is placed at a depth of -6.
            EXPECT_EQ(shots[0]->transform().position(), (Vec3{50, 60, -6}));
            EXPECT_TRUE(same_angle(deg(shots[0]->transform().rotation()), c.shot_turn));
            EXPECT_EQ(e.gun->get_component<engine::AudioSource>()->take_starts().size(), 0u);  // b762 is empty
        }
        clear_objects();
    }

    // One shot per interval while the flag stays up; the flag down levels the gun.
    auto e = enemy<void>({0, 0, 0});
    world().start_scene();
    e.weapon->shootingRate = 0.1f;
    e.weapon->A = 500;
    e.weapon->B = 0;
    e.weapon->PP = 1;
    // The number of frames in one second of game time. At an interval of 0.1 that makes about ten
    // shots, with one either way because a shot can only leave on a whole frame.
    const int n = static_cast<int>(std::round(1.0f / engine::World::kFixedStep));
    frames(n);
    const size_t fired = copies("EnemyShot").size();
    EXPECT_GE(fired, 9u);
    EXPECT_LE(fired, 11u);
    e.weapon->PP = 0;
    e.weapon->gun->transform().set_euler_deg({0, 0, 30});
    frames(1);
    EXPECT_FALSE(e.weapon->eff->active_self());
    EXPECT_NEAR(e.weapon->gun->transform().rotation().z_deg(), 0, 1e-4);
    e.weapon->A = 0;  // level with the target: the tilt stays
    e.weapon->gun->transform().set_euler_deg({0, 0, 30});
    frames(1);
    EXPECT_NEAR(e.weapon->gun->transform().rotation().z_deg(), 30, 1e-4);
}

// Here the ratio itself is the angle in degrees, unlike the gun, which multiplies it by 45: 50 /
// 100 tilts the sprite by half a degree.
TEST_F(EnemyBrainTest, GunSpriteTiltsByTheRatioInDegreesAndKeepsItWhenLevel) {
    auto e = enemy<void>({0, 0, 0});
    world().start_scene();
    auto& tilt = *e.sprite->get_component<battle::Rotation>();
    auto& picture = tilt.gun->transform();
    tilt.A = 100;
    tilt.B = 50;
    frames(1);
    EXPECT_NEAR(picture.rotation().z_deg(), 0.5f, 1e-4);
    // With A at 0 the ratio would be infinite for a B of 50 and not a number for 0 / 0. Either
    // would spoil the rotation, so the last good tilt has to stay.
    for (float B : {50.0f, 0.0f}) {
        tilt.A = 0;
        tilt.B = B;
        frames(1);
        EXPECT_NEAR(picture.rotation().z_deg(), 0.5f, 1e-4);
        EXPECT_TRUE(std::isfinite(picture.rotation().z_deg()));
    }
}

// The left cast goes first, and a hit there ends the search even when the player is too far to
// shoot at. In the row with both sides, the one at -900 is found but is beyond 500, so the enemy
// holds its fire although another stands at 300 on the right.
TEST_F(EnemyBrainTest, StationaryShooterFiresWithinItsRangeOnTheSideItFindsFirst) {
    struct Case {
        const char* name;
        std::vector<float> players;
        int32_t fire;
        float facing;
        const char* line;
    };
    const Case cases[] = {
        {"left at the range", {-500}, 1, 37, "l"},
        {"left beyond the range", {-501}, 0, 37, "l"},
        {"right at the range", {500}, 1, -37, "r"},
        {"both sides: the left wins, no right cast", {-900, 300}, 0, 37, "l"},
        {"out of reach", {-2000, 2000}, 0, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().log().clear();
        std::vector<GameObject*> ps;
        for (float x : c.players) ps.push_back(&player({x, 0, 0}));
        auto e = enemy<RayCast_ST>({0, 0, 0}, ps.front());
        auto& brain = *e.object->get_component<RayCast_ST>();
        // This brain keeps the range it is given before the scene starts, unlike RayCast, which
        // draws its V at creation.
        brain.V = 500;
        // A width that neither turn writes, so 5 at the end means the enemy did not turn.
        e.object->transform().set_local_scale({5, 60, 1});
        e.body->set_velocity({0, 0});
        world().start_scene();
        // Two frames, so the side's line must be counted twice: the search is made anew in each
        // frame.
        frames(2);
        EXPECT_EQ(e.weapon->PP, c.fire);
        EXPECT_EQ(e.object->transform().local_scale().x, c.facing);
        EXPECT_EQ(e.body->velocity().x, 0.0f);
        EXPECT_EQ(log_count("l"), c.line && std::string(c.line) == "l" ? 2 : 0);
        EXPECT_EQ(log_count("r"), c.line && std::string(c.line) == "r" ? 2 : 0);
        if (c.line) {
            EXPECT_EQ(e.weapon->A, -c.players.front());
        }
        clear_objects();
    }
}

// With inc at 2 the enemy runs left until its x is at or below the marker's, with 1 it runs right
// until it is at or above it, and with 0 it only aims. So 1001 against a marker at 1000 still runs
// at -700, while 1000 and 999 stop running and fire.
TEST_F(EnemyBrainTest, RunningEnemyRunsToItsMarkerAndFiresThere) {
    struct Case {
        const char* name;
        int32_t type, inc;
        float own_x, marker_x, player_x;
        float vx;
        int32_t fire;
        float facing;
    };
    const Case cases[] = {
        {"left marker, one short", 1, 2, 1001, 1000, 0, -700, 0, 37},
        {"left marker reached", 1, 2, 1000, 1000, 0, kUnchanged, 1, 37},
        {"left marker passed", 1, 2, 999, 1000, 0, kUnchanged, 1, 37},
        {"right marker, short", 1, 1, 0, 500, 900, 700, 0, -37},
        {"right marker reached", 1, 1, 500, 500, 900, kUnchanged, 1, -37},
        {"another type turns right only", 3, 1, 0, 500, 900, kUnchanged, 0, -37},
        {"another type, left marker: not even a turn", 3, 2, 1001, 1000, 0, kUnchanged, 0, 60},
        {"no side: only aims", 1, 0, 1001, 1000, 0, kUnchanged, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& p = player({c.player_x, 0, 0});
        auto e = enemy<viz_rc>({c.own_x, 0, 0}, &p);
        GameObject& marker = world().create_object("Marker");
        marker.transform().set_local_position({c.marker_x, 0, 0});
        auto& brain = *e.object->get_component<viz_rc>();
        brain.gran = marker.ref();
        brain.type = c.type;
        brain.inc = c.inc;
        brain.V = 77;  // replaced by 0 at creation
        e.object->transform().set_local_scale({60, 60, 1});
        world().start_scene();
        EXPECT_EQ(brain.V, 0);
        EXPECT_FALSE(e.walk_source().enabled());
        // Creation switched the walk off, so it is put on by hand: only then does finding it off
        // prove that the firing branch silenced it.
        e.walk_source().set_enabled(true);
        e.body->set_velocity({kUnchanged, 0});
        brain.on_frame();
        EXPECT_FLOAT_EQ(e.body->velocity().x, c.vx);
        EXPECT_EQ(e.weapon->PP, c.fire);
        EXPECT_EQ(e.object->transform().local_scale().x, c.facing);
        if (c.fire) {
            EXPECT_FALSE(e.walk_source().enabled());
            EXPECT_FALSE(e.running());
        }
        EXPECT_EQ(e.weapon->A, c.own_x - c.player_x);
        // The marker's position is read even when no side is set and the enemy does not run.
        EXPECT_EQ(brain.posgr, static_cast<int32_t>(c.marker_x));
        clear_objects();
    }

    // The run goes on after the player has left the cast.
    GameObject& p = player({-500, 0, 0});
    auto e = enemy<viz_rc>({1500, 0, 0}, &p);
    // The marker stays at the origin, 1500 to the left. At 700 a second that takes more than two
    // seconds, so the few frames below end well before the enemy arrives and starts to fire.
    GameObject& marker = world().create_object("Marker");
    auto& brain = *e.object->get_component<viz_rc>();
    brain.gran = marker.ref();
    brain.inc = 2;
    world().start_scene();
    frames(1);
    EXPECT_FLOAT_EQ(e.body->velocity().x, -700);
    // This is set once the player has been found, and it keeps the run going when the casts no
    // longer find anyone.
    EXPECT_EQ(brain.dirr2, 1);
    p.transform().set_local_position({-9000, 0, 0});
    frames(10);
    EXPECT_FLOAT_EQ(e.body->velocity().x, -700);
    EXPECT_TRUE(e.running());
    EXPECT_EQ(e.weapon->PP, 0);
}

}  // namespace
