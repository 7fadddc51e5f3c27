// Camera followers and the scrolling scenery layers.
#include <climits>

#include "battle/scenery.h"
#include "battle_fixture.h"

namespace {

using battle_test::BattleTest;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

class ScenerySystemTest : public BattleTest {
protected:
    GameObject& at(const char* name, Vec3 p) {
        auto& o = world().create_object(name);
        o.transform().set_position(p);
        return o;
    }
    Vec3 pos(const GameObject& o) { return o.transform().position(); }
};

// Moves its object in the frame step; created after the followers, so it runs after their
// frame step and only their late frame step can catch up with it.
struct Pusher : engine::Behaviour {
    float dx = 0;
    void on_frame() override {
        Vec3 p = transform().position();
        transform().set_position({p.x + dx, p.y, p.z});
    }
};

TEST_F(ScenerySystemTest, CameraKeepsItsOffsetFromTheFollowedObjectToTheEndOfEachFrame) {
    struct Case {
        int32_t ratte, rattey, ratez;
        Vec3 want;
    };
    const Case cases[] = {{0, 0, 0, {1380, 450, -10}}, {-80, 50, 5, {1300, 500, -5}}};
    struct Rig {
        GameObject* view;
        GameObject* player;
        Pusher* pusher;
    };
    std::vector<Rig> rigs;
    for (const Case& c : cases) {
        auto& view = at("camera", {0, 0, 0});
        auto& camera = view.add_component<battle::Camera>();
        auto& player = at("player", {1000, 200, 0});
        camera.priv = player.ref();
        camera.ratte = c.ratte;
        camera.rattey = c.rattey;
        camera.ratez = c.ratez;
        rigs.push_back({&view, &player, &player.add_component<Pusher>()});
    }
    world().start_scene();
    frames(1);
    for (size_t i = 0; i < rigs.size(); ++i) EXPECT_EQ(pos(*rigs[i].view), cases[i].want);
    for (auto& r : rigs) r.pusher->dx = 10;
    frames(1);
    for (size_t i = 0; i < rigs.size(); ++i) EXPECT_EQ(pos(*rigs[i].view), (cases[i].want + Vec3{10, 0, 0}));

    // Once the followed object is gone the camera stays where it was and each call logs.
    rigs[0].pusher->dx = 0;
    world().destroy(*rigs[0].player);
    frames(2);
    EXPECT_EQ(pos(*rigs[0].view), (cases[0].want + Vec3{10, 0, 0}));
    EXPECT_TRUE(world().log().contains("Camera"));
}

TEST_F(ScenerySystemTest, OneShotAndFrameFollowersPlaceTheirObjects) {
    // MBCM: 100 left of PL, depth 1, own y.
    auto& pl = at("pl", {500, 30, 4});
    auto& bg = at("bg", {0, 77, 9});
    bg.add_component<battle::MBCM>().PL = pl.ref();
    // cam: once, at creation.
    auto& can = at("can", {300, 0, 0});
    auto& once = at("once", {0, 5, 6});
    once.add_component<battle::cam>().can = can.ref();
    // SLED: aligns the camera object with `can`, then keeps its offset from the camera object.
    auto& camera = at("camera", {100, 11, -10});
    auto& sled_can = at("sled can", {40, 0, 0});
    auto& sled_obj = at("sled", {250, 3, 2});
    auto& sled = sled_obj.add_component<battle::SLED>();
    sled.cam = camera.ref();
    sled.can = sled_can.ref();
    // posint pinned by pg = itself; posint with pg = lg creeps; posint1 waits for the frame.
    auto& lead = at("lead", {1000, 0, 0});
    auto& pinned = at("pinned", {0, 8, 0});
    auto& p1 = pinned.add_component<battle::posint>();
    p1.lg = lead.ref();
    p1.pg = pinned.ref();
    p1.jsc = 5;
    auto& creeper = at("creeper", {20, 0, 0});
    auto& p2 = creeper.add_component<battle::posint>();
    p2.lg = lead.ref();
    p2.pg = lead.ref();
    p2.jsc = 5;
    auto& later = at("later", {20, 0, 0});
    auto& p3 = later.add_component<battle::posint1>();
    p3.lg = lead.ref();
    p3.pg = lead.ref();
    p3.jsc = 5;

    world().start_scene();
    EXPECT_EQ(pos(once), (Vec3{300, 5, 6}));
    EXPECT_EQ(pos(camera), (Vec3{40, 11, -10}));
    EXPECT_FLOAT_EQ(sled.sclx, 210);
    EXPECT_EQ(pos(pinned), (Vec3{1005, 8, 0}));
    EXPECT_FLOAT_EQ(pos(creeper).x, 25);
    EXPECT_FLOAT_EQ(pos(later).x, 20);

    can.transform().set_position({900, 0, 0});
    camera.transform().set_position({500, 11, -10});
    lead.transform().set_position({2000, 0, 0});
    frames(1);
    EXPECT_EQ(pos(bg), (Vec3{400, 77, 1}));
    EXPECT_FLOAT_EQ(pos(once).x, 300);  // cam does not move it again
    EXPECT_EQ(pos(sled_obj), (Vec3{710, 3, 2}));
    EXPECT_FLOAT_EQ(pos(pinned).x, 2005);
    EXPECT_FLOAT_EQ(pos(creeper).x, 30);
    EXPECT_FLOAT_EQ(pos(later).x, 25);
    frames(2);
    EXPECT_FLOAT_EQ(pos(pinned).x, 2005);
    EXPECT_FLOAT_EQ(pos(creeper).x, 40);
}

TEST_F(ScenerySystemTest, LayersTurnTheScrollStepIntoVelocities) {
    auto& near_obj = world().create_object("near");
    auto& near_body = add_floating_body(near_obj);
    auto& near_layer = near_obj.add_component<battle::PH_SCRL>();
    near_layer.RigBud = near_body.self_ref(&near_body);
    near_layer.speed1 = 7;
    near_layer.MVRG = true;  // the scene's flags are cleared at creation
    auto& far_obj = world().create_object("far");
    auto& far_body = add_floating_body(far_obj);
    auto& far_layer = far_obj.add_component<battle::Scrolling1>();
    far_layer.RigBud = far_body.self_ref(&far_body);
    world().start_scene();
    frames(1);
    EXPECT_FALSE(near_layer.MVRG);
    EXPECT_EQ(near_layer.speed1, 0);  // idle until the first feed
    EXPECT_EQ(near_body.velocity(), (Vec2{0, 0}));

    struct Case {
        int32_t step;
        float near_vx, far_vx;
    };
    const Case cases[] = {{3, -3, 60}, {-2, 2, -40}, {0, 0, 0}, {1000, -1000, 20000}};
    auto feed = [&](int32_t step) {
        near_layer.MVRG = true;  // what the soldier writes in each feed
        near_layer.MVLF = false;
        near_layer.speed1 = step;
        far_layer.speed = step;
        near_layer.on_frame();
        far_layer.on_frame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        feed(c.step);
        EXPECT_EQ(near_body.velocity(), (Vec2{c.near_vx, 0}));
        EXPECT_EQ(far_body.velocity(), (Vec2{c.far_vx, 0}));
        EXPECT_EQ(near_layer.speed1, c.step);
    }
    // The extreme steps neither wrap nor overflow (negation in floats, a saturated product):
    // each layer still moves the right way.
    feed(INT_MIN);
    EXPECT_GT(near_body.velocity().x, 0);
    EXPECT_LT(far_body.velocity().x, 0);
    feed(INT_MAX / 10);
    EXPECT_LT(near_body.velocity().x, 0);
    EXPECT_GT(far_body.velocity().x, 0);
}

}  // namespace
