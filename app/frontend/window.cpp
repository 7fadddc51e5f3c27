/*
 * Runs the game in an SDL window: opens it, feeds the player's input to the world, and draws and
 * sounds each frame. run_window builds a GameWindow and calls step until it returns false. One
 * step measures the frame time, turns waiting SDL events into calls on the controls, advances the
 * world, then lets recorder, sound and painter follow in that order. The recorder is given the
 * very frame time the world was, and finish writes the recording once.
 */
#include "app/frontend/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "app/frontend/controls.h"
#include "app/frontend/notes.h"
#include "app/frontend/painter.h"
#include "app/frontend/recorder.h"
#include "app/frontend/sound.h"
#include "engine/core/world.h"

namespace frontend {

namespace {

// Inclusive: parse_geometry takes 16384 and refuses 16385. Screenshots apply a smaller limit of
// their own after it.
constexpr int kMaxSide = 16384;

// Scancodes name places on the keyboard, not letters, so the WASD and IJKL blocks keep their shape
// on other layouts.
std::optional<PlayKey> play_key(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_W: return PlayKey::MoveUp;
        case SDL_SCANCODE_A: return PlayKey::MoveLeft;
        case SDL_SCANCODE_S: return PlayKey::MoveDown;
        case SDL_SCANCODE_D: return PlayKey::MoveRight;
        case SDL_SCANCODE_I: return PlayKey::FaceUp;
        case SDL_SCANCODE_J: return PlayKey::FaceLeft;
        case SDL_SCANCODE_K: return PlayKey::FaceDown;
        case SDL_SCANCODE_L: return PlayKey::FaceRight;
        case SDL_SCANCODE_LEFT: return PlayKey::Left;
        case SDL_SCANCODE_RIGHT: return PlayKey::Right;
        case SDL_SCANCODE_UP: return PlayKey::Up;
        case SDL_SCANCODE_DOWN: return PlayKey::Down;
        case SDL_SCANCODE_SPACE: return PlayKey::Space;
        default: return std::nullopt;
    }
}

// Why no window could open, in the player's terms.
std::string no_display(const std::string& detail) {
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    std::string where;
    if (x && *x) where = "DISPLAY=" + std::string(x) + " names no X server that answers";
    if (wl && *wl) where += (where.empty() ? "" : ", and ") + std::string("WAYLAND_DISPLAY=") + wl + " no Wayland display";
    if (where.empty()) where = "there is no display, neither DISPLAY nor WAYLAND_DISPLAY is set";
    return where + " (" + detail + "); without one the game runs with --headless";
}

}  // namespace

// Splits at the first x and needs both sides to be whole numbers in range: 1280x720 gives 1280 and
// 720, while 1280x, 0x720 and 1280x720x2 fail. w may already be changed when h is refused.
bool parse_geometry(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](const char* b, const char* e, int& out) {
        auto r = std::from_chars(b, e, out);
        return r.ec == std::errc() && r.ptr == e && out >= 1 && out <= kMaxSide;
    };
    const char* s = text.data();
    return whole(s, s + x, w) && whole(s + x + 1, s + text.size(), h);
}

// Arguments that are not the window's are passed back in args in their order. On an error args is
// left as it was.
std::optional<WindowOptions> take_window_options(std::vector<std::string>& args, std::string& error) {
    WindowOptions o;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--geometry" || a == "--record") {
            if (i + 1 >= args.size()) {
                error = "missing value after " + a;
                return std::nullopt;
            }
            const std::string& v = args[++i];
            if (a == "--record") {
                o.record_path = v;
            } else if (!parse_geometry(v, o.width, o.height)) {
                error = "--geometry takes WIDTHxHEIGHT (each 1 to " + std::to_string(kMaxSide) + "), not \"" + v + "\"";
                return std::nullopt;
            }
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return o;
}

GameWindow::GameWindow(engine::World& world, WindowOptions options) : world_(world), options_(std::move(options)) {
    // Fingers are fingers: no mouse events made up from them, and the other way round.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The hint is read as each texture is created, so it has to be set before the painter makes
    // any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    {
        QuietLibraries quiet;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            throw std::runtime_error("cannot open a window: " + no_display(SDL_GetError()));
    }
    sdl_ = true;
    // With no display that answers, SDL falls back on drivers that show nothing: a game no one
    // can see. Only a driver asked for by name (tests ask for "dummy") may be one of those.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((!asked || !*asked) && (driver == "offscreen" || driver == "dummy")) {
        // A constructor that throws gets no destructor call, so SDL is shut down here.
        SDL_Quit();
        sdl_ = false;
        throw std::runtime_error("cannot open a window: " + no_display("only the \"" + driver + "\" video driver started"));
    }
    ttf_ = TTF_Init() == 0;
    if (!ttf_) note(std::string("no fonts: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Frontline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 180);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());

    painter_ = std::make_unique<Painter>(renderer_);
    motion_ = std::make_unique<MotionHistory>();
    sound_ = std::make_unique<SoundPlayer>(options_.mute);
    controls_ = std::make_unique<Controls>(world_);
    if (!options_.record_path.empty()) {
        recorder_ = std::make_unique<Recorder>();
        recorder_->set_seed(options_.seed);
        if (!options_.scene.empty()) recorder_->set_scene(options_.scene);
        // The controls are given a plain pointer to the recorder, so the destructor drops them
        // while recorder_ still lives.
        controls_->set_recorder(recorder_.get());
    }
    // As a system of the world, the history gets begin_frame at each game frame and can keep the
    // positions before they change.
    world_.add_system(motion_.get());
}

// Takes things down in reverse: the recording is written first, the world lets go of the history
// before it is freed, the painter goes before its renderer, the renderer before the window, and
// SDL last.
GameWindow::~GameWindow() {
    finish();
    if (motion_) world_.remove_system(motion_.get());
    controls_.reset();
    sound_.reset();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    if (ttf_) TTF_Quit();
    if (sdl_) SDL_Quit();
}

bool GameWindow::finish() {
    if (finished_ || !recorder_) return true;
    // Set before the write, so that a failed one is reported once and not tried again by the
    // destructor.
    finished_ = true;
    std::string error;
    if (!recorder_->write(options_.record_path, &error)) {
        note(error);
        return false;
    }
    std::string replay = options_.replay.empty() ? "game --headless --input " + options_.record_path : options_.replay;
    std::printf("recorded %lld frames to %s; to replay it as it was played: %s\n",
                static_cast<long long>(recorder_->frames()), options_.record_path.c_str(), replay.c_str());
    return true;
}

// Scales window points to output pixels, then to canvas units: in a window 1280 wide with an
// output of 2560, x = 100 becomes pixel 200. A window of zero size scales by 1 rather than
// dividing by zero.
engine::Vec2 GameWindow::to_canvas(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // On a high-density screen the output has more pixels than the window has points.
    float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    return painter_->canvas().to_canvas({x * sx, y * sy});
}

void GameWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) controls_->release_all();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_ESCAPE) {
                quit_ = true;
            } else if (down && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (auto k = play_key(e.key.keysym.scancode); k && !e.key.repeat) {
                // Key repeats are dropped, so a held key gives one down and one up.
                controls_->key(*k, down);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            // A second guard after the hints: a finger also seen as a mouse would press twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                controls_->pointer_down(kMousePointer, to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                controls_->pointer_move(kMousePointer, to_canvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) controls_->pointer_up(kMousePointer);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers come in parts of the window; the pointer ids of the mouse are negative.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // Half way across a window 1280 wide comes as 0.5 and becomes 640 points before
            // to_canvas scales it.
            engine::Vec2 p = to_canvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            // Clearing the top bit keeps a finger's id from being negative and so from matching
            // the mouse's.
            PointerId id = static_cast<PointerId>(e.tfinger.fingerId & INT64_MAX);
            if (e.type == SDL_FINGERDOWN) controls_->pointer_down(id, p);
            else if (e.type == SDL_FINGERMOTION) controls_->pointer_move(id, p);
            else controls_->pointer_up(id);
            break;
        }
        default: break;
    }
}

// The first frame, and every frame without pacing, gets the nominal time, 0.02 s at a target of
// 50. Later paced frames get the real time since the last call, held to kMaxFrameTime so that a
// long stall does not become one huge step.
float GameWindow::next_frame_time() {
    uint64_t now = SDL_GetPerformanceCounter();
    int fps = world_.target_frame_rate() > 0 ? world_.target_frame_rate() : kDefaultFrameRate;
    float dt = 1.0f / static_cast<float>(fps);
    if (last_tick_ != 0 && options_.pace) {
        double seconds = static_cast<double>(now - last_tick_) / static_cast<double>(SDL_GetPerformanceFrequency());
        dt = seconds < kMaxFrameTime ? static_cast<float>(seconds) : kMaxFrameTime;
    }
    last_tick_ = now;
    return dt;
}

bool GameWindow::step() {
    if (quit_ || world_.quit_requested()) return false;
    const float dt = next_frame_time();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // A quit among the events ends the run before the frame, which is then neither advanced nor
    // recorded.
    if (quit_) return false;

    controls_->before_frame();
    world_.advance(dt);
    // The recorder gets the same dt as the world, and only after the frame has run, so its count
    // is the number of frames finished.
    if (recorder_) recorder_->frame_ran(dt);
    controls_->after_frame();
    sound_->update(world_);
    painter_->draw(world_, motion_.get());
    SDL_RenderPresent(renderer_);

    if (options_.pace) {
        int fps = world_.target_frame_rate() > 0 ? world_.target_frame_rate() : kDefaultFrameRate;
        double period = 1.0 / fps;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - last_tick_) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        // The rest of the period is slept away in whole milliseconds, rounded down: at 60 frames a
        // second with 5 ms spent, 11 of the 11.67 ms left. A frame that overran gets no sleep.
        if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    }
    return !quit_ && !world_.quit_requested();
}

int run_window(engine::World& world, const WindowOptions& options) {
    try {
        GameWindow window(world, options);
        while (window.step()) {
        }
        // finish is called here for its result; when step throws instead, the destructor writes
        // the recording on the way to the catch.
        return window.finish() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game: %s\n", e.what());
        return 1;
    }
}

}  // namespace frontend
