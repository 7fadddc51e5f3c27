// The picture catalogue: each picture's size in world units (100 pixels per unit), read from
// the files under content/pictures without decoding them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace engine {

class Pictures {
public:
    static Pictures& global();
    // Forgets every size read so far.
    void set_root(std::string dir);
    const std::string& root() const { return root_; }
    // Changes whenever the sizes read so far are forgotten, so a kept size can be checked.
    uint64_t generation() const { return generation_; }
    // Size at scale 1 in world units; false when the picture is unknown or unreadable.
    // A name may carry its extension; without one, "<name>.png" and then "<name>.svg" are tried.
    bool size_of(const std::string& name, Vec2& out);
    // The file a picture name stands for, "" when there is none (for the front end's loader).
    std::string path_of(const std::string& name) const;
    static constexpr float kPixelsPerUnit = 100.0f;

private:
    std::string root_;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, Vec2> cache_;  // a negative x marks a picture that failed
};

// Pixel sizes straight from a file's header: PNG from its IHDR chunk, SVG from the root
// element's width and height (or its viewBox). False when the file is neither or is damaged.
bool read_picture_pixels(const std::string& path, Vec2& pixels);

// Whether a content name stays inside its root folder: relative, without ".." parts.
bool is_safe_content_name(const std::string& name);

}  // namespace engine
