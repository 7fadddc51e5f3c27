// The campaigns and progression subsystem: registration of its behaviours with the engine.
#pragma once

namespace campaign {

// Registers every behaviour of this folder under its scene name (safe to call again).
void register_classes();

}  // namespace campaign
