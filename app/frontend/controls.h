// What the player's hands do, turned into the engine's input: fingers and the mouse drag the
// on-screen sticks and press the UI buttons; the keyboard pushes the sticks and holds the
// arrow keys. Everything passed on is also handed to the recorder, with the frame it is for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class World;
class GameObject;
class Button;
class Joystick;
}  // namespace engine

namespace frontend {

class Recorder;

// The mouse is one pointer; each finger on the screen is another.
using PointerId = int64_t;
constexpr PointerId kMousePointer = -1;

// Physical keys the game listens to (by position, so WASD is WASD on any layout).
enum class PlayKey {
    MoveUp, MoveLeft, MoveDown, MoveRight,      // W A S D: the move stick
    FaceUp, FaceLeft, FaceDown, FaceRight,      // I J K L: the facing stick
    Left, Right, Up, Down, Space,               // the engine's keys
};

class Controls {
public:
    explicit Controls(engine::World& world) : world_(world) {}
    void set_recorder(Recorder* r) { recorder_ = r; }

    // Pointers in UI canvas units (1280 x 720, origin at the centre, y up).
    void pointer_down(PointerId id, engine::Vec2 canvas);
    void pointer_move(PointerId id, engine::Vec2 canvas);
    void pointer_up(PointerId id);
    void key(PlayKey k, bool down);
    // The window lost the player's attention: every pointer and key lets go.
    void release_all();

    // Before each frame: the sticks take the values of the pointers and keys on them.
    void before_frame();
    // After each frame ran.
    void after_frame() { ++frame_; }
    int64_t frame() const { return frame_; }

    // The push of a key on a stick, in each direction, as a part of the stick's range.
    static constexpr float kKeyPush = 1.0f;

private:
    struct Capture {
        PointerId id;
        engine::Ref<engine::GameObject> object;  // the stick's or the button's object
        engine::Ref<engine::Button> button;      // missing for a stick
        engine::Vec2 at;
        bool click = false;  // the button acts if the pointer lets go over it
    };
    Capture* find(PointerId id);
    // A pointer lets go; `cancel` lets go without clicking (the window lost the player).
    void let_go(PointerId id, bool cancel);
    // The pointer of a button capture is over that button (not covered, not beside it).
    bool over(const Capture& c) const;
    void send_key(const std::string& name, int engine_key, bool held);

    engine::World& world_;
    Recorder* recorder_ = nullptr;
    int64_t frame_ = 0;
    std::vector<Capture> captures_;       // in the order the pointers came down
    std::map<PlayKey, bool> held_;
    std::map<std::string, engine::Vec2> sent_;  // the last value given to each stick name
};

}  // namespace frontend
