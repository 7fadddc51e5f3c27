// Camera and scrolling scenery: followers that set their object's position from other
// objects at fixed offsets, and the two scenery layers that the soldier's scroll step moves.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Rigidbody2D;
}

namespace battle {

// When a follower applies its rule.
enum FollowWhen : unsigned {
    kOnCreate = 1u << 0,
    kOnPhysicsStep = 1u << 1,
    kOnFrame = 1u << 2,
    kOnLateFrame = 1u << 3,
};

// Runs `Derived::follow()` in the hooks named by `When`; `Derived::on_created()` runs first at
// creation for a follower that does more there.
template <class Derived, unsigned When>
class Follower : public engine::Behaviour {
public:
    void on_create() override {
        if constexpr (requires(Derived& d) { d.on_created(); }) self().on_created();
        if constexpr ((When & kOnCreate) != 0) self().follow();
    }
    void on_physics_step() override {
        if constexpr ((When & kOnPhysicsStep) != 0) self().follow();
    }
    void on_frame() override {
        if constexpr ((When & kOnFrame) != 0) self().follow();
    }
    void on_late_frame() override {
        if constexpr ((When & kOnLateFrame) != 0) self().follow();
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

inline constexpr unsigned kEveryStep = kOnPhysicsStep | kOnFrame | kOnLateFrame;

// Keeps the level's camera up and to the right of the followed object.
class Camera final : public Follower<Camera, kEveryStep> {
public:
    engine::Ref<engine::GameObject> priv;
    int32_t ratte = 0;
    int32_t rattey = 0;
    int32_t ratez = 0;
    void follow();
};

// Keeps its object 100 units left of the followed object, at depth 1.
class MBCM final : public Follower<MBCM, kEveryStep> {
public:
    engine::Ref<engine::GameObject> PL;
    void follow();
};

// Puts its object at the x of `can`, once.
class cam final : public Follower<cam, kOnCreate> {
public:
    engine::Ref<engine::GameObject> can;
    void follow();
};

// Aligns the camera object `cam` with `can` once, then keeps its own object at the horizontal
// offset it had from the camera object.
class SLED final : public Follower<SLED, kOnFrame> {
public:
    float sclx = 0;
    engine::Ref<engine::GameObject> cam;
    engine::Ref<engine::GameObject> can;
    void on_created();
    void follow();
};

// Sets its object's x to `jsc` from `lg` plus its current offset from `pg`.
template <unsigned When>
class PositionByOffset : public Follower<PositionByOffset<When>, When> {
public:
    engine::Ref<engine::GameObject> lg;
    engine::Ref<engine::GameObject> pg;
    int32_t jsc = 0;
    void follow();
};

class posint final : public PositionByOffset<kOnCreate | kOnFrame> {};
class posint1 final : public PositionByOffset<kOnFrame> {};

// Scenery layer that moves against the soldier at the scroll step.
class PH_SCRL final : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> RigBud;
    int32_t speed1 = 0;
    bool MVRG = false;
    bool MVLF = false;

    void on_create() override;
    void on_frame() override;
};

// Scenery layer that moves with the soldier at twenty times the scroll step.
class Scrolling1 final : public engine::Behaviour {
public:
    int32_t speed = 0;
    engine::Ref<engine::Rigidbody2D> RigBud;

    void on_frame() override;
};

// A holder of two scene values that nothing uses.
class MNN final : public engine::Behaviour {
public:
    int32_t MNN1 = 0;
    engine::Ref<engine::GameObject> GG;
};

// Registers the camera and scenery classes (part of battle::register_classes).
void register_scenery_classes();

}  // namespace battle
