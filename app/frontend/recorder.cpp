/*
 * Builds an input script in memory from the player's input and the frame times, and writes it out
 * as JSON on request. The stick, key and button calls append an event stamped with the frame it
 * comes before; frame_ran adds that frame's time afterwards. Nothing reaches the disk until write
 * is called.
 */
#include "app/frontend/recorder.h"

#include "engine/scene/files.h"

namespace frontend {

using engine::InputEvent;

void Recorder::stick(int64_t frame, const std::string& name, float h, float v) {
    InputEvent e;
    e.frame = frame;
    e.kind = InputEvent::Kind::Stick;
    e.name = name;
    e.h = h;
    e.v = v;
    add(std::move(e));
}

void Recorder::key(int64_t frame, const std::string& name, bool held) {
    InputEvent e;
    e.frame = frame;
    e.kind = InputEvent::Kind::Key;
    e.name = name;
    e.held = held;
    add(std::move(e));
}

void Recorder::button(int64_t frame, InputEvent::Kind kind, const std::string& name) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.name = name;
    add(std::move(e));
}

void Recorder::press(int64_t frame, const std::string& name) { button(frame, InputEvent::Kind::Press, name); }
void Recorder::release(int64_t frame, const std::string& name) { button(frame, InputEvent::Kind::Release, name); }

void Recorder::frame_ran(float dt) {
    script_.frame_times.push_back(dt);
    // frames() counts the times, so the time goes in before the count is copied.
    script_.frames = frames();
}

bool Recorder::write(const std::string& path, std::string* error) const {
    std::string why;
    if (engine::write_file(path, script_.to_json(), why)) return true;
    if (error) *error = "cannot write the recording: " + why;
    return false;
}

}  // namespace frontend
