// Loot and the level's economy: coin counters, the level tally, count labels, pickups, crates
// and the balance grant buttons.
#pragma once

namespace loot {

// Registers every class of this folder with the class registry (safe to call again).
void register_classes();

}  // namespace loot
