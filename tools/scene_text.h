// The text the scene generators write: one object per line, so that a change to a generated
// scene reads as a change to the objects it touches.
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/json.h"

namespace tools {

inline std::string scene_text(const std::vector<engine::Value>& objects) {
    std::string out = "{\n  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        out += "    " + engine::to_json(objects[i], -1) + (i + 1 < objects.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

}  // namespace tools
