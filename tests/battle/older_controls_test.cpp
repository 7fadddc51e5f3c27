// The older controllers: arrow keys and on-screen buttons, the jump request, the facing
// passed to the shot mover and the weapon, and the free two-axis mover.
#include <string>
#include <vector>

#include "battle/older_controls.h"
#include "battle/shots.h"
#include "battle_fixture.h"
#include "engine/anim/animator.h"
#include "weapons/player_weapon.h"
#include "weapons/weapons.h"

namespace {

using battle::Cont_Button;
using battle::player_Control;
using battle::PlayerScript;
using battle_test::BattleTest;
using engine::GameObject;
using engine::Key;
using engine::Vec2;

// build() fills the pointers below with objects owned by the world. A test that clears the world
// has to call build() again before it uses them, as the two tests that call clear() do.
class OlderControlsTest : public BattleTest {
protected:
    OlderControlsTest() { weapons::register_classes(); }

    void build() {
        mover_ = &world().create_object("ShotTemplate");
        mover_->add_component<battle::MoveScript>();
        weapon_ = &world().create_object("Weapon");
        weapon_->add_component<weapons::WeaponScript>();
        body_object_ = &world().create_object("Runner");
        // The x scale of 4 is the size a turn keeps while it changes the sign: the left button has
        // to leave -4 and the right button 4.
        body_object_->transform().set_local_scale({4, 3, 1});
        body_ = &add_floating_body(*body_object_);
        auto& anim = body_object_->add_component<engine::Animator>();
        anim.parameters["isRunning"] = "bool";
        control_ = &body_object_->add_component<player_Control>();
        // These two reach the body unchanged as velocities: the tests expect 300 or -300 sideways
        // and 900 upwards for a jump.
        control_->movespeed = 300;
        control_->jumpheight = 900;
        // The turn writes to both linked objects, so facing_b() reads the mover and facing_pp()
        // reads the weapon to see that it arrived at each.
        control_->Bmm = mover_->ref();
        control_->Player = weapon_->ref();
        buttons_ = &world().create_object("Buttons").add_component<Cont_Button>();
    }
    void press(const char* op) { world().invoke_operation(*buttons_, op, nullptr); }
    float facing_b() { return mover_->get_component<battle::MoveScript>()->B; }
    int32_t facing_pp() { return weapon_->get_component<weapons::WeaponScript>()->PP; }
    bool running() { return body_object_->get_component<engine::Animator>()->get_bool("isRunning"); }
    size_t log_count(const std::string& line) {
        for (const auto& e : world().log().entries())
            if (e.text == line) return e.count;
        return 0;
    }

    GameObject *mover_ = nullptr, *weapon_ = nullptr, *body_object_ = nullptr;
    engine::Rigidbody2D* body_ = nullptr;
    player_Control* control_ = nullptr;
    Cont_Button* buttons_ = nullptr;
};

TEST_F(OlderControlsTest, KeysAndButtonsMoveAndOnlyButtonsTurn) {
    struct Case {
        const char* name;
        bool left_key, right_key;
        const char* button;  // Cont_Button operation pressed before the frames, or nullptr
        float vx;
        float scale_x;
        bool running;
        float facing;
        const char* line;
    };
    // The key rows keep scale 4 and facing 1 even for the left key, which moves the body at -300
    // without turning it. In the last row the key code runs and logs "moving right", yet the body
    // goes at -300, so a pressed button outranks a held key.
    const Case cases[] = {
        {"left button", false, false, "LeftArrow", -300, -4, true, -1, "MoveLeft"},
        {"right button", false, false, "RightArrow", 300, 4, true, 1, "MoveRight"},
        {"right key", false, true, nullptr, 300, 4, false, 1, "moving right"},
        {"left key", true, false, nullptr, -300, 4, false, 1, "moving left"},
        {"both keys: the right one stands", true, true, nullptr, 300, 4, false, 1, "moving right"},
        {"right key against the left button", false, true, "LeftArrow", -300, -4, true, -1, "moving right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        world().start_scene();
        EXPECT_EQ(facing_b(), 1.0f);  // set at creation
        input().set_key(Key::Left, c.left_key);
        input().set_key(Key::Right, c.right_key);
        body_->set_velocity({0, 0});
        if (c.button) press(c.button);
        // A single press has to keep the body moving through three frames, with the speed checked
        // after each one.
        for (int i = 0; i < 3; ++i) {
            frames(1);
            EXPECT_FLOAT_EQ(body_->velocity().x, c.vx);
        }
        EXPECT_EQ(body_object_->transform().local_scale().x, c.scale_x);
        EXPECT_EQ(running(), c.running);
        EXPECT_EQ(facing_b(), c.facing);
        if (c.button) {
            EXPECT_EQ(facing_pp(), static_cast<int32_t>(c.facing));
        }
        EXPECT_GE(log_count(c.line), 1u);
        input().set_key(Key::Left, false);
        input().set_key(Key::Right, false);
        frames(1);
        world().clear();
        // Three rows expect "moving right", so the log is emptied along with the world; otherwise
        // a line left by one row could satisfy the next.
        world().log().clear();
    }
}

TEST_F(OlderControlsTest, JumpWaitsForARestingBodyAndReleaseWithdrawsIt) {
    build();
    world().start_scene();
    frames(1);
    body_->set_velocity({0, -50});  // falling
    press("Jump");
    frames(1);
    // The request stays pending because the vertical speed is still not zero.
    EXPECT_TRUE(control_->jump);
    // Rest is judged by the vertical speed alone: at 20 sideways and 0 vertically the jump goes
    // off, sets y to 900 and leaves x at 20.
    body_->set_velocity({20, 0});
    frames(1);
    EXPECT_FALSE(control_->jump);
    EXPECT_FLOAT_EQ(body_->velocity().y, 900);
    EXPECT_FLOAT_EQ(body_->velocity().x, 20);
    EXPECT_EQ(log_count("Jump"), 1u);

    body_->set_velocity({0, -50});
    press("Jump");
    frames(1);
    press("RJump");
    body_->set_velocity({0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(body_->velocity().y, 0);  // withdrawn before the body came to rest

    // The fire button only sets its flags.
    world().invoke_operation(*control_, "FireXbl", nullptr);
    EXPECT_TRUE(control_->shoot && control_->isFire);
    frames(1);
    EXPECT_FLOAT_EQ(body_->velocity().x, 0);
    world().invoke_operation(*control_, "OpenXl", nullptr);
    EXPECT_FALSE(control_->shoot || control_->isFire);
}

TEST_F(OlderControlsTest, MissingPartsEndOnlyTheirOperation) {
    // No controller in the scene: each press is logged and changes nothing.
    auto& lone = world().create_object("Buttons").add_component<Cont_Button>();
    world().start_scene();
    world().invoke_operation(lone, "LeftArrow", nullptr);
    EXPECT_TRUE(world().log().contains("Cont_Button.LeftArrow"));
    world().clear();

    // A weapon object without its weapon: the turn sets the scale and the mover, then stops.
    build();
    // Swapped after build() and before start_scene(), so the controller runs with a weapon link
    // that is valid but leads to an object without a WeaponScript.
    control_->Player = world().create_object("NoWeapon").ref();
    world().start_scene();
    press("LeftArrow");
    frames(1);
    EXPECT_EQ(body_object_->transform().local_scale().x, -4);
    EXPECT_EQ(facing_b(), -1);
    // A completed left press gives -300, so 0 shows that the operation ended before it started the
    // movement.
    EXPECT_FLOAT_EQ(body_->velocity().x, 0);
    EXPECT_TRUE(world().log().contains("NoWeapon has no WeaponScript"));
}

TEST_F(OlderControlsTest, PlayerScriptFollowsBothAxesFromTheNextPhysicsStep) {
    auto& o = world().create_object("Free");
    auto& body = add_floating_body(o);
    o.add_component<PlayerScript>();
    world().start_scene();
    input().set_key(Key::Right, true);
    input().set_key(Key::Up, true);
    frames(1);
    EXPECT_FLOAT_EQ(body.velocity().x, 0);  // this frame's axes reach the body at the next step
    frames(1);
    // Both axes are held and each still gives the full 50, so a diagonal run is not scaled down to
    // the speed of a single axis.
    EXPECT_FLOAT_EQ(body.velocity().x, 50);
    EXPECT_FLOAT_EQ(body.velocity().y, 50);
}

}  // namespace
