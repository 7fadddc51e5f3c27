// The player weapons: each side's main weapon, the ammunition counter and the gun display.
#pragma once

namespace weapons {

// Registers every class of this folder with the class registry (safe to call again).
void register_classes();

}  // namespace weapons
