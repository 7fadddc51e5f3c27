// The battle core: the soldier, the camera and scenery, the shots, and the enemies.
#pragma once

namespace battle {

// Registers every class of the battle core under its scene name (safe to call again).
void register_classes();

}  // namespace battle
