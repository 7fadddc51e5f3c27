// The game executable. For now: the headless runner of the engine core.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/world.h"

int main(int argc, char** argv) {
    int frames = 60;
    float dt = engine::World::kFixedStep;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--dt" && i + 1 < argc) dt = static_cast<float>(std::atof(argv[++i]));
    }
    engine::World world;
    world.log().set_echo([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    world.start_scene();
    for (int f = 0; f < frames && !world.quit_requested(); ++f) world.frame(dt);
    std::printf("ran %d frames\n", frames);
    return 0;
}
