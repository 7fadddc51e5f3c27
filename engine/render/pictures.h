// The picture catalogue: each picture's size in world units (100 pixels per unit), read from
// the files under content/pictures without decoding them.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace engine {

class Pictures {
public:
    static Pictures& global();
    void set_root(std::string dir);
    const std::string& root() const { return root_; }
    // Size at scale 1 in world units; false when the picture is unknown or unreadable.
    bool size_of(const std::string& name, Vec2& out);
    static constexpr float kPixelsPerUnit = 100.0f;

private:
    std::string root_;
    std::unordered_map<std::string, Vec2> cache_;
};

}  // namespace engine
