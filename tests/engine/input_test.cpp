// Input: on-screen sticks and keys, queued by a driver and applied at the start of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/media_register.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

using engine::InputSystem;
using engine::Joystick;
using engine::Key;
using engine::Vec2;
using engine::World;

// Records what the frame hooks see of a stick.
struct Reader : engine::Behaviour {
    // Must be set before the first frame, since on_frame dereferences it without a check.
    engine::Ref<Joystick> stick;
    std::vector<Vec2> seen;
    void on_frame() override { seen.push_back({stick->horizontal(), stick->vertical()}); }
};

class InputTest : public ::testing::Test {
protected:
    // Two registrations of the same object: provide lets engine::input(world) find it, add_system
    // lets world.frame run it, which is when queued values take effect.
    void SetUp() override {
        engine::register_media_classes();
        world.provide<InputSystem>(&in);
        world.add_system(&in);
    }
    Joystick& stick(const std::string& name, bool is_template = false) {
        return world.create_object(name, nullptr, is_template).add_component<Joystick>();
    }
    // Declared before world on purpose: members are destroyed in reverse order, so the world goes
    // first and its pointer to this system stays valid until then.
    InputSystem in;
    World world{1};
};

TEST_F(InputTest, SticksRestAtZeroAndTakeQueuedValuesAtTheNextFrame) {
    Joystick& move = stick("MoveStick");
    Joystick& fire = stick("FireStick");
    auto& reader = world.create_object("reader").add_component<Reader>();
    reader.stick = move.self_ref(&move);
    world.start_scene();
    EXPECT_EQ(move.horizontal(), 0.0f);
    EXPECT_EQ(move.vertical(), 0.0f);

    engine::input(world).set_stick("MoveStick", 2.5f, -1.0f);
    EXPECT_EQ(move.horizontal(), 0.0f);  // queued until the frame starts
    world.frame(0.02f);
    ASSERT_EQ(reader.seen.size(), 1u);
    EXPECT_EQ(reader.seen[0], (Vec2{2.5f, -1.0f}));  // already there for the frame's hooks
    EXPECT_EQ(fire.horizontal(), 0.0f);              // the other stick is untouched

    struct Case {
        float h, v;
        Vec2 expect;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each axis is held to -5..5 on its own, so {9, -7} becomes {5, -5}, and a NaN on one axis
    // leaves the other as given.
    const Case cases[] = {
        {9, -7, {5, -5}},      // held to the range
        {nan, 4.5f, {0, 4.5f}}, // a NaN reads as rest
        {-inf, inf, {-5, 5}},
        {0, 0, {0, 0}},        // let go: exactly 0 again
    };
    for (const auto& c : cases) {
        in.set_stick("MoveStick", c.h, c.v);
        world.frame(0.02f);
        // The reader adds one entry per frame, so the last one is what the hooks saw in the frame
        // just run.
        EXPECT_EQ(reader.seen.back(), c.expect);
    }

    // A stick that enters later takes the last values given to its name.
    in.set_stick("FireStick", -3, 1);
    world.frame(0.02f);
    auto& tmpl = stick("FireStick", /*is_template=*/true);
    EXPECT_EQ(tmpl.horizontal(), 0.0f);
    auto copy = world.instantiate(tmpl.game_object());
    // Nothing new is queued here: -3 and 1 were applied a frame before the copy existed, so it can
    // only get them from what is remembered for its name.
    world.frame(0.02f);
    EXPECT_EQ(copy->get_component<Joystick>()->horizontal(), -3.0f);
    EXPECT_EQ(copy->get_component<Joystick>()->vertical(), 1.0f);
}

TEST_F(InputTest, ArrowKeysDriveTheAxesFromTheNextFrame) {
    world.start_scene();
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    // Opposite keys add up to 0 (-1 + 1), and Space moves neither axis.
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::Left}, -1, 0},
        {{Key::Right}, 1, 0},
        {{Key::Left, Key::Right}, 0, 0},
        {{Key::Up}, 0, 1},
        {{Key::Down, Key::Right}, 1, -1},
        {{Key::Space}, 0, 0},
    };
    const Key all[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Escape};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held.size()) + " keys, horizontal " + std::to_string(c.horizontal));
        // Released keys are written too, or a key held in one case would carry on into the next:
        // Down and Right would still drive the axes in the Space case.
        for (Key k : all) in.set_key(k, std::find(c.held.begin(), c.held.end(), k) != c.held.end());
        world.frame(0.02f);
        EXPECT_EQ(in.axis("Horizontal"), c.horizontal);
        EXPECT_EQ(in.axis("Vertical"), c.vertical);
        for (Key k : c.held) EXPECT_TRUE(in.key(k));
    }
    // The last case left Left released, so a true here could only come from applying the key at
    // once.
    in.set_key(Key::Left, true);
    EXPECT_FALSE(in.key(Key::Left));  // not before the frame starts
    EXPECT_EQ(in.axis("Mouse X"), 0.0f);
}

TEST(Joystick, DragStaysInsideTheStickCircle) {
    Joystick j;
    struct Case {
        Vec2 offset;
        float radius;
        Vec2 expect;
    };
    // The offset is cut to the radius by length, then scaled so that a full radius gives 5. {-300,
    // 400} is 500 long, shrinks to {-60, 80} and reads {-3, 4}; holding each axis separately would
    // give {-5, 5}. A radius of 0 gives rest instead of a division by zero.
    const Case cases[] = {
        {{0, 0}, 100, {0, 0}},
        {{30, 40}, 100, {1.5f, 2.0f}},
        {{200, 0}, 100, {5, 0}},
        {{-300, 400}, 100, {-3, 4}},
        {{50, 0}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        Vec2 v = j.drag_value(c.offset, c.radius);
        EXPECT_FLOAT_EQ(v.x, c.expect.x);
        EXPECT_FLOAT_EQ(v.y, c.expect.y);
    }
}

}  // namespace
