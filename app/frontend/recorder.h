// A record of what a player did in the window, kept as an input script (the headless
// runner's --input format) with the seed, the first scene and every frame's time, so that
// `game --headless --input FILE` plays the same session again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/input_script.h"

namespace frontend {

class Recorder {
public:
    void set_seed(uint64_t seed) { script_.seed = seed; }
    void set_scene(std::string scene) { script_.scene = std::move(scene); }

    // Each happens before frame `frame` runs (0 is the first frame).
    void stick(int64_t frame, const std::string& object_name, float h, float v);
    void key(int64_t frame, const std::string& key_name, bool held);
    void press(int64_t frame, const std::string& button_name);
    void release(int64_t frame, const std::string& button_name);
    // A frame that ran, with the time it was given.
    void frame_ran(float dt);
    int64_t frames() const { return static_cast<int64_t>(script_.frame_times.size()); }

    const engine::InputScript& script() const { return script_; }
    // False with the reason when the file cannot be written.
    bool write(const std::string& path, std::string* error = nullptr) const;

private:
    void add(engine::InputEvent e) { script_.events.push_back(std::move(e)); }
    void button(int64_t frame, engine::InputEvent::Kind kind, const std::string& name);
    engine::InputScript script_;
};

}  // namespace frontend
