// Shared pieces of the front-end tests: dummy SDL drivers, scratch folders, reading pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/math.h"

namespace frontend_test {

// A fresh folder under the system's temporary directory, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

// A PNG read back into memory.
class Picture {
public:
    explicit Picture(const std::string& png_path);
    bool ok() const { return w_ > 0; }
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const;

private:
    int w_ = 0, h_ = 0;
    std::string pixels_;  // RGB, 3 bytes each
};

// Writes a w x h PNG whose left half is `left` and right half is `right`.
void write_two_tone_png(const std::string& path, int w, int h, Rgb left, Rgb right);

std::string describe(Rgb c);

}  // namespace frontend_test
