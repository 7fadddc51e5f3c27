// Enemy activation: enemies sleep until they are first drawn on screen (`Render`) or until
// their delay after the level's start has run out (`spawn`, `spawn_et`); `Render_SPRT` swaps a
// picture for another the first time it is seen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace battle {

class HealthScript;
class RayCast;
class viz_rc;

// What both waking-on-sight behaviours keep: whether the switch has happened, and their
// object's own renderer, whose on-screen state they watch.
class FirstSight : public engine::Behaviour {
public:
    bool hasSpawned = false;

protected:
    FirstSight() = default;
    FirstSight(const FirstSight&) = default;
    // Seen in the last frame, and not switched yet.
    bool first_seen() const;
    engine::Ref<engine::SpriteRenderer> red;
};

// Keeps a soldier enemy asleep (body held, collider, brain, health, animation and walk sound
// off) until first seen, then wakes it for good and tells its brain each frame whether it is
// on screen.
class Render final : public FirstSight {
public:
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::Rigidbody2D> rg;

private:
    friend void register_activation_classes();
    engine::Ref<RayCast> Raycast;
    engine::Ref<HealthScript> healthScript;

public:
    engine::Ref<engine::AudioSource> walk;
    engine::Ref<engine::Animator> an;

    static constexpr int kFrameRate = 144;

    void on_create() override;
    void on_frame() override;

private:
    void Spawn();
};

// Shows its own picture until first seen, then, once, the picture of `sr` instead.
class Render_SPRT final : public FirstSight {
public:
    engine::Ref<engine::GameObject> sr;
    engine::Ref<engine::SpriteRenderer> sprt;
    engine::Ref<engine::SpriteRenderer> sprt1;

    void on_create() override;
    void on_frame() override;

private:
    void Spawn();
};

// Keeps a soldier enemy's body held and its brain, capsule collider and walk sound off until
// `sch` seconds of the level have passed.
class spawn final : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> walk;

private:
    friend void register_activation_classes();
    engine::Ref<RayCast> Raycast;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<engine::CapsuleCollider2D> coll;

public:
    float sch = 0;
    bool wff = false;

    void on_create() override;
    void on_frame() override;
};

// Keeps a running enemy's brain and walk sound off until `sch` seconds have passed, then
// switches the brain on in every frame.
class spawn_et final : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> walk;

private:
    friend void register_activation_classes();
    engine::Ref<viz_rc> Raycast;

public:
    float sch = 0;
    bool wff = false;

    void on_create() override;
    void on_frame() override;
};

// Registers the activation classes (part of battle::register_classes).
void register_activation_classes();

}  // namespace battle
