// The scene manager: the build list, loading a scene by index or by name in place of the
// running one (applied at the end of the frame), the active scene and its name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class SceneManager {
public:
    // Loads in place of every loaded scene at the end of this frame; a bad index or name is
    // logged and ignored.
    void load(int build_index);
    void load(const std::string& name);
    std::string active_scene_name() const;
    int active_scene_index() const;
    int scene_count() const;
};

SceneManager& scenes(World& world);

}  // namespace engine
