// Preference-store key names shared by several subsystems. Every key the game uses is one of
// these fixed names; where a number picks a key, a function here maps it to its fixed name.
#pragma once

namespace common::keys {

// Selection keys (integer): the chosen item of each slot.
inline constexpr const char* kSelectedUssrGun = "SETTED_WP_GUN";
inline constexpr const char* kSelectedNatoGun = "SETTED_NATO_GUN";
inline constexpr const char* kSelectedArmour = "SETTED_ARMOR";

// The gun scale of each side's soldier, written when a level starts (integer).
inline constexpr const char* kGunScaleUssr = "SCALE";
inline constexpr const char* kGunScaleNato = "SCALE_NT";

}  // namespace common::keys
