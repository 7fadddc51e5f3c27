// Engine: one running game — the world with every engine system and service wired in the
// order the main loop needs (input, physics, visibility, audio, store commit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/world.h"

namespace engine {

class PhysicsSystem;
class InputSystem;
class VisibilitySystem;
class PreferenceStore;
class SceneManager;
class AdsService;

class Engine {
public:
    struct Options {
        std::string content_dir;  // holds build.json, scenes/, pictures/, sounds/
        std::string prefs_path;   // "" keeps the store in memory
        uint64_t seed = 0;
    };
    explicit Engine(Options options);
    ~Engine();

    World& world();
    PhysicsSystem& physics();
    InputSystem& input();
    VisibilitySystem& visibility();
    PreferenceStore& store();
    SceneManager& scenes();
    AdsService& ads();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Registers every engine component class with the class registry (safe to call again).
void register_engine_classes();

}  // namespace engine
