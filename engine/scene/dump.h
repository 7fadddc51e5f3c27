// The state of a world as a Value tree (written as JSON by the headless runner's --dump):
// every live object with its components' registered fields, the active scene, the log.
#pragma once

#include "engine/core/value.h"
#include "engine/core/world.h"

namespace engine {

class SceneManager;

// {"scene": name, "scene_index": i, "frame": n, "time": game seconds, "scenes": [...], "objects": [...], "log": [lines]}.
// "scenes": every scene started, in order ({"name", "index", "frame", "display_frame"}: the
// game and display frames run before it started). Each object:
// name, tag, active (its own flag), active_in_scene, parent (name or null), position (world),
// scale (local), rotation (world z, degrees), components: [{type, enabled, fields: {...}}].
Value dump_world(const World& world, const SceneManager* scenes);

}  // namespace engine
