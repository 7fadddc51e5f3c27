// The armoury: shop entries, balance displays, unlock-tree colours, loadout cards and the
// side switch. Everything here meets the rest of the game through the preference store.
#pragma once

namespace armoury {

// Registers every armoury class with the engine's class registry (safe to call again).
void register_classes();

}  // namespace armoury
