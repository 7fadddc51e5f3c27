// The soldier's main weapon of each side (WeaponScript, NT_WeaponScript) and the HUD's
// ammunition counter (AMMO). Both weapons are one firing mechanism, PlayerWeapon, driven by
// their side's weapon table; each class adds only its side's scene fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace weapons {

// One weapon id of a side: the template pair it fires, its magazine, where the weapon object
// sits, its rate, its spread class and its shot sound (per facing, which only XM8 tells apart).
template <class W>
struct WeaponRow {
    int32_t id;
    engine::Ref<engine::Transform> W::*shot;     // the template copied for each shot
    engine::Ref<engine::GameObject> W::*primed;  // the same template, whose mover is primed
    int32_t magazine;
    // Added to the weapon object's position at creation; none leaves it where the scene put it.
    std::optional<engine::Vec2> offset;
    float interval;        // seconds from one shot to the earliest next
    int32_t spread;
    engine::AudioClip W::*clip_right;
    engine::AudioClip W::*clip_left;
    bool turns_gun;
};

// What differs between the two sides besides the table.
template <class W>
struct WeaponSide {
    const char* selection_key;
    std::span<const WeaponRow<W>> rows;
    engine::AudioClip W::*reload_clip;
    engine::Color ready_tint;      // phwp while ready
    engine::Color reloading_tint;  // phwp while reloading
    // The NATO weapon lights its muzzle flash only once the shot went off.
    bool flash_after_attack;
    // Degrees of tilt per unit of aim of a shot fired facing left while the fire stick points
    // right (the other three cases use 9).
    float tilt_against_stick;
};

template <class W>
constexpr const WeaponRow<W>* find_row(const WeaponSide<W>& side, int32_t id) {
    for (const auto& r : side.rows)
        if (r.id == id) return &r;
    return nullptr;
}

// Reloads take this long, on either side.
inline constexpr float kReloadSeconds = 2.0f;

// The firing mechanism shared by both sides. W is the side's class and provides
// `static const WeaponSide<W>& side()`.
template <class W>
class PlayerWeapon : public engine::Behaviour {
public:
    float shootingRate = 0.1f;
    float ReloadRate = 0;  // reload time left; the scene's value holds at level start
    int32_t PP = 0;
    int32_t ID = 0;        // the weapon id from the side's selection key
    float v = 0;           // the fire stick's horizontal value this frame
    bool isEnemy = false;  // the enemy flag given to every shot
    bool shoot = false;
    engine::Ref<engine::GameObject> Gun;  // shown gun, turned with the aim by some weapons
    engine::Ref<engine::GameObject> GG;   // carries the ammunition counter
    engine::Ref<engine::Animator> animator;
    float y = 0;           // aim: the fire stick's vertical value
    int32_t d = 0;
    float P = 0;           // the facing stick's horizontal value this frame
    int8_t dir = 0;        // facing: 1 right, -1 left
    int32_t AMMO = 0;      // magazine size minus 1
    int32_t AN = 0;        // shots fired since the magazine was last filled
    bool RN = false;       // a reload may begin
    engine::Vec2 pos{};
    engine::Ref<engine::GameObject> eff;   // muzzle flash
    engine::Ref<engine::GameObject> bt;    // HUD images tinted by the weapon's state
    engine::Ref<engine::GameObject> btwp;
    engine::Ref<engine::GameObject> phwp;
    int32_t RR1 = 0;       // x distance of a new shot from the weapon object

    void on_create() override;
    void on_frame() override;
    // Fires one shot, if the weapon has a row and the cool-down has run out.
    void Attack(bool enemy);
    // The reload button: spends what is left of the magazine, so the next frame reloads.
    void reload();
    bool CanAttack() const { return shootCooldown <= 0; }

protected:
    // Fields every weapon registers, in their order, between its template pairs and its clips.
    static void describe_state(engine::ClassBuilder<W>& c);
    static void describe_sticks(engine::ClassBuilder<W>& c);

private:
    W& self() { return static_cast<W&>(*this); }
    engine::AudioSource& audio() const;
    void tint(const engine::Color& hud, const engine::Color& side_image);

    engine::Ref<engine::Joystick> Joystick;   // fire stick: horizontal fires, vertical aims
    engine::Ref<engine::Joystick> Joystick1;  // facing stick
    float shootCooldown = 0;
};

// The templates of the USSR side, in their scene order.
#define WEAPONS_USSR_GUNS(X) \
    X(AK47) X(AK103) X(AKM) X(AKS74) X(AEK971) X(AN94) X(AK101) X(ASVAL) X(AK12) X(OTS02) \
    X(PP91) X(AEK919) X(PP1901) X(VSK96) X(OTS14) X(RPKM)

// The templates of the NATO side, in their scene order.
#define WEAPONS_NATO_GUNS(X) \
    X(FN_FAL) X(M16A1) X(M16A3) X(M16A4) X(M4A1) X(LR300) X(HK416) X(FN_SCAR) X(FAMASF1) \
    X(AUG) X(L85) X(F2000) X(G36) X(XM8) X(MP5) X(P90) X(UMP9) X(CX4) X(MCPX) X(DG552) X(SRR)

#define WEAPONS_TEMPLATE_PAIR(G)                  \
    engine::Ref<engine::Transform> buln_##G;      \
    engine::Ref<engine::GameObject> ST_##G;

// The USSR side's weapon, chosen by "SETTED_WP_GUN".
class WeaponScript : public PlayerWeapon<WeaponScript> {
public:
    WEAPONS_USSR_GUNS(WEAPONS_TEMPLATE_PAIR)
    engine::AudioClip ussr_1_shot;
    engine::AudioClip ussr_2_shot;
    engine::AudioClip ppshot;
    engine::AudioClip ussr_reload;

    static const WeaponSide<WeaponScript>& side();
    static void describe();
};

// The NATO side's weapon, chosen by "SETTED_NATO_GUN".
class NT_WeaponScript : public PlayerWeapon<NT_WeaponScript> {
public:
    WEAPONS_NATO_GUNS(WEAPONS_TEMPLATE_PAIR)
    engine::AudioClip nt_1_shot;
    engine::AudioClip nt_reload;
    engine::AudioClip ppshot;

    static const WeaponSide<NT_WeaponScript>& side();
    static void describe();
};

#undef WEAPONS_TEMPLATE_PAIR

// The HUD's ammunition counter: remaining shots "/" magazine size, fed by the weapon.
class AMMO : public engine::Behaviour {
public:
    engine::Ref<engine::Text> MONEYtext;
    int32_t B = 0;  // shots fired from the magazine
    int32_t A = 0;  // magazine size
    int32_t C = 0;  // remaining shots
    std::string AMMO2;
    std::string AMMO1;

    void on_frame() override;
    static void describe();
};

extern template class PlayerWeapon<WeaponScript>;
extern template class PlayerWeapon<NT_WeaponScript>;

}  // namespace weapons
