/*
 * Finds a picture's size in world units by reading only the start of its file. A lookup in size_of
 * goes to the cache first; on a miss, path_of turns the name into a file under the root, and the
 * file's head is tried as PNG, then as SVG. The cache holds pixel sizes, and failures too, so a
 * file that appears or changes later goes unnoticed until set_root clears the cache and raises the
 * generation.
 */
#include "engine/render/pictures.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

// A file shorter than max_bytes ends the read early, so the string is cut to gcount. A file that
// can't be opened gives an empty string, which both parsers reject.
std::string read_head(const std::string& path, size_t max_bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string data(max_bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(max_bytes));
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

// The caller must make sure that four bytes exist from `at`. Going through uint8_t stops a signed
// char of 0x80 or more from spreading its sign into the higher bits.
uint32_t be32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

bool png_pixels(const std::string& d, Vec2& out) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes cover the signature (8), chunk length (4), "IHDR" (4), width (4) and height (4),
    // which keeps the reads at 16 and 20 in range.
    if (d.size() < 24 || d.compare(0, 8, kSignature, 8) != 0 || d.compare(12, 4, "IHDR") != 0) return false;
    uint32_t w = be32(d, 16), h = be32(d, 20);
    // The format allows at most 2^31 - 1 in each direction; zero is not a picture.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Takes one number off the front of `s`, so repeated calls walk a list such as "0 0 200,100". On
// failure `s` is left as it was.
std::optional<double> parse_number(std::string_view& s) {
    size_t i = 0;
    while (i < s.size() && (std::isspace(uint8_t(s[i])) || s[i] == ',')) ++i;
    // strtod needs a terminated string, and the view ends in the middle of the file's text.
    std::string tmp(s.substr(i));
    const char* begin = tmp.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    s.remove_prefix(i + static_cast<size_t>(end - begin));
    return v;
}

// An SVG length in pixels; nullopt for relative units (%, em, ex) and anything unreadable.
std::optional<double> svg_length(std::string_view s) {
    // What parse_number leaves in `s` is the unit: "10mm" leaves "mm" and gives 10 * 96 / 25.4,
    // about 37.8 pixels.
    auto v = parse_number(s);
    if (!v) return std::nullopt;
    while (!s.empty() && std::isspace(uint8_t(s.back()))) s.remove_suffix(1);
    while (!s.empty() && std::isspace(uint8_t(s.front()))) s.remove_prefix(1);
    double k;
    if (s.empty() || s == "px") k = 1;
    else if (s == "pt") k = 96.0 / 72.0;
    else if (s == "pc") k = 16;
    else if (s == "in") k = 96;
    else if (s == "cm") k = 96 / 2.54;
    else if (s == "mm") k = 96 / 25.4;
    else return std::nullopt;
    if (*v <= 0) return std::nullopt;
    return *v * k;
}

bool svg_pixels(const std::string& d, Vec2& out) {
    // The root element: the first "<svg" followed by a blank or the tag's end.
    size_t at = 0;
    for (;;) {
        at = d.find("<svg", at);
        if (at == std::string::npos || at + 4 >= d.size()) return false;
        char c = d[at + 4];
        if (std::isspace(uint8_t(c)) || c == '>' || c == '/') break;
        at += 4;
    }
    std::optional<double> width, height;
    std::array<double, 4> box{};
    bool has_box = false;
    size_t i = at + 4;
    // Quoted values are jumped over whole, so a '>' inside one does not end the tag.
    while (i < d.size() && d[i] != '>') {
        if (std::isspace(uint8_t(d[i])) || d[i] == '/') { ++i; continue; }
        size_t name_start = i;
        while (i < d.size() && d[i] != '=' && d[i] != '>' && !std::isspace(uint8_t(d[i]))) ++i;
        std::string name = d.substr(name_start, i - name_start);
        while (i < d.size() && std::isspace(uint8_t(d[i]))) ++i;
        if (i >= d.size() || d[i] != '=') continue;  // an attribute without a value
        ++i;
        while (i < d.size() && std::isspace(uint8_t(d[i]))) ++i;
        if (i >= d.size() || (d[i] != '"' && d[i] != '\'')) return false;
        char quote = d[i++];
        size_t close = d.find(quote, i);
        if (close == std::string::npos) return false;
        std::string_view value(d.data() + i, close - i);
        i = close + 1;
        if (name == "width") width = svg_length(value);
        else if (name == "height") height = svg_length(value);
        else if (name == "viewBox") {
            has_box = true;
            for (double& b : box) {
                auto n = parse_number(value);
                if (!n) { has_box = false; break; }
                b = *n;
            }
            // Only the last two numbers, the box's width and height, matter here; they are
            // divisors below, so zero must not pass.
            if (box[2] <= 0 || box[3] <= 0) has_box = false;
        }
    }
    if (i >= d.size()) return false;  // the tag never closed
    double w, h;
    // A missing side follows the viewBox's proportions: width 50 with a box of 200 by 100 gives
    // height 25.
    if (width && height) { w = *width; h = *height; }
    else if (has_box && width) { w = *width; h = *width * box[3] / box[2]; }
    else if (has_box && height) { h = *height; w = *height * box[2] / box[3]; }
    else if (has_box) { w = box[2]; h = box[3]; }
    else return false;
    // Written as a negation so that NaN fails as well.
    if (!(w > 0 && h > 0 && w < 1e9 && h < 1e9)) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool has_extension(const std::string& name) { return fs::path(name).has_extension(); }

}  // namespace

bool is_safe_content_name(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path p(name);
    // Joining a rooted name to the root folder could replace the folder, so these are refused even
    // when the path isn't absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool read_picture_pixels(const std::string& path, Vec2& pixels) {
    // Enough for any SVG prologue a drawing tool writes before its root element.
    std::string head = read_head(path, 64 * 1024);
    return png_pixels(head, pixels) || svg_pixels(head, pixels);
}

Pictures& Pictures::global() {
    static Pictures p;
    return p;
}

void Pictures::set_root(std::string dir) {
    root_ = std::move(dir);
    cache_.clear();
    ++generation_;
}

std::string Pictures::path_of(const std::string& name) const {
    if (!is_safe_content_name(name)) return {};
    fs::path base = fs::path(root_) / name;
    std::error_code ec;
    // A dotted name that matches no file still goes on to the loop, where the extension is
    // appended, not swapped: "hero.v2" becomes "hero.v2.png".
    if (has_extension(name) && fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : {".png", ".svg"}) {
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

bool Pictures::size_of(const std::string& name, Vec2& out) {
    auto it = cache_.find(name);
    if (it == cache_.end()) {
        Vec2 px{-1, -1};
        std::string path = path_of(name);
        if (path.empty() || !read_picture_pixels(path, px)) px = {-1, -1};
        it = cache_.emplace(name, px).first;
    }
    if (it->second.x < 0) return false;
    out = {it->second.x / kPixelsPerUnit, it->second.y / kPixelsPerUnit};
    return true;
}

}  // namespace engine
