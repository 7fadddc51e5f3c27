// What the scene generators share: the names of the scenes they write and point at, and how a
// scene's text is laid out and written.
#pragma once

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/json.h"

namespace tools {

inline std::string map_scene(int campaign) { return "map-" + std::to_string(campaign); }
// "level-C-NN": campaign C's level on map tile NN.
inline std::string level_scene(int campaign, int tile) {
    return "level-" + std::to_string(campaign) + "-" + (tile < 10 ? "0" : "") + std::to_string(tile);
}

// One object per line, so that a change to a generated scene reads as a change to the objects
// it touches.
inline std::string scene_text(const std::vector<engine::Value>& objects) {
    std::string out = "{\n  \"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        out += "    " + engine::to_json(objects[i], -1) + (i + 1 < objects.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A generator's command line: `NAME CONTENTDIR`. Runs write(CONTENTDIR) and turns what it
// throws into a message and exit status 1 (2 for a wrong command line).
template <class Write>
int generator_main(const char* name, int argc, char** argv, Write&& write) {
    if (argc != 2) {
        std::cerr << "usage: " << name << " CONTENTDIR\n";
        return 2;
    }
    try {
        write(std::filesystem::path(argv[1]));
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace tools
