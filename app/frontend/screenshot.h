// Pictures of a world without a display: SDL's software renderer draws into memory and the
// result is written as PNG.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// A headless run's pictures: --screenshot FILE (the last frame) and --pictures DIR (the input
// script's pictures, DIR/NAME.png), both sized by --geometry WIDTHxHEIGHT.
struct ScreenshotOptions {
    std::string path;          // "" without --screenshot
    std::string pictures_dir;  // "" without --pictures
    int width = kDefaultWidth, height = kDefaultHeight;
};
// Takes those three options out of `args`; nullopt in `out` when there is neither --screenshot
// nor --pictures. False with the reason for a bad value, or --geometry with neither.
bool take_screenshot_options(std::vector<std::string>& args, std::optional<ScreenshotOptions>& out, std::string& error);

}  // namespace frontend
