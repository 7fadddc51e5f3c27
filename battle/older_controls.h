// The older ways to move an object, which a scene may use instead of the soldier's sticks:
// `player_Control` on the arrow keys and on-screen arrow and jump buttons (`Cont_Button`), and
// `PlayerScript` on the "Horizontal" and "Vertical" axes. Neither is the player marker.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace battle {

class player_Control final : public engine::Behaviour {
public:
    static constexpr int32_t kFacingScale = 4;

    engine::Ref<engine::Rigidbody2D> RigBud;
    float movespeed = 0;
    float jumpheight = 0;
    bool moveright = false;
    bool moveleft = false;
    bool jump = false;
    bool isFlipped = false;
    bool shoot = false;
    bool isFire = false;
    engine::Ref<engine::Transform> groundCheck;
    float groundCheckRadius = 0;
    uint32_t WoIG = 0;
    int32_t dir = 1;
    engine::Ref<engine::GameObject> Bmm;     // carries the shot mover whose `B` takes the facing
    engine::Ref<engine::GameObject> Player;  // carries the weapon whose `PP` takes the facing
    int32_t FLIP = 0;

    void on_create() override;
    void on_frame() override;
    void on_physics_step() override {}
    // The fire button's press and release: they only set the flags.
    void FireXbl() { shoot = isFire = true; }
    void OpenXl() { shoot = isFire = false; }

private:
    friend void register_older_control_classes();
    void Flip();
    void run(float vx);

    bool isGround = false;
    engine::Ref<engine::Animator> anim;
    float vertical = 0;
};

// The on-screen arrow and jump buttons of the older controller: each operation sets a flag
// of the scene's first active `player_Control`.
class Cont_Button final : public engine::Behaviour {
public:
    void on_create() override;
    void on_frame() override {}

    void LeftArrow();
    void RightArrow();
    void ReleaseLeftArrow();
    void ReleaseRightArrow();
    void Jump();
    void RJump();

private:
    engine::Ref<player_Control> player;
};

// Moves its object freely by the two axes, `speed` per unit of axis value.
class PlayerScript final : public engine::Behaviour {
public:
    engine::Vec2 speed{50, 50};

    void on_frame() override;
    void on_physics_step() override;

private:
    engine::Vec2 movement{};
};

void register_older_control_classes();

}  // namespace battle
