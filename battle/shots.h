// Shots: the payloads that receivers read, the movers that fly them, and the barrier that
// absorbs player shots. A shooter primes the mover on a shot template and then copies the
// template; the copy flies from the primed values and the random factors it draws at creation.
#pragma once

#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace battle {

// The older keyboard-and-button controller; the movers only keep a reference to it.
class player_Control;

// Which side fired a shot; picks the payload's lifetime.
enum class ShotSide { Player, Enemy };

// Damage and enemy flag of a shot. The payload removes its own object a fixed time after
// creation, so a shot that hits nothing does not fly forever.
template <ShotSide Side>
class ShotPayload : public engine::Behaviour {
public:
    static constexpr float kLifetime = Side == ShotSide::Player ? 0.4f : 1.5f;

    int16_t damage = 41;
    bool isEnemyShot = false;

    void on_create() override { world().destroy(game_object(), kLifetime); }
};

// Payload of player shots.
class ShotScript final : public ShotPayload<ShotSide::Player> {};
// Payload of enemy shots.
class ShotScript1 final : public ShotPayload<ShotSide::Enemy> {};

// Half-width of the vertical spread of a spread class, or 0 for a class without an entry
// (its shots keep the template's bounds).
int32_t spread_half_width(int32_t gunid);

// Mover of player shots: flies right or left by the facing `B`, with a vertical aim `A` and a
// random vertical offset inside the spread of class `gunid`.
class MoveScript final : public engine::Behaviour {
public:
    engine::Ref<player_Control> script;
    float B = 0;
    float A = 0;
    engine::Ref<engine::GameObject> Player;
    int32_t V = 0;
    int32_t NG = 0;
    int32_t VG = 0;
    int32_t S = 0;
    int32_t H = 0;
    int32_t dir = 0;
    int32_t gunid = 0;
    engine::Vec2 speed{10, 10};
    engine::Vec2 direction{-1, 0};

    void on_create() override;
    void on_frame() override;
    void on_physics_step() override;

    engine::Vec2 current_movement() const { return movement; }

private:
    engine::Ref<player_Control> d;
    engine::Vec2 movement{};
};

// Mover of enemy shots: aimed by the enemy's offset to the player (`A` horizontal, `B`
// vertical, enemy minus player), with random offsets `S` and `H`.
class MoveScript1 final : public engine::Behaviour {
public:
    engine::Ref<player_Control> script;
    float B = 0;
    float A = 0;
    int32_t V = 0;
    int32_t S = 0;
    int32_t H = 0;
    float AB = 0;
    float BA = 0;
    engine::Vec2 speed{135, 135};
    engine::Vec2 direction{-1, 0};

    void on_create() override;
    void on_frame() override;
    void on_physics_step() override;

    engine::Vec2 current_movement() const { return movement; }

private:
    engine::Ref<player_Control> d;
    engine::Vec2 movement{};
};

// A scene object that absorbs player shots whose flag differs from its own; enemy shots pass.
class BR final : public engine::Behaviour {
public:
    bool isEnemy = true;
    engine::Ref<engine::Transform> EFF;
    engine::AudioClip touch;

    void on_contact(engine::Collider2D& other) override;
};

// Registers the shot classes (part of battle::register_classes).
void register_shot_classes();

}  // namespace battle
