// A record of what a player did in the window, written in the headless runner's input-script
// format with the seed, the first scene and every frame's time, so that
// `game --headless --input FILE` plays the same session again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

class Recorder {
public:
    void set_seed(uint64_t seed) { seed_ = seed; }
    void set_scene(std::string scene) { scene_ = std::move(scene); }

    // Each happens before frame `frame` runs (0 is the first frame).
    void stick(int64_t frame, const std::string& object_name, float h, float v);
    void key(int64_t frame, const std::string& key_name, bool held);
    void press(int64_t frame, const std::string& button_name);
    // A frame that ran, with the time it was given.
    void frame_ran(float dt) { frame_times_.push_back(dt); }
    int64_t frames() const { return static_cast<int64_t>(frame_times_.size()); }

    std::string to_json() const;
    // False with the reason when the file cannot be written.
    bool write(const std::string& path, std::string* error = nullptr) const;

private:
    struct Event {
        int64_t frame;
        std::string line;  // the event's JSON text
    };
    std::optional<uint64_t> seed_;
    std::optional<std::string> scene_;
    std::vector<float> frame_times_;
    std::vector<Event> events_;
};

// A JSON string literal.
std::string json_quote(const std::string& s);
// The shortest text that reads back as exactly this float.
std::string json_float(float f);

}  // namespace frontend
