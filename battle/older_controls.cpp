/*
 * Moves a player body from on-screen buttons, keys or input axes. Cont_Button handlers merely set
 * flags on the player_Control found at creation; player_Control reads those flags on its next
 * frame and turns them into facing, velocity, animation and jumps. Flip passes the facing on to
 * the MoveScript on Bmm and to the weapon. PlayerScript is a separate, simpler path that samples
 * the axes per frame and applies them in the physics step.
 */
#include "battle/older_controls.h"

#include "battle/shots.h"
#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace battle {

namespace {
// The facing goes to the player weapon through its registered field: the weapons are built
// on the battle core, not the other way round.
constexpr const char* kWeaponClass = "WeaponScript";
constexpr const char* kWeaponFacing = "PP";
}  // namespace

void player_Control::on_create() {
    RigBud = get_component<engine::Rigidbody2D>();
    anim = get_component<engine::Animator>();
    dir = 1;
    Bmm->get_component<MoveScript>()->B = 1.0f;
}

void player_Control::Flip() {
    // The facing is set outright from dir and not toggled, so calling this on each frame of a held
    // button gives the same result.
    FLIP = dir * kFacingScale;
    engine::Vec3 s = transform().local_scale();
    transform().set_local_scale({static_cast<float>(FLIP), s.y, s.z});
    Bmm->get_component<MoveScript>()->B = static_cast<float>(dir);
    engine::write_field(engine::component_named(*Player, kWeaponClass), kWeaponFacing,
                        engine::Value::of_number(dir));
}

void player_Control::run(float vx) {
    // The vertical speed is carried over, so running does not cut short a jump or a fall.
    RigBud->set_velocity({vx, RigBud->velocity().y});
    transform().set_rotation({});
}

void player_Control::on_frame() {
    engine::InputSystem& in = engine::input(world());
    vertical = in.axis("Vertical");
    // Must precede the button loop: it clears the running state, and a held button sets it again
    // within the same frame.
    if (vertical == 0) anim->set_bool("isRunning", false);
    if (in.key(engine::Key::Left)) {
        run(-movespeed);
        world().log().write("moving left");
    }
    if (in.key(engine::Key::Right)) {
        run(movespeed);
        world().log().write("moving right");
    }
    // If both flags were set, left would win because it is handled last. With movespeed 5 and
    // moveleft held, dir becomes -1 and the horizontal speed -5.
    for (auto [held, facing] : {std::pair{moveright, 1}, std::pair{moveleft, -1}}) {
        if (!held) continue;
        dir = facing;
        Flip();
        run(movespeed * static_cast<float>(dir));
        anim->set_bool("isRunning", true);
    }
    // The request waits while the body has vertical speed, then is used up by one jump. Releasing
    // the button earlier withdraws it through RJump.
    if (get_component<engine::Rigidbody2D>()->velocity().y == 0 && jump) {
        RigBud->set_velocity({RigBud->velocity().x, jumpheight});
        jump = false;
    }
}

void Cont_Button::on_create() { player = world().find_component<player_Control>(); }

void Cont_Button::LeftArrow() {
    // Clearing the opposite flag keeps the two directions exclusive.
    player->moveright = false;
    player->moveleft = true;
    world().log().write("MoveLeft");
}

void Cont_Button::RightArrow() {
    player->moveright = true;
    player->moveleft = false;
    world().log().write("MoveRight");
}

// Releasing clears its own flag alone, so letting go of left after pressing right does not stop
// the run to the right.
void Cont_Button::ReleaseLeftArrow() { player->moveleft = false; }
void Cont_Button::ReleaseRightArrow() { player->moveright = false; }

void Cont_Button::Jump() {
    player->jump = true;
    world().log().write("Jump");
}

void Cont_Button::RJump() { player->jump = false; }

void PlayerScript::on_frame() {
    engine::InputSystem& in = engine::input(world());
    movement = {in.axis("Horizontal") * speed.x, in.axis("Vertical") * speed.y};
}

// Replaces the whole velocity, both axes, with the latest sample; physics steps that fall between
// two frames reuse the same value.
void PlayerScript::on_physics_step() { get_component<engine::Rigidbody2D>()->set_velocity(movement); }

void register_older_control_classes() {
    using C = player_Control;
    auto& r = engine::Registry::global();
    r.add<C>("player_Control")
        .field("RigBud", &C::RigBud)
        .field("movespeed", &C::movespeed)
        .field("jumpheight", &C::jumpheight)
        .field("moveright", &C::moveright)
        .field("moveleft", &C::moveleft)
        .field("jump", &C::jump)
        .field("isFlipped", &C::isFlipped)
        .field("shoot", &C::shoot)
        .field("isFire", &C::isFire)
        .field("groundCheck", &C::groundCheck)
        .field("isGround", &C::isGround)
        .field("groundCheckRadius", &C::groundCheckRadius)
        .field("WoIG", &C::WoIG)
        .field("anim", &C::anim)
        .field("vertical", &C::vertical)
        .field("dir", &C::dir)
        .field("Bmm", &C::Bmm)
        .field("Player", &C::Player)
        .field("FLIP", &C::FLIP)
        .operation("FireXbl", &C::FireXbl)
        .operation("OpenXl", &C::OpenXl);
    r.add<Cont_Button>("Cont_Button")
        .operation("LeftArrow", &Cont_Button::LeftArrow)
        .operation("RightArrow", &Cont_Button::RightArrow)
        .operation("ReleaseLeftArrow", &Cont_Button::ReleaseLeftArrow)
        .operation("ReleaseRightArrow", &Cont_Button::ReleaseRightArrow)
        .operation("Jump", &Cont_Button::Jump)
        .operation("RJump", &Cont_Button::RJump);
    // Just speed is registered; movement is recomputed from the axes on each frame.
    r.add<PlayerScript>("PlayerScript").field("speed", &PlayerScript::speed);
}

}  // namespace battle
