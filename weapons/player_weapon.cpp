/*
 * Runs the gun a soldier holds, for both sides, from one template driven by a constant table per
 * side. on_create looks up the stored weapon id, sizes the magazine and shifts the gun; on_frame
 * feeds the counter, reads the sticks, runs the cooldown and reload timers and calls Attack while
 * the fire stick is pushed sideways. Attack primes a shot template, makes a copy and counts the
 * round. AN, AMMO, RN and the two timers carry the state from frame to frame, and reload() only
 * marks the magazine spent, leaving on_frame to start the reload.
 */
#include "weapons/player_weapon.h"

#include <algorithm>
#include <limits>
#include <string>

#include "battle/shots.h"
#include "common/keys.h"
#include "common/numeric.h"
#include "engine/store/store.h"

namespace weapons {

namespace {

using engine::AudioClip;
using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

// Takes channels from 0 to 255 and scales them to 0..1 with full alpha, so 164 becomes about
// 0.643.
constexpr Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

constexpr Color kHudReady = rgb(255, 255, 255);
constexpr Color kHudReloading = rgb(164, 164, 164);
// A reload time at or above this still runs; below it the weapon is ready.
constexpr float kReadyBelow = 0.0001f;
// Degrees of shot tilt and gun turn per unit of aim.
constexpr float kShotTilt = 9.0f;
constexpr float kGunTurn = 8.0f;
constexpr float kShotDepth = -6.0f;

// Compares each pair of rows once, at compile time. A repeated id would make the lookup by id
// ambiguous, so the static_asserts below stop the build instead.
template <class W, size_t N>
constexpr bool ids_unique(const WeaponRow<W> (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].id == rows[j].id) return false;
    return true;
}

// Subtracts in 64 bits and clamps, because a plain 32-bit subtraction could overflow, which is
// undefined for signed integers. The lowest int32_t minus 1 stays at the lowest value.
int32_t difference(int32_t a, int32_t b) {
    int64_t r = static_cast<int64_t>(a) - b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// ---- the USSR side ----

using U = WeaponScript;
// Gives the two member pointers of one gun, so PAIR(AK47) becomes &U::buln_AK47, &U::ST_AK47. It
// is undefined after the table because the NATO side needs the same macro on its own class.
#define PAIR(G) &U::buln_##G, &U::ST_##G
// Intervals are in seconds: 0.1 allows at most ten shots a second. A nullopt offset leaves the gun
// where the scene put it. The members are only named here; Attack applies them to the running
// object through self().
constexpr WeaponRow<U> kUssrRows[] = {
    // id  template pair  magazine  offset  interval  spread  clip facing right / left  turns Gun
    {1, PAIR(AK47), 30, std::nullopt, 0.13333f, 1, &U::ussr_1_shot, &U::ussr_1_shot, true},
    {2, PAIR(AK103), 30, Vec2{-6, -0.5f}, 0.08571429f, 2, &U::ussr_1_shot, &U::ussr_1_shot, false},
    // The AKS74U and OTS14GROZA cards are sold and chosen like the others, so they need rows
    // to fire at all; they borrow the AKS74 and OTS14 templates.
    {3, PAIR(AKS74), 30, Vec2{4, -0.5f}, 0.0952381f, 6, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {5, PAIR(OTS14), 20, Vec2{-17, -3}, 0.08571429f, 36, &U::ussr_2_shot, &U::ussr_2_shot, false},
    {6, PAIR(AKS74), 30, Vec2{4, -0.5f}, 0.1090909f, 6, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {7, PAIR(AKM), 30, Vec2{-1, -0.5f}, 0.12f, 7, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {8, PAIR(AEK971), 30, Vec2{-1, -2.5f}, 0.1f, 8, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {9, PAIR(AN94), 30, Vec2{6, 0}, 0.092307694f, 9, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {10, PAIR(AK101), 30, Vec2{2, -0.5f}, 0.08888889f, 10, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {11, PAIR(ASVAL), 20, Vec2{8, 0.5f}, 0.08888889f, 11, &U::ussr_2_shot, &U::ussr_2_shot, false},
    {12, PAIR(AK12), 30, Vec2{5, -1.5f}, 0.08275862f, 12, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {14, PAIR(OTS02), 30, Vec2{-25, 5}, 0.08f, 27, &U::ppshot, &U::ppshot, false},
    {15, PAIR(PP91), 30, Vec2{-39, -2}, 0.07058824f, 28, &U::ppshot, &U::ppshot, false},
    {16, PAIR(AEK919), 30, Vec2{-30, -3}, 0.06315789f, 29, &U::ppshot, &U::ppshot, false},
    {17, PAIR(PP1901), 30, Vec2{-18, 1}, 0.06153846f, 30, &U::ppshot, &U::ppshot, false},
    {18, PAIR(VSK96), 20, Vec2{23, 0}, 0.1f, 35, &U::ussr_2_shot, &U::ussr_2_shot, false},
    {19, PAIR(OTS14), 30, Vec2{-17, -3}, 0.053333335f, 36, &U::ussr_1_shot, &U::ussr_1_shot, false},
    {20, PAIR(RPKM), 45, Vec2{20, -1}, 0.08275862f, 37, &U::ussr_1_shot, &U::ussr_1_shot, false},
};
#undef PAIR
static_assert(ids_unique(kUssrRows));

constexpr WeaponSide<U> kUssrSide{
    common::keys::kSelectedUssrGun, kUssrRows, &U::ussr_reload,
    rgb(202, 125, 125), rgb(115, 72, 72),
    /*flash_after_attack=*/false, /*tilt_against_stick=*/kShotTilt,
};

// ---- the NATO side ----

using N = NT_WeaponScript;
// The same pairing as above, now on the NATO class.
#define PAIR(G) &N::buln_##G, &N::ST_##G
// The clip can depend on facing: id 14 plays nt_1_shot to the right and ppshot to the left.
constexpr WeaponRow<N> kNatoRows[] = {
    {1, PAIR(FN_FAL), 20, Vec2{6, -5}, 0.12631579f, 13, &N::nt_1_shot, &N::nt_1_shot, true},
    {2, PAIR(M16A1), 20, Vec2{4, -5}, 0.114285715f, 14, &N::nt_1_shot, &N::nt_1_shot, true},
    {3, PAIR(M16A3), 30, Vec2{4, -3}, 0.104347825f, 15, &N::nt_1_shot, &N::nt_1_shot, true},
    {4, PAIR(M16A4), 30, Vec2{4, -3}, 0.104347825f, 16, &N::nt_1_shot, &N::nt_1_shot, true},
    {5, PAIR(M4A1), 30, Vec2{-6, -2}, 0.096f, 17, &N::nt_1_shot, &N::nt_1_shot, true},
    {6, PAIR(LR300), 30, Vec2{-6, -3}, 0.092307694f, 18, &N::nt_1_shot, &N::nt_1_shot, true},
    {7, PAIR(HK416), 30, Vec2{-10, -1}, 0.08888889f, 19, &N::nt_1_shot, &N::nt_1_shot, true},
    {8, PAIR(FN_SCAR), 20, Vec2{6, -7}, 0.08571429f, 20, &N::nt_1_shot, &N::nt_1_shot, true},
    {9, PAIR(FAMASF1), 25, Vec2{-8, -5}, 0.08f, 21, &N::nt_1_shot, &N::nt_1_shot, true},
    {10, PAIR(L85), 30, Vec2{-6, -3}, 0.07058824f, 23, &N::nt_1_shot, &N::nt_1_shot, true},
    {11, PAIR(F2000), 30, Vec2{-14, -3}, 0.07058824f, 24, &N::nt_1_shot, &N::nt_1_shot, true},
    {12, PAIR(AUG), 30, Vec2{-14, -3}, 0.077419356f, 22, &N::nt_1_shot, &N::nt_1_shot, true},
    {13, PAIR(G36), 30, Vec2{-4, -7}, 0.092307694f, 25, &N::nt_1_shot, &N::nt_1_shot, true},
    {14, PAIR(XM8), 30, Vec2{0, -3}, 0.08275862f, 26, &N::nt_1_shot, &N::ppshot, true},
    {15, PAIR(MP5), 30, Vec2{-18, -1}, 0.08f, 31, &N::ppshot, &N::ppshot, true},
    {16, PAIR(P90), 50, Vec2{-24, -8.5f}, 0.075f, 32, &N::ppshot, &N::ppshot, true},
    {17, PAIR(UMP9), 30, Vec2{-24, -3}, 0.07058824f, 33, &N::ppshot, &N::ppshot, true},
    {18, PAIR(CX4), 20, Vec2{-21, -1.5f}, 0.06f, 34, &N::ppshot, &N::ppshot, true},
    {19, PAIR(MCPX), 30, Vec2{-19, -4}, 0.06857f, 38, &N::nt_1_shot, &N::nt_1_shot, true},
    {20, PAIR(DG552), 30, Vec2{-3, -3.5f}, 0.07058824f, 39, &N::nt_1_shot, &N::nt_1_shot, true},
    {21, PAIR(SRR), 15, Vec2{27, -8}, 0.13333334f, 40, &N::nt_1_shot, &N::nt_1_shot, true},
};
#undef PAIR
static_assert(ids_unique(kNatoRows));

// The sides differ in behaviour through these last two values: when the flash is lit relative to
// Attack, and the tilt used when the soldier faces left while the fire stick points right.
constexpr WeaponSide<N> kNatoSide{
    common::keys::kSelectedNatoGun, kNatoRows, &N::nt_reload,
    rgb(119, 184, 190), rgb(86, 123, 123),
    /*flash_after_attack=*/true, /*tilt_against_stick=*/10.0f,
};

}  // namespace

const WeaponSide<WeaponScript>& WeaponScript::side() { return kUssrSide; }
const WeaponSide<NT_WeaponScript>& NT_WeaponScript::side() { return kNatoSide; }

// ---- the mechanism ----

template <class W>
engine::AudioSource& PlayerWeapon<W>::audio() const {
    return get_component<engine::AudioSource>().get();
}

// Sets all three pictures together, so the HUD cannot show a mix of ready and reloading colours.
template <class W>
void PlayerWeapon<W>::tint(const Color& hud, const Color& side_image) {
    bt->get_component<engine::Image>()->color = hud;
    phwp->get_component<engine::Image>()->color = side_image;
    btwp->get_component<engine::Image>()->color = hud;
}

// Joystick must already be bound, since it is read here. The weapon id is read once, so a
// selection changed later does not affect this object.
template <class W>
void PlayerWeapon<W>::on_create() {
    RR1 = 1;
    Vec3 at = transform().position();
    // pos records the place before the row's offset is added.
    pos = {at.x, at.y};
    RN = true;
    y = Joystick->vertical();
    animator = get_component<engine::Animator>();
    ID = engine::prefs(world()).get_int(W::side().selection_key);
    shootCooldown = 0;
    PP = 1;
    d = 1;
    dir = 1;
    if (const auto* row = find_row(W::side(), ID)) {
        // AMMO holds the magazine size less one, so the test AN > AMMO means empty: with 30 rounds
        // AMMO is 29, and the 30th shot makes AN 30.
        AMMO = row->magazine - 1;
        if (row->offset) {
            Vec3 now = transform().position();
            // The offset is relative to the scene's placing: USSR id 2 at (10, 5) moves to (4,
            // 4.5). This also sets the depth to 0, while a row without an offset keeps its depth.
            transform().set_position({now.x + row->offset->x, now.y + row->offset->y, 0});
        }
    } else {
        // A scene started on its own on a fresh store has no chosen weapon (only the first
        // scene writes the first-run defaults): the soldier has no gun, so say why, once.
        world().log().write(std::string("no weapon for ") + W::side().selection_key + " = " + std::to_string(ID) +
                            ": this level starts without a gun (the first scene sets the first-run weapon)");
    }
}

// The order of steps matters. The empty test must come before the ready branch, which clears AN;
// the other way round, an emptied magazine would refill at once with no reload.
template <class W>
void PlayerWeapon<W>::on_frame() {
    const WeaponSide<W>& side = W::side();
    // The counter shows the state as the previous frame left it.
    weapons::AMMO& counter = GG->get_component<weapons::AMMO>().get();
    counter.B = AN;
    // Adding 1 turns AMMO back into the magazine size; saturating keeps the largest value from
    // wrapping.
    counter.A = common::saturating_add(AMMO, 1);

    y = Joystick->vertical();
    P = Joystick1->horizontal();
    // A centred stick, P == 0, keeps the last facing.
    if (P > 0) dir = 1;
    else if (P < 0) dir = -1;

    // RN makes the reload start once. AN stays above AMMO for the whole reload, so without RN the
    // clip would replay and the timer restart every frame.
    if (AN > AMMO && RN) {
        audio().play_one_shot(self().*side.reload_clip);
        ReloadRate = kReloadSeconds;
    }
    // Neither timer carries what it ran below 0 into the next interval.
    float dt = world().delta_time();
    if (shootCooldown > 0) shootCooldown -= dt;
    if (ReloadRate > 0) ReloadRate -= dt;
    if (ReloadRate > kReadyBelow) RN = false;

    v = Joystick->horizontal();

    if (ReloadRate < kReadyBelow) {
        // The magazine is refilled when the reload ends, not when it starts, so the counter reads
        // empty or spent until then.
        if (AN > AMMO) AN = 0;
        tint(kHudReady, side.ready_tint);
        // Only the sideways part of the fire stick fires; pushed straight up or down, it leaves
        // the gun silent and the flash off.
        if (v == 0) {
            eff->set_active(false);
        } else if (side.flash_after_attack) {
            RN = true;
            Attack(isEnemy);
            if (ReloadRate < kReadyBelow) eff->set_active(true);
        } else {
            eff->set_active(true);
            // Firing sets RN again, which allows the next reload. The flash stays lit while the
            // stick is held, even on frames where Attack returns early because of the cooldown.
            RN = true;
            Attack(isEnemy);
        }
    }
    if (ReloadRate > kReadyBelow) {
        tint(kHudReloading, side.reloading_tint);
        eff->set_active(false);
    }
}

// Fires at most one shot per call, and none if the id has no row or the cooldown still runs.
template <class W>
void PlayerWeapon<W>::Attack(bool enemy) {
    const WeaponSide<W>& side = W::side();
    const WeaponRow<W>* row = find_row(side, ID);
    if (row == nullptr || shootCooldown > 0) return;

    // The shot flies the way the soldier faces, whichever way the fire stick points.
    bool right = dir > 0;
    audio().play_one_shot(self().*(right ? row->clip_right : row->clip_left));

    // These values must be set before instantiate below, because nothing sets them on the copy
    // afterwards.
    battle::MoveScript& mover = (self().*row->primed)->template get_component<battle::MoveScript>().get();
    mover.B = right ? 1.0f : -1.0f;
    mover.A = y;
    mover.gunid = row->spread;

    Ref<GameObject> copy = world().instantiate((self().*row->shot)->game_object());
    // Subtracting from 180 mirrors the angle, so a shot to the left climbs as one to the right
    // does. With y = 0.5 the tilt is 4.5 degrees to the right and 175.5 to the left; a NATO shot
    // to the left with the stick pushed right gets 175.
    float tilt = right ? kShotTilt * y : 180.0f - (v > 0 ? side.tilt_against_stick : kShotTilt) * y;
    copy->transform().set_rotation(Quat::from_z_deg(tilt));
    if (row->turns_gun) Gun->transform().set_rotation(Quat::from_z_deg(right ? kGunTurn * y : -kGunTurn * y));

    // The cooldown restarts in full from the frame that fired, so the real rate depends on frame
    // length. An interval of 0.13333 with 0.05 s frames is used up on the third frame, giving a
    // shot every 0.15 s.
    shootCooldown = row->interval;
    Vec3 here = transform().position();
    copy->transform().set_position({here.x + static_cast<float>(RR1), here.y, kShotDepth});
    AN = common::saturating_add(AN, 1);
    // The owner's side is passed on only if the copy carries a ShotScript; a shot without one is
    // still fired.
    if (auto payload = copy->get_component<battle::ShotScript>()) payload->isEnemyShot = enemy;
}

// Does nothing on a full magazine. Otherwise it counts the remaining rounds as spent: with AMMO 29
// and AN 12, AN becomes 30 and on_frame starts the reload. Called during a reload, it changes
// nothing, as AN already has that value.
template <class W>
void PlayerWeapon<W>::reload() {
    if (AN != 0) AN = common::saturating_add(AMMO, 1);
}

template <class W>
void PlayerWeapon<W>::describe_state(engine::ClassBuilder<W>& c) {
    c.field("shootingRate", &W::shootingRate)
        .field("ReloadRate", &W::ReloadRate)
        .field("PP", &W::PP)
        .field("ID", &W::ID)
        .field("v", &W::v)
        .field("isEnemy", &W::isEnemy)
        .field("shoot", &W::shoot)
        .field("Gun", &W::Gun)
        .field("GG", &W::GG)
        .field("animator", &W::animator)
        .field("y", &W::y)
        .field("d", &W::d)
        .field("P", &W::P)
        .field("dir", &W::dir)
        .field("AMMO", &W::AMMO)
        .field("AN", &W::AN)
        .field("RN", &W::RN)
        .field("pos", &W::pos)
        .field("eff", &W::eff)
        .field("bt", &W::bt)
        .field("btwp", &W::btwp)
        .field("phwp", &W::phwp)
        .field("RR1", &W::RR1);
}

// Kept apart from describe_state so that each side can register its own clips between the two.
template <class W>
void PlayerWeapon<W>::describe_sticks(engine::ClassBuilder<W>& c) {
    c.field("Joystick", &PlayerWeapon::Joystick).field("Joystick1", &PlayerWeapon::Joystick1);
}

// The template's members are defined in this source file, so both sides are instantiated here,
// after the definitions. Another side would need its own line.
template class PlayerWeapon<WeaponScript>;
template class PlayerWeapon<NT_WeaponScript>;

// ---- the two bindings ----

#define WEAPONS_REGISTER_PAIR(G) c.field("buln_" #G, &Self::buln_##G).field("ST_" #G, &Self::ST_##G);

void WeaponScript::describe() {
    using Self = WeaponScript;
    auto c = engine::Registry::global().add<Self>("WeaponScript");
    // Applies the macro to each gun in the list, registering names such as "buln_AK47" and
    // "ST_AK47". The macro relies on the local names c and Self, so both must be declared first.
    WEAPONS_USSR_GUNS(WEAPONS_REGISTER_PAIR)
    describe_state(c);
    c.field("ussr_1_shot", &Self::ussr_1_shot)
        .field("ussr_2_shot", &Self::ussr_2_shot)
        .field("ppshot", &Self::ppshot)
        .field("ussr_reload", &Self::ussr_reload);
    describe_sticks(c);
    c.operation("reload", &Self::reload);
}

void NT_WeaponScript::describe() {
    using Self = NT_WeaponScript;
    auto c = engine::Registry::global().add<Self>("NT_WeaponScript");
    WEAPONS_NATO_GUNS(WEAPONS_REGISTER_PAIR)
    describe_state(c);
    c.field("nt_1_shot", &Self::nt_1_shot).field("nt_reload", &Self::nt_reload).field("ppshot", &Self::ppshot);
    describe_sticks(c);
    c.operation("reload", &Self::reload);
}

#undef WEAPONS_REGISTER_PAIR

// ---- the ammunition counter ----

void AMMO::on_frame() {
    // A is the magazine size and B the rounds fired, so 12 shots from 30 show as "18/30". C must
    // be computed before its text is made.
    C = difference(A, B);
    AMMO2 = std::to_string(A);
    AMMO1 = std::to_string(C);
    MONEYtext->text = AMMO1 + "/" + AMMO2;
}

void AMMO::describe() {
    engine::Registry::global()
        .add<AMMO>("AMMO")
        .field("MONEYtext", &AMMO::MONEYtext)
        .field("B", &AMMO::B)
        .field("A", &AMMO::A)
        .field("C", &AMMO::C)
        .field("AMMO2", &AMMO::AMMO2)
        .field("AMMO1", &AMMO::AMMO1);
}

}  // namespace weapons
