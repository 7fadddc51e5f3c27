// Engine: one running game — the world with every engine system and service wired in the
// order the main loop needs (input, physics, visibility, store commit).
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
        std::string content_dir;  // holds build.json, scenes/, pictures/, sounds/ ("" : no scenes)
        std::string prefs_path;   // "" keeps the store in memory
        uint64_t seed = 0;
    };
    // Throws std::runtime_error (with a message naming the file) when the build list cannot be
    // read or the store cannot be opened.
    explicit Engine(Options options);
    // Takes the scene down while the systems are still there, then commits the store.
    ~Engine();

    World& world();
    PhysicsSystem& physics();
    InputSystem& input();
    VisibilitySystem& visibility();
    PreferenceStore& store();
    SceneManager& scenes();
    AdsService& ads();
    // What opening the store had to say (a damaged file kept aside, rows that cannot be read),
    // one line each, or "". Each line is in the debug log too.
    const std::string& store_notice() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Registers every engine component class with the class registry (safe to call again).
void register_engine_classes();

}  // namespace engine
