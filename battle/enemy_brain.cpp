/*
 * Lets enemies find the player, move and fire. In each frame a brain clears the gun's fire flag
 * PP, sweeps circles for the player, and turns the rounded positions into offsets, own minus
 * target, so a positive A means the player is to the left. The offsets go to the gun, the gun
 * picture and the shot template's mover. A brain does not fire by itself: it sets PP to 1, and the
 * gun's own on_frame acts on that at the gun's interval.
 */
#include "battle/enemy_brain.h"

#include <cmath>

#include "battle/enemy_health.h"
#include "battle/shots.h"
#include "common/numeric.h"
#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace battle {

namespace {

constexpr float kSpawnDepth = -6.0f;

// How far the target lies on a side: positive when it is on that side of `own`.
int32_t gap_on(Side side, int32_t own, int32_t target) {
    // With own 500 and target 200 the gap is 300 on the left and -300 on the right. Subtraction
    // saturates, so extreme positions clamp instead of overflowing.
    return side == Side::Left ? common::saturating_sub(own, target) : common::saturating_sub(target, own);
}

// +1 towards the right, -1 towards the left.
float toward(Side side) { return side == Side::Left ? -1.0f : 1.0f; }

void set_world_z(const engine::Ref<engine::GameObject>& o, float degrees) {
    o->transform().set_rotation(engine::Quat::from_z_deg(degrees));
}

}  // namespace

// ---- WeaponScript1 ----

void WeaponScript1::on_create() {
    PP = 0;
    shootCooldown = 0;
}

void WeaponScript1::level_gun() { gun->transform().set_rotation(engine::Quat::identity()); }

void WeaponScript1::on_frame() {
    if (shootCooldown > 0) shootCooldown -= world().delta_time();
    if (PP == 1) {
        // A may be 0 here, giving an infinite or NaN slope. Attack still fires nothing then,
        // because both of its firing cases need A beyond one unit.
        BA = B / A;
        Attack();
        return;
    }
    eff->set_active(false);
    // Only an exactly level aim keeps the gun's last tilt.
    if (A > 0 || A < 0) level_gun();
}

void WeaponScript1::Attack() {
    // NaN compares false with everything, so it needs its own test. A cooldown that is NaN is not
    // counted down either, and the gun stays silent, in line with CanAttack.
    if (shootCooldown > 0 || std::isnan(shootCooldown) || PP < 1) return;
    // The interval restarts whether or not a shot follows.
    shootCooldown = shootingRate;
    float shot_turn = 0;
    // The turn is linear in the slope, not an arctangent. A = 200, B = 100 gives slope 0.5 and a
    // turn of 22.5 degrees. With A = -200 the slope is -0.5 and the turn 180 - 22.5 = 157.5. The
    // slope changes sign with the side, which is why the limit is tested as <= 1.5 on one side and
    // >= -1.5 on the other.
    if (A > kMinSideways && BA <= kSlopeLimit) {
        shot_turn = kDegreesPerSlope * BA;
    } else if (A < -kMinSideways && BA >= -kSlopeLimit) {
        shot_turn = 180.0f + kDegreesPerSlope * BA;
    } else {
        eff->set_active(false);
        level_gun();
        return;
    }
    eff->set_active(true);
    engine::Vec3 at = transform().position();
    auto shot = world().instantiate(shotPrefab->game_object(), {at.x, at.y, kSpawnDepth});
    set_world_z(shot, shot_turn);
    // The picture gets the slope part only, without the half turn of a shot to the right: -22.5
    // where the shot has 157.5.
    set_world_z(gun, kDegreesPerSlope * BA);
    get_component<engine::AudioSource>()->play_one_shot(b762);
}

// ---- Rotation ----

void Rotation::on_frame() {
    // The ratio itself is the angle in degrees: B = 100 over A = 200 tilts by 0.5, without the
    // gun's factor of 45.
    AB = B / A;
    // Level with the target (A = 0) the ratio has no value: the picture keeps its last tilt.
    if (!std::isfinite(AB)) return;
    set_world_z(gun, AB);
}

// ---- EnemyAim ----

struct EnemyAim::Targets {
    MoveScript1& mover;
    Rotation& tilt;
    WeaponScript1& gun;
};

EnemyAim::Targets EnemyAim::aim_targets() const {
    // All three are dereferenced here, so every brain, the stationary one included, needs a
    // MoveScript1 on ST, a Rotation on BB and a WeaponScript1 on AA.
    return {*ST->get_component<MoveScript1>(), *BB->get_component<Rotation>(), gun()};
}

void EnemyAim::read_x() {
    pos1 = common::round_to_int(transform().position().x);
    pos = common::round_to_int(fff->transform().position().x);
}

void EnemyAim::read_y() {
    posy1 = common::round_to_int(transform().position().y);
    posy = common::round_to_int(fff->transform().position().y);
}

void EnemyAim::write_offsets(const Targets& t) {
    // Own position (500, 40) and target (200, 100) give A = 300 and B = -60.
    const float A = static_cast<float>(common::saturating_sub(pos1, pos));
    const float B = static_cast<float>(common::saturating_sub(posy1, posy));
    t.mover.B = B;
    t.mover.A = A;
    t.tilt.A = A;
    t.gun.B = B;
    t.tilt.B = B;
    t.gun.A = A;
}

void EnemyAim::take_aim() {
    Targets t = aim_targets();
    read_x();
    read_y();
    write_offsets(t);
}

bool EnemyAim::cast(float dx, float radius, float distance) const {
    engine::Vec3 at = transform().position();
    // dx shifts the start along the world's x axis, while the sweep follows the object's own right
    // axis. Both searches therefore sweep the same way, and only the starting point tells left
    // from right.
    return engine::physics(world()).circle_cast({at.x + dx, at.y}, radius, engine::right_axis(transform()), distance,
                                                kPlayerLayers);
}

WeaponScript1& EnemyAim::gun() const { return *AA->get_component<WeaponScript1>(); }

void EnemyAim::face(float x_scale) {
    engine::Vec3 s = transform().local_scale();
    s.x = x_scale;
    transform().set_local_scale(s);
}

// ---- EnemyBody ----

void EnemyBody::running(bool on) { anim->set_bool("IsRunning", on); }

// Vertical speed is set to 0 as well, so each call also cancels any fall or jump in progress.
void EnemyBody::set_speed(float vx) { RigBud->set_velocity({vx, 0}); }

void EnemyBody::start_walk_sound() { walk->game_object().get_component<engine::AudioSource>()->play(); }

void EnemyBody::walk_started() {
    start_walk_sound();
    walk->set_enabled(true);
}

void EnemyBody::read_health() { hpr = hs->get_component<HealthScript>()->hp; }

// ---- RayCast ----

namespace {

// The soldier enemy's attack on each side. Inside the keep-distance it fires down to the
// gap `fire_from` and backs off below it; type 1's boundary differs by side.
struct SoldierAttack {
    int32_t type1_fire_from;
    int32_t type2_fire_from;
    float facing;  // the x scale's sign once it has turned to this side
};

// At a gap of exactly 110 a type 1 enemy backs off from a player on its left but fires at one on
// its right.
constexpr SoldierAttack kSoldierLeft{111, 101, 1.0f};
constexpr SoldierAttack kSoldierRight{110, 101, -1.0f};

}  // namespace

// Replaces any V set beforehand. The range lies well above the largest fire_from, 111, so there is
// a band of gaps in which the enemy fires.
void RayCast::on_create() { V = world().random().range(550, 650); }

void RayCast::on_frame() {
    gun().PP = 0;
    take_aim();
    // For an unrotated enemy the left sweep covers x - 4800 to x + 2400 and the right one x to x +
    // 7200, so a player close on the right is found by both. Being on screen (wsp) replaces the
    // sweep at any distance, but a player at the same rounded x counts for neither side by that
    // route.
    const bool left = cast(-kReach, kReach, kReach) || (wsp && pos < pos1);
    const bool right = cast(kReach, kReach, kReach) || (wsp && pos > pos1);
    // When both hold, the right attack runs last and its writes stand.
    if (left) {
        running(true);
        attack(Side::Left);
        dirr1 = 1;
    } else {
        dirr1 = 0;
        if (!right) {
            walk->set_enabled(false);
            running(false);
        }
    }
    if (right) {
        running(true);
        attack(Side::Right);
        dirr2 = 1;
    } else {
        dirr2 = 0;
        // Without this test the right side, handled second, would cancel the run that the left
        // attack has just started.
        if (!left) {
            walk->set_enabled(false);
            running(false);
        }
    }
}

void RayCast::attack(Side side) {
    const SoldierAttack& row = side == Side::Left ? kSoldierLeft : kSoldierRight;
    read_health();
    WeaponScript1& g = gun();
    if (type != 1 && type != 2) return;
    const int32_t G = gap_on(side, pos1, pos);
    const float approach = toward(side) * static_cast<float>(common::saturating_add(kRunSpeed, vpl));
    const int32_t fire_from = type == 1 ? row.type1_fire_from : row.type2_fire_from;
    // With V = 600, vpl = 0 and the player 800 to the left, the speed is -700. At a gap of 600 the
    // enemy fires; at 105 type 1 backs off at +700 while type 2 still fires. Low health matters
    // only beyond V.
    if (G > V) {
        // Type 2 runs away instead while it is hurt below `lowrate`.
        set_speed(type == 2 && hpr < lowrate ? -approach : approach);
        walk_started();
    } else if (G >= fire_from) {
        // Type 1 keeps its last set speed while it fires; type 2 stops first.
        if (type == 2) set_speed(0);
        walk->set_enabled(false);
        running(false);
        g.PP = 1;
    } else {
        set_speed(-approach);
        if (type == 1) walk_started();
        else walk->set_enabled(true);  // type 2 backs off without restarting the sound
        running(true);
        g.PP = 0;
    }
    // Facing follows the player's side and not the speed, so an enemy that retreats still looks at
    // the player.
    face(row.facing * static_cast<float>(scale));
}

// ---- RayCast_ST ----

void RayCast_ST::on_frame() {
    gun().PP = 0;
    // The left start is twice the reach away because the sweep moves right: it covers x - 1800 to
    // x, and the right sweep x to x + 1800. The left side wins if both find the player.
    if (cast(-2 * kReach, kReach, kReach)) {
        world().log().write("l");
        attack(Side::Left);
        return;
    }
    if (cast(kReach, kReach, kReach)) {
        world().log().write("r");
        attack(Side::Right);
    }
}

void RayCast_ST::attack(Side side) {
    // Offsets are refreshed only in an attack. While the player is not found they keep their last
    // values, and PP at 0 keeps the gun from firing on them.
    take_aim();
    // No lower limit: a player just across the enemy's own x is fired at too.
    if (gap_on(side, pos1, pos) <= V) gun().PP = 1;
    face(-toward(side) * kFacingScale);
}

// ---- viz_rc ----

void viz_rc::on_create() {
    // With V at 0 the run ends when the rounded position reaches or passes the marker. A marker at
    // 900 gives a gap of 800 from 100, so the enemy runs; from 905 the gap is -5, so it fires.
    V = 0;
    walk->set_enabled(false);
}

void viz_rc::on_frame() {
    gun().PP = 0;
    // The same steps as take_aim with the marker's x read in between. They run whether or not the
    // player is found, so the aim is current when the enemy starts firing.
    Targets t = aim_targets();
    read_x();
    posgr = common::round_to_int(gran->transform().position().x);
    read_y();
    write_offsets(t);
    // Nothing is undone when the player is not found: the run goes on until the marker.
    if (inc == 1 && (cast(kReach, kReach, kReach) || (wsp && pos > pos1))) {
        running(true);
        run(Side::Right);
        dirr1 = 1;
    }
    if (inc == 2 && (cast(-kReach, kReach, kReach) || (wsp && pos < pos1))) {
        running(true);
        run(Side::Left);
        dirr2 = 1;
    }
}

void viz_rc::run(Side side) {
    read_health();
    WeaponScript1& g = gun();
    if (type == 1) {
        if (gap_on(side, pos1, posgr) > V) {
            if (side == Side::Right) {
                walk->set_enabled(true);
                start_walk_sound();
            } else {
                walk_started();
            }
            set_speed(toward(side) * kRunSpeed);
        } else {
            g.PP = 1;
            walk->set_enabled(false);
            running(false);
        }
    } else if (side == Side::Left) {
        return;  // only a marker on the right turns an enemy of another type
    }
    face(-toward(side) * static_cast<float>(scale));
}

// ---- registration ----

namespace {

template <class T>
void aim_fields(engine::ClassBuilder<T>& c) {
    // A field added to EnemyAim needs a line here to be registered for the three brains; one added
    // to EnemyBody belongs in body_fields, which the stationary shooter does not use.
    c.field("RigBud", &T::RigBud)
        .field("fff", &T::fff)
        .field("pl", &T::pl)
        .field("pos", &T::pos)
        .field("pos1", &T::pos1)
        .field("posy", &T::posy)
        .field("posy1", &T::posy1)
        .field("ST", &T::ST)
        .field("buln", &T::buln)
        .field("AA", &T::AA)
        .field("V", &T::V)
        .field("BB", &T::BB);
}

template <class T>
void body_fields(engine::ClassBuilder<T>& c) {
    aim_fields(c);
    c.field("anim", &T::anim)
        .field("scale", &T::scale)
        .field("walk", &T::walk)
        .field("hs", &T::hs)
        .field("hpr", &T::hpr)
        .field("hpwas", &T::hpwas)
        .field("type", &T::type)
        .field("lowrate", &T::lowrate)
        .field("wsp", &T::wsp)
        .field("dirr1", &T::dirr1)
        .field("dirr2", &T::dirr2);
}

}  // namespace

void register_enemy_brain_classes() {
    auto& r = engine::Registry::global();
    auto soldier = r.add<RayCast>("RayCast");
    body_fields(soldier);
    soldier.field("vpl", &RayCast::vpl);
    auto stationary = r.add<RayCast_ST>("RayCast_ST");
    aim_fields(stationary);
    auto runner = r.add<viz_rc>("viz_rc");
    body_fields(runner);
    runner.field("posgr", &viz_rc::posgr).field("gran", &viz_rc::gran).field("inc", &viz_rc::inc);
    // shootCooldown is private and can be named here because this function is a friend of the
    // class.
    r.add<WeaponScript1>("WeaponScript1")
        .field("shotPrefab", &WeaponScript1::shotPrefab)
        .field("shootingRate", &WeaponScript1::shootingRate)
        .field("PP", &WeaponScript1::PP)
        .field("B", &WeaponScript1::B)
        .field("A", &WeaponScript1::A)
        .field("BA", &WeaponScript1::BA)
        .field("gun", &WeaponScript1::gun)
        .field("ST", &WeaponScript1::ST)
        .field("eff", &WeaponScript1::eff)
        .field("b762", &WeaponScript1::b762)
        .field("shootCooldown", &WeaponScript1::shootCooldown);
    r.add<Rotation>("Rotation")
        .field("B", &Rotation::B)
        .field("A", &Rotation::A)
        .field("AB", &Rotation::AB)
        .field("gun", &Rotation::gun);
}

}  // namespace battle
