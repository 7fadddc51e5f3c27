// The enemies' brains and what they drive: the soldier enemy (`RayCast`), the stationary
// shooter (`RayCast_ST`) and the running enemy (`viz_rc`) each frame find the player, move,
// face, write their aim offsets and set the fire flag of the enemy gun (`WeaponScript1`),
// whose gun sprite tilts by `Rotation`.
#pragma once

#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace battle {

// The enemy gun: fires its shot template at its interval while the fire flag `PP` is 1, at
// targets more than a unit away sideways and not too steeply below.
class WeaponScript1 final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> shotPrefab;
    float shootingRate = 0.3f;
    int32_t PP = 0;
    float B = 0;  // own y minus target y
    float A = 0;  // own x minus target x
    float BA = 0;
    engine::Ref<engine::GameObject> gun;
    engine::Ref<engine::GameObject> ST;
    engine::Ref<engine::GameObject> eff;
    engine::AudioClip b762;

    static constexpr float kMinSideways = 1.0f;  // never fires within a unit sideways
    static constexpr float kSlopeLimit = 1.5f;   // steepest slope below the gun it fires at
    static constexpr float kDegreesPerSlope = 45.0f;

    void on_create() override;
    void on_frame() override;
    void Attack();
    bool CanAttack() const { return shootCooldown <= 0; }

private:
    friend void register_enemy_brain_classes();
    float shootCooldown = 0;
    void level_gun();
};

// Tilts the gun picture by the ratio of the aim offsets, in degrees.
class Rotation final : public engine::Behaviour {
public:
    float B = 0;
    float A = 0;
    float AB = 0;
    engine::Ref<engine::GameObject> gun;

    void on_frame() override;
};

// What every enemy brain has: the target, its own and the target's rounded positions, and the
// shot template, gun and gun sprite it aims.
class EnemyAim : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> RigBud;
    engine::Ref<engine::GameObject> fff;  // the target: the player
    engine::Ref<engine::Transform> pl;
    int32_t pos = 0;    // target x
    int32_t pos1 = 0;   // own x
    int32_t posy = 0;   // target y
    int32_t posy1 = 0;  // own y
    engine::Ref<engine::GameObject> ST;
    engine::Ref<engine::Transform> buln;
    engine::Ref<engine::GameObject> AA;
    int32_t V = 0;
    engine::Ref<engine::GameObject> BB;

    static constexpr uint32_t kPlayerLayers = 1u << 8;

protected:
    EnemyAim() = default;
    EnemyAim(const EnemyAim&) = default;
    // What the aim offsets are written into: the shot template's mover, the gun sprite, the gun.
    struct Targets;
    Targets aim_targets() const;
    void read_x();
    void read_y();
    // The offsets, own minus target, in the order the gun and its sprite expect them.
    void write_offsets(const Targets& t);
    // All of the above: rounds both positions and writes the offsets.
    void take_aim();
    // A circle swept along the enemy's own right axis from `dx` beside it, against the
    // player's layer.
    bool cast(float dx, float radius, float distance) const;
    WeaponScript1& gun() const;
    void face(float x_scale);

private:
    engine::Vec2 movement{};
};

// What the moving brains add: animation, walk sound, health and the enemy's type.
class EnemyBody : public EnemyAim {
public:
    engine::Ref<engine::Animator> anim;
    int32_t scale = 0;
    engine::Ref<engine::AudioSource> walk;
    engine::Ref<engine::GameObject> hs;
    int32_t hpr = 0;
    int32_t hpwas = 0;
    int32_t type = 0;
    int32_t lowrate = 0;
    bool wsp = false;  // drawn on screen in the last frame
    int32_t dirr1 = 0;
    int32_t dirr2 = 0;

protected:
    EnemyBody() = default;
    EnemyBody(const EnemyBody&) = default;
    void running(bool on);
    void set_speed(float vx);
    void start_walk_sound();
    // Starts the walk sound from its beginning, then switches the source on.
    void walk_started();
    void read_health();
};

// Which side an attack or run looks to.
enum class Side { Left, Right };

// The soldier enemy: closes in on the player beyond its keep-distance `V`, fires inside it,
// backs off when too close; type 2 runs away while its hit points are below `lowrate`.
class RayCast final : public EnemyBody {
public:
    int32_t vpl = 0;  // extra run speed

    static constexpr float kReach = 2400.0f;
    static constexpr int32_t kRunSpeed = 700;

    void on_create() override;
    void on_frame() override;

private:
    void attack(Side side);
};

// The stationary shooter: fires at the player found within `V` on either side; never moves.
class RayCast_ST final : public EnemyAim {
public:
    static constexpr float kReach = 600.0f;
    static constexpr float kFacingScale = 37.0f;

    void on_frame() override;

private:
    void attack(Side side);
};

// The running enemy: once it finds the player on its marker's side it runs to the marker
// `gran` and fires from there.
class viz_rc final : public EnemyBody {
public:
    int32_t posgr = 0;  // the marker's x
    engine::Ref<engine::GameObject> gran;
    int32_t inc = 0;  // the marker's side: 1 right, 2 left

    static constexpr float kReach = 1600.0f;
    static constexpr float kRunSpeed = 700.0f;

    void on_create() override;
    void on_frame() override;

private:
    void run(Side side);
};

// Registers the brains, the gun and the gun sprite (part of battle::register_classes).
void register_enemy_brain_classes();

}  // namespace battle
