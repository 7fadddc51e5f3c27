// The player's soldier: its two-stick controller, which is also the player marker that
// crates, pickups and exits test for on a touching object.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class AudioSource;
class Joystick;
class Rigidbody2D;
}  // namespace engine

namespace battle {

// What an armour id gives the soldier: whether "ARMOR_ID" is written, and the speed factor
// (none: the scene's factor stands).
struct ArmourSpeed {
    bool known = false;
    std::optional<float> factor;
};
ArmourSpeed armour_speed(int32_t armour_id);

// The step band of a move-stick magnitude: 0 low, 1 medium, 2 high, 3 very high, or none.
std::optional<int> step_band(float magnitude);

// Runs, jumps and turns the soldier by the move stick `Joystick` and the facing stick
// `Joystick1`, plays its step sounds and feeds the scroll step to the scenery layers.
class bl_ControllerExampleRUN final : public engine::Behaviour {
public:
    static constexpr float kDeadZone = 0.1f;
    static constexpr float kFacingDeadZone = 0.0001f;
    static constexpr float kRunFactor = 1.5f;
    static constexpr float kRunAnimThreshold = 1.5f;
    static constexpr float kRunAnimDivisor = 3.0f;
    static constexpr float kRunAnimFloor = 0.3f;
    static constexpr float kJumpThreshold = 4.0f;
    static constexpr float kJumpSideways = 2000.0f;
    static constexpr float kJumpUpBase = 8000.0f;
    static constexpr float kJumpUpPerStick = 1000.0f;
    static constexpr float kJumpCooldown = 0.6f;
    static constexpr float kJumpReady = 0.00001f;
    static constexpr float kJumpDrag = -1000000000.0f;
    static constexpr float kGroundRadius = 10.0f;
    static constexpr int32_t kFacingScale = 60;

private:
    friend void register_soldier_classes();
    engine::Ref<engine::Joystick> Joystick;
    engine::Ref<engine::Joystick> Joystick1;
    float Speed = 5.0f;

public:
    engine::Ref<engine::Rigidbody2D> RigBud;
    bool isGround = false;
    uint32_t WoIG = 0;
    bool jump = false;
    engine::Ref<engine::Transform> groundCheck;
    int8_t direction = 0;
    int32_t flipscale = 0;
    uint8_t flpsc = 0;
    engine::Ref<engine::GameObject> BM;
    engine::Ref<engine::GameObject> SCR;
    engine::Ref<engine::GameObject> phn;
    int32_t scrl = 0;
    engine::Vec2 pp{};
    int32_t posx1 = 0;
    int32_t posx2 = 0;
    float jumpcooldown = 0.0f;
    engine::Ref<engine::Animator> anim;
    float h_mod = 0.0f;
    int32_t A_ID = 0;
    float jstcx = 0.0f;
    float jstcy = 0.0f;
    float spb = 0.0f;
    engine::Ref<engine::AudioSource> walk_low;
    engine::Ref<engine::AudioSource> walk_med;
    engine::Ref<engine::AudioSource> walk_high;
    engine::Ref<engine::AudioSource> walk_veryhigh;

    void on_create() override;
    void on_physics_step() override;
    void on_frame() override;

private:
    void Flip();
    void scroll_feed();
    void disable_steps();
    const engine::Ref<engine::AudioSource>& band_source(int band) const;
};

// Registers the soldier's classes (part of battle::register_classes).
void register_soldier_classes();

}  // namespace battle
