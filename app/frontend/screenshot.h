// Pictures of a world without a display: SDL's software renderer draws into memory and the
// result is written as PNG.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace frontend {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

// Draws the world as the window would at w x h pixels and writes it to a PNG file. False with
// the reason in `error` when the size is unusable or the file cannot be written.
bool save_screenshot(engine::World& world, const std::string& png_path, int w = kDefaultWidth, int h = kDefaultHeight,
                     std::string* error = nullptr);

}  // namespace frontend
