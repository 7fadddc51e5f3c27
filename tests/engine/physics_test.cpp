// The physics contract: bodies under gravity, transforms and bodies in step, trigger contacts,
// queries against a layer mask, fast bodies, and copies of templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

using engine::BoxCollider2D;
using engine::CapsuleCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::PhysicsSystem;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;
using engine::World;

constexpr float kDt = World::kFixedStep;

// Writes "<own object><<other object>" for each contact it takes.
struct ContactLog : engine::Behaviour {
    std::vector<std::string>* log = nullptr;
    std::function<void(ContactLog&, Collider2D&)> react;
    void on_contact(Collider2D& other) override {
        log->push_back(game_object().name() + "<" + other.game_object().name());
        if (react) react(*this, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::register_physics_classes();
        w.provide<PhysicsSystem>(&ps);
        w.add_system(&ps);
    }

    GameObject& object(const std::string& name, Vec3 pos, Vec3 scale = {1, 1, 1}, int layer = 0) {
        GameObject& o = w.create_object(name);
        o.transform().set_local_position(pos);
        o.transform().set_local_scale(scale);
        o.set_layer(layer);
        return o;
    }
    BoxCollider2D& box(GameObject& o, Vec2 size, bool trigger = false) {
        auto& c = o.add_component<BoxCollider2D>();
        c.set_size(size);
        c.set_trigger(trigger);
        return c;
    }
    Rigidbody2D& body(GameObject& o, float gravity_scale, bool kinematic = false) {
        auto& rb = o.add_component<Rigidbody2D>();
        rb.set_gravity_scale(gravity_scale);
        rb.set_kinematic(kinematic);
        return rb;
    }
    ContactLog& listen(GameObject& o) {
        auto& l = o.add_component<ContactLog>();
        l.log = &contacts;
        return l;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.frame(kDt);
    }
    static float x_of(const GameObject& o) { return o.transform().position().x; }
    static float y_of(const GameObject& o) { return o.transform().position().y; }

    World w{1};
    PhysicsSystem ps{w};
    std::vector<std::string> contacts;
};

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndRestsOnStaticGround) {
    GameObject& ground = object("ground", {0, 0, 0});
    box(ground, {4000, 100});  // top at y = 50
    // The second one faces left by its scale, as soldiers do: mirrored, not broken.
    GameObject& crate = object("crate", {0, 500, -6}, {60, 60, 1});
    GameObject& mirrored = object("mirrored", {1000, 500, -6}, {-60, 60, 1});
    for (GameObject* o : {&crate, &mirrored}) {
        box(*o, {1, 1});
        body(*o, 100);  // 981 units/s²
    }
    w.start_scene();

    steps(10);
    for (GameObject* o : {&crate, &mirrored}) {
        SCOPED_TRACE(o->name());
        EXPECT_LT(o->get_component<Rigidbody2D>()->velocity().y, -100.0f);
        // Ten steps of fall: about g t² / 2 (19.6 units for 0.2 s).
        const float t = 10 * kDt;
        EXPECT_NEAR(y_of(*o), 500.0f - 0.5f * 981.0f * t * t, 3.0f);
    }

    steps(300);
    for (GameObject* o : {&crate, &mirrored}) {
        SCOPED_TRACE(o->name());
        // Resting on the ground's top, within Box2D's contact skin of a few units.
        EXPECT_NEAR(y_of(*o), 80.0f, 5.0f);
        EXPECT_NEAR(o->get_component<Rigidbody2D>()->velocity().y, 0.0f, 1.0f);
        EXPECT_EQ(o->transform().position().z, -6.0f);  // depth is the game's, never the simulation's
        EXPECT_EQ(o->transform().euler_deg().z, 0.0f);  // rotation frozen by default
    }

    // Sideways gravity pulls it along the ground's top instead.
    ps.set_gravity({-9.81f, -9.81f});
    EXPECT_EQ(ps.gravity(), (Vec2{-9.81f, -9.81f}));
    steps(20);
    EXPECT_LT(x_of(crate), -1.0f);
}

TEST_F(PhysicsTest, FlagsThatHoldABodyStillAndClearingThemRestoresFalling) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody2D&)> hold, release;
    };
    const Case cases[] = {
        {"kinematic", [](Rigidbody2D& rb) { rb.set_kinematic(true); }, [](Rigidbody2D& rb) { rb.set_kinematic(false); }},
        {"not simulated", [](Rigidbody2D& rb) { rb.set_simulated(false); }, [](Rigidbody2D& rb) { rb.set_simulated(true); }},
        {"switched off", [](Rigidbody2D& rb) { rb.set_enabled(false); }, [](Rigidbody2D& rb) { rb.set_enabled(true); }},
        {"object inactive", [](Rigidbody2D& rb) { rb.game_object().set_active(false); },
         [](Rigidbody2D& rb) { rb.game_object().set_active(true); }},
        {"gravity scale 0", [](Rigidbody2D& rb) { rb.set_gravity_scale(0); }, [](Rigidbody2D& rb) { rb.set_gravity_scale(100); }},
        {"parent inactive",
         [](Rigidbody2D& rb) {
             GameObject& holder = rb.world().create_object("holder");
             rb.game_object().set_parent(&holder);
             holder.set_active(false);
         },
         [](Rigidbody2D& rb) { rb.game_object().parent()->set_active(true); }},
        {"not simulated, written by name",
         [](Rigidbody2D& rb) { engine::write_field(rb, "simulated", engine::Value::of_bool(false)); },
         [](Rigidbody2D& rb) { engine::write_field(rb, "simulated", engine::Value::of_bool(true)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = object(c.name, {0, 1000, 0}, {60, 60, 1});
        box(o, {1, 1});
        Rigidbody2D& rb = body(o, 100);
        c.hold(rb);
        w.start_scene();
        steps(20);
        EXPECT_EQ(y_of(o), 1000.0f);
        c.release(rb);
        steps(20);
        EXPECT_LT(y_of(o), 950.0f);
        w.destroy(o);
        steps(1);
    }
    // A not-simulated body's collider takes part in nothing.
    GameObject& ghost = object("ghost", {0, 0, 0}, {60, 60, 1});
    box(ghost, {1, 1});
    body(ghost, 0).set_simulated(false);
    steps(1);
    EXPECT_FALSE(ps.overlap_circle({0, 0}, 1, ~0u));
}

TEST_F(PhysicsTest, FrictionComesFromTheColliders) {
    struct Case {
        const char* name;
        float ground, slider;  // the friction set on each collider
        float min_speed, max_speed;  // the slider's speed after 0.4 s, from 300
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"default on both", Collider2D::kDefaultFriction, Collider2D::kDefaultFriction, 100, 200},
        {"none on the slider", Collider2D::kDefaultFriction, 0, 299, 301},
        {"none on the ground", 0, 2, 299, 301},
        {"high on both", 2, 2, 0, 1},
        {"not a number counts as none", Collider2D::kDefaultFriction, nan, 299, 301},
        {"negative counts as none", -5, 2, 299, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ground = object("ground", {0, 0, 0}, {4000, 20, 1});
        box(ground, {1, 1}).set_friction(c.ground);
        GameObject& slider = object("slider", {0, 40, 0}, {60, 60, 1});
        BoxCollider2D& col = box(slider, {1, 1});
        if (std::isnan(c.slider)) {
            col.set_friction(c.slider);  // no scene can write this; game code might
        } else {
            // Through the scene's field, as a level sets it.
            const engine::FieldInfo* f = engine::Registry::global().of(col)->field("friction");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(f->set(col, engine::Value::of_number(c.slider)), "");
        }
        Rigidbody2D& rb = body(slider, 100);
        w.start_scene();
        steps(5);  // settle on the ground
        rb.set_velocity({300, 0});
        steps(20);
        EXPECT_GE(rb.velocity().x, c.min_speed);
        EXPECT_LE(rb.velocity().x, c.max_speed);
        w.destroy(ground);
        w.destroy(slider);
        steps(1);
    }

    // A change during play grips from the next step.
    GameObject& ground = object("ground", {0, 0, 0}, {4000, 20, 1});
    box(ground, {1, 1});
    GameObject& slider = object("slider", {0, 40, 0}, {60, 60, 1});
    BoxCollider2D& col = box(slider, {1, 1});
    col.set_friction(0);
    Rigidbody2D& rb = body(slider, 100);
    steps(5);
    rb.set_velocity({300, 0});
    steps(5);
    EXPECT_NEAR(rb.velocity().x, 300, 1);
    col.set_friction(50);
    steps(5);
    EXPECT_NEAR(rb.velocity().x, 0, 1);
}

TEST_F(PhysicsTest, VelocityWritesAndTransformMovesReachTheBodyBeforeTheNextStep) {
    // Sets the velocity from its physics hook, as shot movers do.
    struct Mover : engine::Behaviour {
        Vec2 v;
        void on_physics_step() override { get_component<Rigidbody2D>()->set_velocity(v); }
    };
    GameObject& shot = object("shot", {0, 0, -6}, {10, 10, 1});
    box(shot, {1, 1}, true);
    Rigidbody2D& rb = body(shot, 0, true);
    shot.add_component<Mover>().v = {100, -50};
    w.start_scene();
    steps(1);
    EXPECT_FLOAT_EQ(x_of(shot), 100 * kDt);
    EXPECT_FLOAT_EQ(y_of(shot), -50 * kDt);
    EXPECT_EQ(rb.velocity(), (Vec2{100, -50}));  // read back exactly as written

    // A behaviour places the object: the body starts from there at the next step.
    shot.transform().set_position({5000, 300, -6});
    steps(1);
    EXPECT_FLOAT_EQ(x_of(shot), 5000 + 100 * kDt);
    EXPECT_FLOAT_EQ(y_of(shot), 300 - 50 * kDt);
    EXPECT_EQ(shot.transform().position().z, -6.0f);

    // Static ground moved by game code is found at its new place.
    GameObject& wall = object("wall", {0, 1000, 0}, {50, 50, 1});
    box(wall, {1, 1});
    steps(1);
    EXPECT_TRUE(ps.overlap_circle({0, 1000}, 1, ~0u));
    wall.transform().set_position({-3000, 1000, 0});
    steps(1);
    EXPECT_FALSE(ps.overlap_circle({0, 1000}, 1, ~0u));
    EXPECT_TRUE(ps.overlap_circle({-3000, 1000}, 1, ~0u));

    // Drag slows a body; a negative drag is taken as 0.
    GameObject& slow = object("slow", {0, -1000, 0});
    Rigidbody2D& srb = body(slow, 0);
    srb.set_drag(5);
    GameObject& free = object("free", {0, -2000, 0});
    Rigidbody2D& frb = body(free, 0);
    frb.set_drag(-1000000000.0f);
    EXPECT_EQ(frb.drag(), 0.0f);
    steps(1);
    srb.set_velocity({1000, 0});
    frb.set_velocity({1000, 0});
    steps(10);
    EXPECT_LT(srb.velocity().x, 800.0f);
    EXPECT_EQ(frb.velocity().x, 1000.0f);
}

TEST_F(PhysicsTest, RotationIsWrittenBackOnlyWhenNotFrozen) {
    GameObject& ground = object("ground", {0, 0, 0});
    box(ground, {4000, 100});
    std::vector<std::pair<GameObject*, bool>> boxes;
    for (bool frozen : {true, false}) {
        GameObject& o = object(frozen ? "frozen" : "free", {frozen ? -500.0f : 500.0f, 200, 0}, {60, 60, 1});
        o.transform().set_euler_deg({0, 0, 30});
        box(o, {1, 1});
        body(o, 100).set_freeze_rotation(frozen);
        boxes.push_back({&o, frozen});
    }
    w.start_scene();
    steps(200);
    for (auto [o, frozen] : boxes) {
        SCOPED_TRACE(o->name());
        float z = o->transform().euler_deg().z;
        if (frozen) {
            EXPECT_NEAR(z, 30.0f, 1e-3f);
        } else {
            // Tipped over onto a face.
            float off = std::fmod(z + 360.0f, 90.0f);
            EXPECT_TRUE(off < 2.0f || off > 88.0f) << z;
        }
    }
}

// Writes its object's own pose back every frame, as followers and aimers do.
struct PoseEcho : engine::Behaviour {
    bool rotation = false;
    void on_frame() override {
        auto& t = game_object().transform();
        t.set_position(t.position());
        if (rotation) t.set_rotation(t.rotation());
    }
};

// Rotating boxes come to rest and fall asleep whether or not game code writes their unchanged
// pose back each frame; a write that does move one wakes it.
TEST_F(PhysicsTest, UnchangedPoseWritesLeaveRestingBodiesAsleep) {
    GameObject& ground = object("ground", {0, 0, 0});
    box(ground, {4000, 100});
    struct Case {
        const char* name;
        bool echo, rotation;
    };
    const Case cases[] = {{"untouched", false, false}, {"position echoed", true, false}, {"pose echoed", true, true}};
    std::vector<GameObject*> boxes;
    float x = -1500;
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i, x += 150) {
            GameObject& o = object(c.name, {x, 150.0f + 70.0f * i, 0}, {50, 50, 1});
            o.transform().set_euler_deg({0, 0, 20.0f * i + 10});
            box(o, {1, 1});
            body(o, 100).set_freeze_rotation(false);
            if (c.echo) o.add_component<PoseEcho>().rotation = c.rotation;
            boxes.push_back(&o);
        }
    }
    w.start_scene();
    EXPECT_EQ(ps.awake_bodies(), static_cast<int>(boxes.size()));
    steps(600);
    EXPECT_EQ(ps.awake_bodies(), 0);
    std::vector<Vec3> rest;
    for (GameObject* o : boxes) rest.push_back(o->transform().position());
    steps(60);
    EXPECT_EQ(ps.awake_bodies(), 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i]->name());
        EXPECT_EQ(boxes[i]->transform().position().x, rest[i].x);
        EXPECT_EQ(boxes[i]->transform().position().y, rest[i].y);
    }
    // A real move wakes the body it moves.
    GameObject* moved = boxes.back();
    moved->transform().set_position(moved->transform().position() + Vec3{0, 40, 0});
    steps(1);
    EXPECT_GE(ps.awake_bodies(), 1);
    EXPECT_LT(moved->transform().position().y, rest.back().y + 40);
}

// A facing flip (a mirrored x scale) leaves a centred collider as it was: nothing is rebuilt,
// so what rests on it stays asleep. An offset collider is mirrored to the other side.
TEST_F(PhysicsTest, FacingFlipMovesOnlyOffsetColliders) {
    GameObject& ground = object("ground", {0, 0, 0});
    box(ground, {4000, 100});
    GameObject& centred = object("centred", {-500, 76, 0}, {50, 50, 1});
    box(centred, {1, 1});
    body(centred, 100);
    GameObject& on_top = object("on top", {-500, 127, 0}, {50, 50, 1});
    box(on_top, {1, 1});
    body(on_top, 100);
    GameObject& offset = object("offset", {500, 76, 0}, {50, 50, 1});
    box(offset, {1, 1});
    box(offset, {0.2f, 0.2f}, true).set_offset({2, 0});  // a trigger 100 units to its right
    body(offset, 100);
    w.start_scene();
    steps(300);
    ASSERT_EQ(ps.awake_bodies(), 0);
    auto flip = [](GameObject& o) {
        Vec3 s = o.transform().local_scale();
        o.transform().set_local_scale({-s.x, s.y, s.z});
    };
    for (int i = 0; i < 3; ++i) {
        flip(centred);
        steps(1);
        EXPECT_EQ(ps.awake_bodies(), 0);
    }
    const Vec2 right_side{offset.transform().position().x + 100, offset.transform().position().y};
    const Vec2 left_side{right_side.x - 200, right_side.y};
    EXPECT_TRUE(ps.overlap_circle(right_side, 1, ~0u));
    flip(offset);
    steps(1);
    EXPECT_FALSE(ps.overlap_circle(right_side, 1, ~0u));
    EXPECT_TRUE(ps.overlap_circle(left_side, 1, ~0u));
}

// Each case moves `mover` by its transform into and out of `target`; the trigger is toggled.
TEST_F(PhysicsTest, TriggerReportsOneContactPerEntryToBothSides) {
    struct Case {
        const char* name;
        bool mover_trigger, mover_body, mover_kinematic;
        bool target_trigger, target_body;
    };
    const Case cases[] = {
        {"kinematic trigger against static ground", true, true, true, false, false},
        {"trigger against trigger", true, true, true, true, true},
        {"dynamic solid into a static trigger", false, true, false, true, false},
        {"static trigger against static solid", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contacts.clear();
        GameObject& mover = object("mover", {-1000, 0, 0}, {20, 20, 1});
        Collider2D& mc = box(mover, {1, 1}, c.mover_trigger);
        if (c.mover_body) body(mover, 0, c.mover_kinematic);
        listen(mover);
        GameObject& target = object("target", {0, 0, 0}, {60, 60, 1});
        Collider2D& tc = box(target, {1, 1}, c.target_trigger);
        if (c.target_body) body(target, 0, true);
        listen(target);
        Collider2D& trigger = c.mover_trigger ? mc : tc;
        const std::vector<std::string> one = {"mover<target", "target<mover"};
        auto place = [&](float x) {
            mover.transform().set_position({x, 0, 0});
            steps(1);
        };
        w.start_scene();
        steps(1);
        EXPECT_TRUE(contacts.empty());

        place(10);
        EXPECT_EQ(contacts, one);
        steps(5);  // staying inside
        EXPECT_EQ(contacts, one);
        place(-1000);
        place(-10);  // a second entry
        EXPECT_EQ(contacts.size(), 4u);

        contacts.clear();
        trigger.set_enabled(false);
        place(-1000);
        place(0);
        steps(3);
        EXPECT_TRUE(contacts.empty());  // switched off: nothing

        trigger.set_enabled(true);  // switched on while overlapping
        steps(1);
        EXPECT_EQ(contacts, one);
        steps(3);
        EXPECT_EQ(contacts, one);
        trigger.set_enabled(false);  // off and on again between two steps: a new beginning
        trigger.set_enabled(true);
        steps(1);
        EXPECT_EQ(contacts.size(), 4u);

        w.destroy(mover);
        w.destroy(target);
        steps(1);
    }
}

TEST_F(PhysicsTest, ObjectMarkedForDestructionStillTakesContactsThisFrame) {
    GameObject& a = object("a", {0, 0, 0}, {60, 60, 1});
    box(a, {1, 1}, true);
    // The first receiver destroys the shot, as enemy health does.
    listen(a).react = [this](ContactLog&, Collider2D& other) { w.destroy(other.game_object()); };
    GameObject& b = object("b", {0, 70, 0}, {60, 60, 1});
    box(b, {1, 1}, true);
    listen(b);
    GameObject& shot = object("shot", {-1000, 0, 0}, {10, 100, 1});
    box(shot, {1, 1}, true);
    body(shot, 0, true);
    listen(shot);
    engine::Ref<GameObject> shot_ref = shot.ref();
    w.start_scene();
    steps(1);

    shot.transform().set_position({0, 35, 0});  // into both at once
    steps(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"a<shot", "shot<a", "b<shot", "shot<b"}));
    EXPECT_FALSE(shot_ref.valid());  // gone once that frame ended
    steps(1);
    EXPECT_EQ(contacts.size(), 4u);
}

TEST_F(PhysicsTest, ColliderSwitchedOffDuringDeliveryGetsNoFurtherContacts) {
    GameObject& pickup = object("pickup", {-1000, 0, 0}, {20, 20, 1});
    Collider2D& trigger = box(pickup, {1, 1}, true);
    body(pickup, 0, true);
    // Switches its own trigger off at the first touch, as a pickup does when taken; the
    // pickup's second behaviour then hears of that touch no more than the others.
    listen(pickup).react = [](ContactLog& self, Collider2D&) { self.get_component<Collider2D>()->set_enabled(false); };
    listen(pickup);
    for (const char* name : {"p1", "p2"}) {
        GameObject& p = object(name, {0, 0, 0}, {60, 60, 1});
        box(p, {1, 1});
        listen(p);
    }
    w.start_scene();
    steps(1);
    pickup.transform().set_position({0, 0, 0});
    steps(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"pickup<p1"}));
    steps(2);
    EXPECT_EQ(contacts.size(), 1u);

    contacts.clear();
    pickup.get_component<ContactLog>()->react = nullptr;
    trigger.set_enabled(true);
    steps(1);
    EXPECT_EQ(contacts, (std::vector<std::string>{"pickup<p1", "pickup<p1", "p1<pickup", "pickup<p2", "pickup<p2",
                                                  "p2<pickup"}));
}

TEST_F(PhysicsTest, QueriesFollowTheLayerMaskAndIgnoreAFacingFlip) {
    const uint32_t kPlayer = 1u << 8;
    GameObject& enemy = object("enemy", {0, 0, 0}, {-60, 60, 1});  // faces left by its scale
    GameObject& ahead = object("ahead", {1000, 0, 0}, {60, 60, 1}, 8);
    box(ahead, {1, 1});
    GameObject& elsewhere = object("elsewhere", {0, 2000, 0}, {60, 60, 1}, 9);
    box(elsewhere, {1, 1});
    GameObject& sensor = object("sensor", {0, -2000, 0}, {60, 60, 1}, 8);
    box(sensor, {1, 1}, true);
    // Mirrored by a negative scale: the shape keeps its size, its offset flips.
    GameObject& mirrored = object("mirrored", {-3000, 0, 0}, {-2, 2, 1}, 8);
    box(mirrored, {30, 30}).set_offset({100, 0});  // 60 units wide, centred at x = -3200
    w.start_scene();
    steps(1);

    const Vec2 right = engine::right_axis(enemy.transform());
    EXPECT_EQ(right, (Vec2{1, 0}));  // the facing flip by scale is not a turn
    GameObject& turned = object("turned", {0, 0, 0});
    turned.transform().set_euler_deg({0, 0, 180});
    EXPECT_NEAR(engine::right_axis(turned.transform()).x, -1.0f, 1e-6f);

    struct Cast {
        const char* name;
        Vec2 origin;
        float radius;
        Vec2 dir;
        float distance;
        uint32_t mask;
        bool hit;
    };
    const Cast casts[] = {
        {"collider on the mask ahead", {0, 0}, 10, right, 2400, kPlayer, true},
        {"stops short of it", {0, 0}, 10, right, 900, kPlayer, false},
        {"the radius reaches it", {0, 0}, 100, right, 900, kPlayer, true},
        {"looking the other way", {0, 0}, 10, {-1, 0}, 2400, kPlayer, false},
        {"overlapping at its start, sweeping away", {1000, 0}, 1, {-1, 0}, 10, kPlayer, true},
        {"overlapping at its start, no distance", {1010, 10}, 1, right, 0, kPlayer, true},
        {"another layer", {0, 0}, 10, right, 2400, ~kPlayer, false},
        {"layer 9 found by its own bit", {0, 1500}, 10, {0, 1}, 1000, 1u << 9, true},
        {"a trigger counts", {0, -1500}, 10, {0, -1}, 1000, kPlayer, true},
        {"the mirrored shape, where its offset flipped to", {-2000, 0}, 1, {-1, 0}, 1175, kPlayer, true},
        {"nothing where the unflipped offset would be", {-2900, 100}, 1, {0, -1}, 200, kPlayer, false},
    };
    for (const Cast& c : casts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ps.circle_cast(c.origin, c.radius, c.dir, c.distance, c.mask), c.hit);
    }

    EXPECT_TRUE(ps.overlap_circle({970, 0}, 1, kPlayer));
    EXPECT_FALSE(ps.overlap_circle({900, 0}, 10, kPlayer));
    EXPECT_TRUE(ps.overlap_circle({900, 0}, 71, kPlayer));
    EXPECT_FALSE(ps.overlap_circle({1000, 0}, 1, ~kPlayer));

    // Switched off or inactive: found by nothing.
    ahead.get_component<Collider2D>()->set_enabled(false);
    EXPECT_FALSE(ps.overlap_circle({1000, 0}, 1, kPlayer));
    ahead.get_component<Collider2D>()->set_enabled(true);
    EXPECT_TRUE(ps.overlap_circle({1000, 0}, 1, kPlayer));
    ahead.set_active(false);
    EXPECT_FALSE(ps.overlap_circle({1000, 0}, 1, kPlayer));
    EXPECT_FALSE(ps.circle_cast({0, 0}, 10, right, 2400, kPlayer));

    // Inputs no caller should send give an answer, never a fault.
    const float nan = std::nanf("");
    EXPECT_FALSE(ps.overlap_circle({nan, 0}, 1, ~0u));
    EXPECT_FALSE(ps.circle_cast({0, 0}, nan, right, 10, ~0u));
    EXPECT_TRUE(ps.circle_cast({-1000, 2000}, 1, {1, 0}, INFINITY, 1u << 9));
    EXPECT_FALSE(ps.circle_cast({-1000, 2000}, 1, {INFINITY, 0}, 5000, 1u << 9));  // no direction: the start alone
}

TEST_F(PhysicsTest, ShapesFollowTheWorldScaleAndRotation) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> make;
        Vec3 scale;
        float rotation_z;
        Vec2 inside, outside;  // points relative to the object
    };
    const Case cases[] = {
        {"box", [](GameObject& o) { o.add_component<BoxCollider2D>().set_size({2, 1}); }, {30, 30, 1}, 0, {29, 14}, {31, 0}},
        {"box turned a quarter", [](GameObject& o) { o.add_component<BoxCollider2D>().set_size({2, 1}); }, {30, 30, 1}, 90,
         {14, 29}, {16, 0}},
        {"circle takes the larger scale", [](GameObject& o) { o.add_component<CircleCollider2D>().set_radius(0.5f); },
         {20, 60, 1}, 0, {0, 29}, {22, 22}},
        {"upright capsule has round ends",
         [](GameObject& o) { o.add_component<CapsuleCollider2D>().set_size({1, 2}); }, {30, 30, 1}, 0, {0, 29}, {14, 29}},
        {"lying capsule", [](GameObject& o) { o.add_component<CapsuleCollider2D>().set_size({2, 1}); }, {30, 30, 1}, 0,
         {29, 0}, {29, 14}},
        {"box with an offset mirrored by the scale",
         [](GameObject& o) {
             auto& b = o.add_component<BoxCollider2D>();
             b.set_offset({1, 0});
         },
         {-30, 30, 1}, 0, {-30, 0}, {30, 0}},
        {"zero-sized box on a moving body",
         [](GameObject& o) {
             o.add_component<BoxCollider2D>().set_size({0, 0});
             o.add_component<Rigidbody2D>().set_gravity_scale(0);
         },
         {1, 1, 1}, 0, {0, 0}, {5, 0}},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 5000;
        GameObject& o = object(c.name, {x, 0, 0}, c.scale);
        o.transform().set_euler_deg({0, 0, c.rotation_z});
        c.make(o);
        steps(1);
        EXPECT_TRUE(ps.overlap_circle({x + c.inside.x, c.inside.y}, 0, ~0u));
        EXPECT_FALSE(ps.overlap_circle({x + c.outside.x, c.outside.y}, 0, ~0u));
    }

    // A parent's scale counts, and a change of scale reshapes the collider.
    GameObject& parent = object("parent", {-5000, 0, 0}, {2, 2, 1});
    GameObject& child = w.create_object("child", &parent);
    child.transform().set_local_scale({3, 3, 1});
    child.add_component<BoxCollider2D>().set_size({10, 10});  // 60 units
    steps(1);
    EXPECT_TRUE(ps.overlap_circle({-5000 + 29, 0}, 0, ~0u));
    EXPECT_FALSE(ps.overlap_circle({-5000 + 31, 0}, 0, ~0u));
    parent.transform().set_local_scale({1, 1, 1});
    steps(1);
    EXPECT_FALSE(ps.overlap_circle({-5000 + 29, 0}, 0, ~0u));
    EXPECT_TRUE(ps.overlap_circle({-5000 + 14, 0}, 0, ~0u));
}

TEST_F(PhysicsTest, FastBodiesMoveExactlyTheirVelocityTimesTheStep) {
    struct Case {
        const char* name;
        float speed;
        bool kinematic;
    };
    const Case cases[] = {
        {"player shot", 12000, true},
        {"fastest enemy shot", -60000, true},
        {"fast dynamic body without gravity", 60000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contacts.clear();
        GameObject& shot = object("shot", {0, 500, 0}, {10, 10, 1});
        box(shot, {1, 1}, true);
        Rigidbody2D& rb = body(shot, 0, c.kinematic);
        listen(shot);
        // A thin target the shot jumps clean over between two steps.
        GameObject& target = object("target", {c.speed * kDt * 2.5f, 500, 0}, {5, 100, 1});
        box(target, {1, 1}, true);
        w.start_scene();
        steps(1);
        rb.set_velocity({c.speed, 0});
        for (int i = 1; i <= 8; ++i) {
            steps(1);
            EXPECT_NEAR(x_of(shot), i * (c.speed * kDt), 0.01f);
            EXPECT_EQ(y_of(shot), 500.0f);
        }
        EXPECT_EQ(rb.velocity(), (Vec2{c.speed, 0}));
        EXPECT_EQ(contacts, (std::vector<std::string>{"shot<target"}));  // swept, not skipped
        w.destroy(shot);
        w.destroy(target);
        steps(1);
    }
}

// A solid body fast enough to cross something thin in one step is stopped where it first
// touches it; one moving along or away from what it touches goes on at full speed.
TEST_F(PhysicsTest, FastSolidBodiesStopAtWhatTheyWouldPassThrough) {
    struct Case {
        const char* name;
        Vec3 start;
        Vec2 velocity;
        Vec3 wall_at;
        Vec2 wall_size;
        float gravity_scale;
        // After 20 steps: the body's centre on the near side of this line (x or y), and how far
        // it went in the first step, along its velocity.
        bool vertical;
        float limit;
        float first_step_at_least;
    };
    const Case cases[] = {
        // 200 units a step onto a platform 10 thick: Box2D's step alone would drop it through.
        {"falling onto a thin platform", {0, 1000, 0}, {0, -12000}, {0, 0, 0}, {400, 10}, 0, true, 5 + 30 - 2, 0},
        {"thrown at a thin wall", {0, 200, 0}, {12000, 0}, {600, 200, 0}, {10, 400}, 0, false, 595 - 30 + 2, 0},
        // Standing on the ground: the ground it touches holds back neither a jump nor a run.
        {"jumping off the ground", {0, 35, 0}, {0, 12500}, {0, 0, 0}, {4000, 10}, 1, true, -1, 200},
        {"running along the ground", {0, 35, 0}, {9000, 0}, {0, 0, 0}, {4000, 10}, 1, false, -1, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& wall = object("wall", c.wall_at);
        box(wall, c.wall_size);
        GameObject& mover = object("mover", c.start, {60, 60, 1});
        box(mover, {1, 1}).set_friction(0);
        Rigidbody2D& rb = body(mover, c.gravity_scale);
        w.start_scene();
        rb.set_velocity(c.velocity);
        steps(1);
        const float along = c.vertical ? y_of(mover) - c.start.y : x_of(mover) - c.start.x;
        const float sense = c.vertical ? c.velocity.y : c.velocity.x;
        EXPECT_GE(sense < 0 ? -along : along, c.first_step_at_least);
        for (int i = 0; i < 20; ++i) {
            steps(1);
            const float at = c.vertical ? y_of(mover) : x_of(mover);
            if (c.limit >= 0) {
                if (sense < 0) EXPECT_GE(at, c.limit) << "step " << i;
                else EXPECT_LE(at, c.limit) << "step " << i;
            }
        }
        w.destroy(mover);
        w.destroy(wall);
        steps(1);
    }
}

// A body with only triggers is moved by the engine, one with a solid collider by the
// simulation: the two fall alike, and a body passing from one to the other keeps its motion.
TEST_F(PhysicsTest, BodiesKeepTheirMotionWithOrWithoutASolidCollider) {
    GameObject& ground = object("ground", {0, 0, 0});
    box(ground, {8000, 100});  // top at y = 50
    GameObject& solid = object("solid", {-1000, 3000, 0}, {60, 60, 1});
    BoxCollider2D& solid_box = box(solid, {1, 1});
    body(solid, 100).set_drag(0.5f);
    GameObject& ghost = object("ghost", {1000, 3000, 0}, {60, 60, 1});
    box(ghost, {1, 1}, true);
    body(ghost, 100).set_drag(0.5f);
    w.start_scene();
    steps(30);
    const Vec2 solid_v = solid.get_component<Rigidbody2D>()->velocity();
    EXPECT_LT(solid_v.y, -300.0f);
    EXPECT_NEAR(ghost.get_component<Rigidbody2D>()->velocity().y, solid_v.y, 0.01f);
    EXPECT_NEAR(y_of(ghost), y_of(solid), 0.01f);

    // Its only solid collider switched off, the body falls on from where it was as fast as it was.
    const float y = y_of(solid);
    solid_box.set_enabled(false);
    steps(1);
    const Vec2 v = solid.get_component<Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.y, (solid_v.y - 981.0f * kDt) / (1 + 0.5f * kDt), 0.1f);
    EXPECT_NEAR(y_of(solid), y + v.y * kDt, 0.01f);
    EXPECT_EQ(ps.awake_bodies(), 2);
    // Switched on again, the simulation takes it over the same way and lands it on the ground.
    solid_box.set_enabled(true);
    steps(1);
    EXPECT_NEAR(solid.get_component<Rigidbody2D>()->velocity().y, (v.y - 981.0f * kDt) / (1 + 0.5f * kDt), 0.1f);
    steps(300);
    EXPECT_NEAR(y_of(solid), 80.0f, 5.0f);
    EXPECT_LT(y_of(ghost), -1000.0f);  // a trigger stands on nothing
}

TEST_F(PhysicsTest, TemplateCopiesGetBodiesOfTheirOwn) {
    auto& reg = engine::Registry::global();
    struct Field {
        const char* cls;
        const char* field;
    };
    for (Field f : std::initializer_list<Field>{{"Rigidbody2D", "drag"},          {"Rigidbody2D", "gravityScale"},
                                                {"Rigidbody2D", "mass"},          {"Rigidbody2D", "isKinematic"},
                                                {"Rigidbody2D", "simulated"},     {"Rigidbody2D", "freezeRotation"},
                                                {"Rigidbody2D", "velocity"},      {"BoxCollider2D", "offset"},
                                                {"BoxCollider2D", "size"},        {"BoxCollider2D", "isTrigger"},
                                                {"CircleCollider2D", "offset"},   {"CircleCollider2D", "radius"},
                                                {"CircleCollider2D", "isTrigger"}, {"CapsuleCollider2D", "offset"},
                                                {"CapsuleCollider2D", "size"},    {"CapsuleCollider2D", "isTrigger"}}) {
        const engine::ClassInfo* info = reg.find(f.cls);
        ASSERT_NE(info, nullptr) << f.cls;
        EXPECT_NE(info->field(f.field), nullptr) << f.cls << "." << f.field;
    }

    // The template's fields are filled the way a scene file fills them.
    GameObject& tmpl = w.create_object("shot", nullptr, /*is_template=*/true);
    tmpl.transform().set_local_scale({10, 10, 1});
    auto& tb = tmpl.add_component<Rigidbody2D>();
    auto& tc = tmpl.add_component<BoxCollider2D>();
    const engine::ClassInfo* rbi = reg.find("Rigidbody2D");
    EXPECT_EQ(rbi->field("isKinematic")->set(tb, engine::Value::of_bool(true)), "");
    EXPECT_EQ(rbi->field("velocity")->set(tb, engine::Value::of_list({engine::Value::of_number(300), engine::Value::of_number(0)})), "");
    EXPECT_EQ(reg.find("BoxCollider2D")->field("isTrigger")->set(tc, engine::Value::of_bool(true)), "");
    w.start_scene();
    steps(1);
    EXPECT_FALSE(ps.overlap_circle({0, 0}, 1, ~0u));  // templates take no part

    engine::Ref<GameObject> a = w.instantiate(tmpl, {0, 0, 0});
    engine::Ref<GameObject> b = w.instantiate(tmpl, {0, 1000, 0});
    steps(1);
    EXPECT_FLOAT_EQ(x_of(*a), 300 * kDt);
    EXPECT_FLOAT_EQ(x_of(*b), 300 * kDt);
    b->get_component<Rigidbody2D>()->set_velocity({-300, 0});
    w.destroy(*a);
    steps(2);
    EXPECT_FALSE(a.valid());
    EXPECT_FLOAT_EQ(x_of(*b), 300 * kDt - 2 * 300 * kDt);
    EXPECT_TRUE(ps.overlap_circle({x_of(*b), 1000}, 1, ~0u));

    // A copy of a live object starts from its current velocity, with a body of its own.
    engine::Ref<GameObject> c = w.instantiate(*b);
    c->transform().set_position({0, 2000, 0});
    steps(1);
    EXPECT_FLOAT_EQ(x_of(*c), -300 * kDt);
    EXPECT_TRUE(ps.overlap_circle({x_of(*b), 1000}, 1, ~0u));
}

TEST(PhysicsWithoutSystem, ComponentsDoNothingAndTheLookupThrows) {
    engine::register_physics_classes();
    World w;
    GameObject& o = w.create_object("o");
    o.add_component<BoxCollider2D>();
    auto& rb = o.add_component<Rigidbody2D>();
    w.start_scene();
    rb.set_velocity({10, 0});
    w.frame(kDt);
    EXPECT_EQ(o.transform().position().x, 0.0f);
    EXPECT_THROW(engine::physics(w), engine::MissingReference);

    // A system that goes before its world lets go of the bodies it holds.
    auto ps = std::make_unique<PhysicsSystem>(w);
    w.provide<PhysicsSystem>(ps.get());
    w.add_system(ps.get());
    EXPECT_EQ(&engine::physics(w), ps.get());
    GameObject& p = w.create_object("p");
    p.add_component<BoxCollider2D>();
    p.add_component<Rigidbody2D>();
    w.frame(kDt);
    ps.reset();
    EXPECT_THROW(engine::physics(w), engine::MissingReference);
    w.frame(kDt);
    w.destroy(p);
    w.frame(kDt);
}

}  // namespace
