// The battle core: the soldier and the older controllers, the camera and scenery, the shots,
// the enemies, the player's health and armour, and the level timers.
#pragma once

namespace battle {

// Registers every class of the battle core under its scene name (safe to call again).
void register_classes();

}  // namespace battle
