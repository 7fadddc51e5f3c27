/*
 * Registration is a fixed list of static describe() calls: both main weapons, the ammunition
 * counter, then four GUN_INI classes.
 */
#include "weapons/weapons.h"

#include "weapons/gun_display.h"
#include "weapons/player_weapon.h"

namespace weapons {

void register_classes() {
    WeaponScript::describe();
    NT_WeaponScript::describe();
    AMMO::describe();
    WP_GUN_INI::describe();
    WP_GUN_INI_B1::describe();
    NATO_GUN_INI::describe();
    NATO_GUN_INI_B::describe();
}

}  // namespace weapons
