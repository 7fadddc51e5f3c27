/*
 * Prepares the process for the front-end tests and gives them throwaway folders and pictures. The
 * SDL drivers are chosen during static initialization, before a test can open a window or a sound
 * device. Pictures are written from 32-bit surfaces and read back as packed RGB, so tests compare
 * plain colours whatever the file's pixel format.
 */
#include "support.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace frontend_test {

namespace {

// Every test here runs without a display or a sound card.
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

}  // namespace

ScratchDir::ScratchDir() {
    static std::atomic<int> n{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("frontend-test-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which in a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ec);
}

Picture::Picture(const std::string& png_path) {
    SDL_Surface* loaded = IMG_Load(png_path.c_str());
    if (!loaded) return;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return;
    w_ = rgb->w;
    h_ = rgb->h;
    pixels_.resize(static_cast<size_t>(w_) * h_ * 3);
    // Copied row by row because a surface's pitch can include padding, while pixels_ has none.
    for (int y = 0; y < h_; ++y)
        std::memcpy(pixels_.data() + static_cast<size_t>(y) * w_ * 3, static_cast<char*>(rgb->pixels) + y * rgb->pitch,
                    static_cast<size_t>(w_) * 3);
    SDL_FreeSurface(rgb);
}

Rgb Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) throw std::out_of_range("pixel outside the picture");
    // Read as unsigned bytes, since a plain char may be signed and turn 200 into -56.
    const auto* p = reinterpret_cast<const uint8_t*>(pixels_.data()) + (static_cast<size_t>(y) * w_ + x) * 3;
    return {p[0], p[1], p[2]};
}

void write_two_tone_png(const std::string& path, int w, int h, Rgb left, Rgb right) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // An odd width gives the right side the extra column: 5 splits into 2 and 3.
    SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &l, SDL_MapRGBA(s->format, uint8_t(left.r), uint8_t(left.g), uint8_t(left.b), 255));
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, uint8_t(right.r), uint8_t(right.g), uint8_t(right.b), 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
}

std::string describe(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace frontend_test
