// The armoury: the shop entries, the balance displays, the loadout cards and the side switch.
#pragma once

namespace armoury {

// Registers every class of this folder with the class registry (safe to call again).
void register_classes();

}  // namespace armoury
