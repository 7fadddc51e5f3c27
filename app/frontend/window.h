// The game in a desktop window: the main loop at the game's frame rate with the real frame
// time, the world and its UI drawn letterboxed, mouse, touch and keyboard, and sound.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace frontend {

class Controls;
class MotionHistory;
class Painter;
class Recorder;
class SoundPlayer;

struct WindowOptions {
    int width = 1280, height = 720;  // the window's first size; it can be resized
    bool fullscreen = false;
    bool mute = false;
    std::string record_path;  // where --record writes the session ("" for none)
    // What the recording names as the session's start.
    uint64_t seed = 0;
    std::string scene;
    // The command the player is given to replay the recording (see replay_command).
    std::string replay;
    // Tests run as fast as they can, without waiting for the next frame's time: each turn
    // then counts as one period of the drawing rate, whatever the clock says.
    bool pace = true;
};

// A display frame that took longer than this (a window dragged, a debugger stop) counts as
// this long, so the game does not leap ahead.
constexpr float kMaxFrameTime = engine::World::kMaxFrameTime;
// The drawing rate when the game asks for no particular frame rate.
constexpr int kDefaultFrameRate = 60;

class GameWindow {
public:
    // Opens the window over a running scene. Throws std::runtime_error when SDL cannot.
    GameWindow(engine::World& world, WindowOptions options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // One turn of the main loop (a display frame): the player's events, the game frames the
    // real time since the last turn calls for, drawing, sound, then the wait for the next
    // display frame. False once the game or the player has quit.
    bool step();
    // Writes the recording if one was asked for; false (with a note) when it cannot.
    bool finish();

    Controls& controls() { return *controls_; }
    const Recorder* recorder() const { return recorder_.get(); }
    SoundPlayer& sound() { return *sound_; }
    SDL_Window* sdl_window() const { return window_; }
    // A point of the window (SDL's window coordinates) on the UI canvas.
    engine::Vec2 to_canvas(float window_x, float window_y) const;

private:
    void handle(const SDL_Event& e);
    float next_frame_time();

    engine::World& world_;
    WindowOptions options_;
    bool sdl_ = false, ttf_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<MotionHistory> motion_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<Controls> controls_;
    std::unique_ptr<Recorder> recorder_;
    uint64_t last_tick_ = 0;
    bool quit_ = false;
    bool finished_ = false;
};

// Runs the scene in a window until the game or the player quits. Returns the exit status.
int run_window(engine::World& world, const WindowOptions& options);

// The window's command-line options (the session's own, such as --scene, are the caller's):
// --fullscreen, --geometry WIDTHxHEIGHT, --mute, --record FILE. Each one found is taken out of
// `args`. Nullopt with the reason in `error` for a bad value.
std::optional<WindowOptions> take_window_options(std::vector<std::string>& args, std::string& error);
// "WIDTHxHEIGHT" with each side from 1 to 16384.
bool parse_geometry(const std::string& text, int& w, int& h);

}  // namespace frontend
