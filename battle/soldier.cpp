/*
 * Turns two stick readings into the soldier's facing, velocity, animation and step sounds, and
 * passes his horizontal progress to the scenery. `on_create` loads the armour and mutes the step
 * sources; `on_physics_step` refreshes `isGround`, which `on_frame` then relies on for running,
 * steps and jumping. Within a frame the order matters: facing and scroll come first, then the run
 * velocity, which a jump may replace. `pp` links the frames by holding the position of the last
 * scroll measurement.
 */
#include "battle/soldier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "battle/scenery.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/store.h"

namespace battle {

namespace {

struct ArmourRow {
    int32_t id;
    std::optional<float> factor;
};

// Id 2 names no armour: it sets the animation's id but leaves the scene's speed factor.
constexpr std::array<ArmourRow, 11> kArmourTable = {{
    {1, 1.2f},
    {2, std::nullopt},
    {3, 1.0f},
    {4, 1.0f},
    {5, 0.8f},
    {6, 1.5f},
    {7, 1.2f},
    {8, 1.2f},
    {9, 1.1f},
    {10, 1.4f},
    {11, 1.5f},
}};

struct StepBandRow {
    float low, high;  // both bounds strict
};

// The index of a row is the band number that `band_source` maps to a source, so the two must keep
// the same order.
constexpr std::array<StepBandRow, 4> kStepBands = {{{0.1f, 1.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}, {4.0f, 5.0f}}};

// A playback request goes to the first audio source on the named source's object.
void request_playback(const engine::Ref<engine::AudioSource>& source) {
    source->game_object().get_component<engine::AudioSource>()->play();
}

// A step request while that source still sounds its clip lets the step play on: asked every
// frame, a restart would stutter.
void request_step(const engine::Ref<engine::AudioSource>& source) {
    source->game_object().get_component<engine::AudioSource>()->play_unless_playing();
}

}  // namespace

// Id 5 gives a known armour with factor 0.8, id 2 a known one without a factor, and id 12 the
// default result, on which `on_create` leaves both the animator and `spb` alone.
ArmourSpeed armour_speed(int32_t armour_id) {
    for (const ArmourRow& row : kArmourTable)
        if (row.id == armour_id) return {true, row.factor};
    return {};
}

// A magnitude of 1.5 gives band 1. One that lies on a bound, such as exactly 2, or at 5 and above
// gives none, and the caller then leaves the sources as they are.
std::optional<int> step_band(float magnitude) {
    for (size_t i = 0; i < kStepBands.size(); ++i)
        if (magnitude > kStepBands[i].low && magnitude < kStepBands[i].high) return static_cast<int>(i);
    return std::nullopt;
}

void bl_ControllerExampleRUN::on_create() {
    // The stored selection replaces any scene value of `A_ID`.
    A_ID = engine::prefs(world()).get_int(common::keys::kSelectedArmour);
    if (ArmourSpeed armour = armour_speed(A_ID); armour.known) {
        anim->set_integer("ARMOR_ID", A_ID);
        if (armour.factor) spb = *armour.factor;
    }
    request_playback(walk_med);
    request_playback(walk_med);
    request_playback(walk_high);
    request_playback(walk_veryhigh);
    // All four sources start disabled; `on_frame` enables the one whose band applies.
    walk_med->set_enabled(false);
    walk_low->set_enabled(false);
    walk_high->set_enabled(false);
    walk_veryhigh->set_enabled(false);
    direction = 1;
    // Seeds the scroll measurement, so the first `scroll_feed` counts from where the soldier was
    // created.
    pp = transform().position().xy();
}

void bl_ControllerExampleRUN::on_physics_step() {
    engine::Vec2 at = groundCheck->position().xy();
    // `isGround` changes only here, so frames between two physics steps see the same value.
    isGround = engine::physics(world()).overlap_circle(at, kGroundRadius, WoIG);
}

// `direction` must be set before the call. The x scale is assigned as 60 or -60 rather than
// negated, so repeated calls with the same direction change nothing.
void bl_ControllerExampleRUN::Flip() {
    flpsc = static_cast<uint8_t>(kFacingScale);
    flipscale = direction * kFacingScale;
    engine::Vec3 s = transform().local_scale();
    transform().set_local_scale({static_cast<float>(flipscale), s.y, s.z});
}

// Measures whole units moved since the last call. From `pp.x` 10 to x 17 the step is 7, which
// moves the near layer at -7 and the `SCR` layer at 140. The sign of the step carries the
// direction, so `MVRG` is set for both.
void bl_ControllerExampleRUN::scroll_feed() {
    posx1 = common::round_to_int(transform().position().x);
    posx2 = common::round_to_int(pp.x);
    // Clamped: far-apart positions must not overflow.
    scrl = common::saturating_sub(posx1, posx2);
    PH_SCRL& near_layer = phn->get_component<PH_SCRL>().get();
    near_layer.MVRG = true;
    near_layer.speed1 = scrl;
    near_layer.MVLF = false;
    SCR->get_component<Scrolling1>()->speed = scrl;
    // Must come after the subtraction, or the step would always be 0.
    pp = transform().position().xy();
}

void bl_ControllerExampleRUN::disable_steps() {
    walk_low->set_enabled(false);
    walk_med->set_enabled(false);
    walk_high->set_enabled(false);
    walk_veryhigh->set_enabled(false);
}

// Returns a reference to the member itself; band 3 falls to the default.
const engine::Ref<engine::AudioSource>& bl_ControllerExampleRUN::band_source(int band) const {
    switch (band) {
        case 0: return walk_low;
        case 1: return walk_med;
        case 2: return walk_high;
        default: return walk_veryhigh;
    }
}

void bl_ControllerExampleRUN::on_frame() {
    const float hf = Joystick1->horizontal();
    const float h = Joystick->horizontal();
    const float v = Joystick->vertical();

    jstcx = h;
    jstcy = v;
    // This can end slightly below 0, which the jump test accepts as ready.
    if (jumpcooldown > 0) jumpcooldown -= world().delta_time();

    // Facing: the facing stick rules; at rest (exactly 0) the move stick turns the soldier.
    if (hf > kDeadZone) {
        direction = 1;
        Flip();
        scroll_feed();
    }
    if (hf < -kDeadZone) {
        direction = -1;
        Flip();
        scroll_feed();
    }
    // The three facing cases exclude each other, so `scroll_feed` runs at most once a frame. A
    // facing stick inside the dead zone but not at 0 matches none of them; `pp` then stays put and
    // the next call covers the whole distance.
    if (hf == 0.0f) {
        if (h < -kFacingDeadZone) {
            direction = -1;
            Flip();
        }
        if (h > kFacingDeadZone) {
            direction = 1;
            Flip();
        }
        scroll_feed();
    }

    if ((h < -kDeadZone || h > kDeadZone) && isGround) {
        h_mod = std::fabs(h);
        // A push of 3 plays the run at speed 1, while 1.5 or less uses the floor of 0.3.
        anim->speed = h_mod > kRunAnimThreshold ? h_mod / kRunAnimDivisor : kRunAnimFloor;
        anim->set_bool("IsJumping1", false);
        // The else branch also serves a pushed stick in the air, so the run animation needs ground
        // contact.
        anim->set_bool("IsRunning", true);
    } else {
        anim->set_bool("IsRunning", false);
    }

    if (-kDeadZone < h && h < kDeadZone) disable_steps();

    // With `spb` 1.2, `Speed` 5 and a push of 4, the velocity is 36. It is set before the jump
    // block, which overwrites it in the same frame.
    RigBud->set_velocity({spb * (h * Speed * kRunFactor), 0.0f});

    if (isGround) {
        // A push of 2.5 is band 2: `walk_high` is enabled before it is asked to play, and the
        // other three are disabled.
        if (std::optional<int> band = step_band(std::fabs(h))) {
            band_source(*band)->set_enabled(true);
            for (int b = 0; b < static_cast<int>(kStepBands.size()); ++b)
                if (b != *band) band_source(b)->set_enabled(false);
            request_step(band_source(*band));
        }
    }

    // `isGround` can still be true just after takeoff, until a physics step updates it; the
    // cooldown keeps the next frames from launching again. With `h` 1 and `v` 4.5 the velocity is
    // (2000, 12500).
    if (v > kJumpThreshold && isGround && jumpcooldown < kJumpReady) {
        RigBud->set_velocity({h * kJumpSideways, kJumpUpBase + v * kJumpUpPerStick});
        anim->set_bool("IsRunning", false);
        RigBud->set_drag(kJumpDrag);
        jumpcooldown = kJumpCooldown;
    }

    // `isGround` is still true in the frame of the launch, so the jump animation starts only once
    // a physics step finds no ground.
    if (isGround) {
        anim->set_bool("IsJumping1", false);
    } else {
        disable_steps();
        anim->set_bool("IsJumping1", true);
    }
}

void register_soldier_classes() {
    using C = bl_ControllerExampleRUN;
    // `Joystick`, `Joystick1` and `Speed` are private, so naming them here depends on the class's
    // friend declaration.
    engine::Registry::global()
        .add<C>("bl_ControllerExampleRUN")
        .field("Joystick", &C::Joystick)
        .field("Joystick1", &C::Joystick1)
        .field("Speed", &C::Speed)
        .field("RigBud", &C::RigBud)
        .field("isGround", &C::isGround)
        .field("WoIG", &C::WoIG)
        .field("jump", &C::jump)
        .field("groundCheck", &C::groundCheck)
        .field("direction", &C::direction)
        .field("flipscale", &C::flipscale)
        .field("flpsc", &C::flpsc)
        .field("BM", &C::BM)
        .field("SCR", &C::SCR)
        .field("phn", &C::phn)
        .field("scrl", &C::scrl)
        .field("pp", &C::pp)
        .field("posx1", &C::posx1)
        .field("posx2", &C::posx2)
        .field("jumpcooldown", &C::jumpcooldown)
        .field("anim", &C::anim)
        .field("h_mod", &C::h_mod)
        .field("A_ID", &C::A_ID)
        .field("jstcx", &C::jstcx)
        .field("jstcy", &C::jstcy)
        .field("spb", &C::spb)
        .field("walk_low", &C::walk_low)
        .field("walk_med", &C::walk_med)
        .field("walk_high", &C::walk_high)
        .field("walk_veryhigh", &C::walk_veryhigh);
}

}  // namespace battle
