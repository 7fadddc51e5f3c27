// The window's hands: the mouse and fingers drag the sticks and press the buttons, the
// keyboard pushes the sticks and holds the arrow keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/frontend/controls.h"
#include "app/frontend/recorder.h"
#include "app/frontend/window.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "support.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// The target the test buttons act on. Presses and releases are counted apart, so a test can tell
// which of a button's two binding lists ran.
struct Clicks : engine::Behaviour {
    int count = 0;
    int released = 0;
    void click() { ++count; }
    void let_go() { ++released; }
};

// Drives a real GameWindow through SDL's event queue. A test adds its controls, calls open(), then
// queues input with mouse(), finger() or key(); nothing reacts until step() lets the window handle
// the queue.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Buttons name their operations by text, so the class and both methods are registered
        // under the names the bindings use.
        engine::Registry::global().add<Clicks>("Clicks").operation("click", &Clicks::click).operation("let_go", &Clicks::let_go);
        world.provide(&input);
        world.add_system(&input);
        canvas = &world.create_object("Canvas");
        // The canvas has the window's default size, which is what lets px() and py() convert with
        // an offset alone.
        canvas->add_component<engine::UIRect>().size = {1280, 720};
        GameObject& target = world.create_object("Target");
        clicks = &target.add_component<Clicks>();
    }

    // A stick of 200 units across at a canvas point.
    engine::Joystick& add_stick(const std::string& name, Vec2 at) {
        GameObject& o = world.create_object(name, canvas);
        o.transform().set_local_position({at.x, at.y, 0});
        o.add_component<engine::UIRect>().size = {200, 200};
        return o.add_component<engine::Joystick>();
    }

    engine::Button& add_button(const std::string& name, Vec2 at) {
        GameObject& o = world.create_object(name, canvas);
        o.transform().set_local_position({at.x, at.y, 0});
        o.add_component<engine::UIRect>().size = {200, 80};
        o.add_component<engine::Image>();
        auto& b = o.add_component<engine::Button>();
        // The binding points at the separate Target object, not at the button, so the count
        // outlives a button that a test destroys.
        b.bindings.push_back({clicks->game_object().ref(), "Clicks", "click", std::nullopt});
        return b;
    }

    // Called after the first controls are added, since it starts the scene; mouse(), finger(),
    // key() and step() all need the window it makes.
    void open(const std::string& record_path = "") {
        world.start_scene();
        frontend::WindowOptions o;
        o.mute = true;
        o.pace = false;
        o.record_path = record_path;
        window = std::make_unique<frontend::GameWindow>(world, o);
    }

    // The window is 1280 x 720, so canvas units are pixels from its centre, y up.
    static int px(float canvas_x) { return static_cast<int>(std::lround(640 + canvas_x)); }
    // SDL's y grows downwards, hence the subtraction: canvas point (-480, -220) is pixel (160,
    // 580).
    static int py(float canvas_y) { return static_cast<int>(std::lround(360 - canvas_y)); }

    void mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events each have to fill their own member.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window->sdl_window());
            e.motion.x = px(at.x);
            e.motion.y = py(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(window->sdl_window());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = px(at.x);
            e.button.y = py(at.y);
        }
        SDL_PushEvent(&e);
    }

    void finger(Uint32 type, SDL_FingerID id, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, not pixels: canvas x -480 is pixel
        // 160, sent as 0.125.
        e.tfinger.x = static_cast<float>(px(at.x)) / 1280.0f;
        e.tfinger.y = static_cast<float>(py(at.y)) / 720.0f;
        e.tfinger.windowID = SDL_GetWindowID(window->sdl_window());
        SDL_PushEvent(&e);
    }

    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.windowID = SDL_GetWindowID(window->sdl_window());
        SDL_PushEvent(&e);
    }

    // A failed ASSERT leaves only this helper, so the test that called it carries on after
    // reporting the failure.
    void step() { ASSERT_TRUE(window->step()); }

    engine::InputSystem input;
    engine::World world;
    GameObject* canvas = nullptr;
    Clicks* clicks = nullptr;
    // Declared last so that it is destroyed first, while the world it was built on still exists.
    std::unique_ptr<frontend::GameWindow> window;
};

// A macro and not a function, so a failure is reported at the line of the test that used it. The
// do/while makes the two checks one statement.
#define EXPECT_STICK(j, h, v)                    \
    do {                                         \
        EXPECT_NEAR((j).horizontal(), (h), 1e-4); \
        EXPECT_NEAR((j).vertical(), (v), 1e-4);   \
    } while (0)

TEST_F(WindowTest, MouseDragPushesTheStickAndLettingGoBringsItToExactlyZero) {
    engine::Joystick& stick = add_stick("MoveStick", {-480, -220});
    open();
    const Vec2 c{-480, -220};

    // Coming down on the centre takes the stick without pushing it.
    mouse(SDL_MOUSEBUTTONDOWN, c);
    step();
    EXPECT_STICK(stick, 0, 0);

    mouse(SDL_MOUSEMOTION, c + Vec2{50, 0});  // half way to the rim: half of 5
    step();
    EXPECT_STICK(stick, 2.5f, 0);

    // The push is measured from the stick's centre and not from the last pointer position: 80 of
    // the 100 units to the rim gives 0.8 * 5 = 4, and the earlier 50 to the right is gone.
    mouse(SDL_MOUSEMOTION, c + Vec2{0, -80});
    step();
    EXPECT_STICK(stick, 0, -4);

    // Past the rim: full push in the drag's direction.
    mouse(SDL_MOUSEMOTION, c + Vec2{300, 300});
    step();
    // The limit is on the length of the push, not on each axis: (300, 300) keeps its direction and
    // is cut to length 5, about 3.54 each way.
    EXPECT_STICK(stick, 5 / std::sqrt(2.0f), 5 / std::sqrt(2.0f));

    mouse(SDL_MOUSEBUTTONUP, c + Vec2{300, 300});
    step();
    // Compared exactly, because EXPECT_STICK would let a small leftover push through.
    EXPECT_EQ(stick.horizontal(), 0.0f);
    EXPECT_EQ(stick.vertical(), 0.0f);

    // A drag that starts beside the stick does not take it.
    mouse(SDL_MOUSEBUTTONDOWN, c + Vec2{150, 0});
    // This point is within the stick's 100 units, but the press came down at 150, outside its
    // rectangle, so the drag belongs to nothing.
    mouse(SDL_MOUSEMOTION, c + Vec2{60, 0});
    step();
    EXPECT_STICK(stick, 0, 0);
}

TEST_F(WindowTest, FingersDriveSeveralSticksAtOnce) {
    engine::Joystick& left = add_stick("MoveStick", {-480, -220});
    engine::Joystick& right = add_stick("FireStick", {480, -220});
    open();
    finger(SDL_FINGERDOWN, 1, {-480, -220});
    finger(SDL_FINGERDOWN, 2, {480, -220});
    finger(SDL_FINGERMOTION, 1, {-480 - 100, -220});
    finger(SDL_FINGERMOTION, 2, {480, -220 + 40});
    // All four events are handled in this one step, so the window has to tell the two drags apart
    // by finger id.
    step();
    EXPECT_STICK(left, -5, 0);
    EXPECT_STICK(right, 0, 2);

    finger(SDL_FINGERUP, 1, {-480 - 100, -220});
    step();
    EXPECT_EQ(left.horizontal(), 0.0f);
    // Finger 2 sent nothing new, yet its stick keeps its push: lifting one finger must not end
    // another's drag.
    EXPECT_STICK(right, 0, 2);
}

TEST_F(WindowTest, KeysPushTheLeftAndRightSticksAndTheArrowsAreKeys) {
    // Created right to left: which stick the keys drive goes by where they are, not by order.
    engine::Joystick& right = add_stick("FireStick", {480, -220});
    engine::Joystick& left = add_stick("MoveStick", {-480, -220});
    open();

    key(SDL_SCANCODE_D, true);
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_J, true);
    key(SDL_SCANCODE_LEFT, true);
    step();
    // Keys set each axis on its own, so D and W together give (5, 5), longer than the 5 a drag is
    // held to. The left arrow, also down, does not pull this stick back.
    EXPECT_STICK(left, 5, 5);
    EXPECT_STICK(right, -5, 0);
    EXPECT_TRUE(input.key(engine::Key::Left));
    EXPECT_EQ(input.axis("Horizontal"), -1.0f);

    // The mouse on a stick wins over its keys.
    mouse(SDL_MOUSEBUTTONDOWN, {-480, -220});
    mouse(SDL_MOUSEMOTION, {-480, -220 - 20});
    step();
    // D and W are still held, but the drag replaces both axes: x is 0, and 20 units down gives -1.
    EXPECT_STICK(left, 0, -1);
    mouse(SDL_MOUSEBUTTONUP, {-480, -220 - 20});
    step();
    // No new key event was sent; the stick goes back to the keys that stayed down during the drag.
    EXPECT_STICK(left, 5, 5);

    key(SDL_SCANCODE_D, false);
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_J, false);
    key(SDL_SCANCODE_LEFT, false);
    step();
    EXPECT_EQ(left.horizontal(), 0.0f);
    EXPECT_EQ(left.vertical(), 0.0f);
    EXPECT_EQ(right.horizontal(), 0.0f);
    EXPECT_FALSE(input.key(engine::Key::Left));

    // Losing the window's focus lets go of everything held.
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_SPACE, true);
    step();
    EXPECT_STICK(left, -5, 0);
    EXPECT_TRUE(input.key(engine::Key::Space));
    // No key-up is sent for A or Space, as when another window takes the keyboard, so letting go
    // here has to clear them.
    window->controls().release_all();
    step();
    EXPECT_EQ(left.horizontal(), 0.0f);
    EXPECT_FALSE(input.key(engine::Key::Space));
}

// The frame rate the game asks for is the drawing rate; the game's own frames keep to their
// fixed step, so a second of drawings is a second of game at any rate.
TEST_F(WindowTest, TheRequestedFrameRateSetsTheDrawingRateAndAGameSecondStaysASecond) {
    open();
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        world.set_target_frame_rate(fps);
        // The world runs on from one rate to the next, so the counts are compared as differences.
        const uint64_t frames = world.frame_count(), drawings = world.display_frame_count();
        for (int i = 0; i < fps; ++i) step();
        EXPECT_EQ(world.display_frame_count() - drawings, static_cast<uint64_t>(fps));
        // At 30 drawings a second each must run two game frames on average, while at 144 many run
        // none. Reaching exactly 60 needs the leftover time carried from one drawing to the next.
        EXPECT_EQ(world.frame_count() - frames, 60u);
    }
}

TEST_F(WindowTest, EscapeQuits) {
    open();
    step();
    key(SDL_SCANCODE_ESCAPE, true);
    // Asks the window directly, because the step() helper would treat the expected false as a
    // failure.
    EXPECT_FALSE(window->step());
}

// Each case changes a fresh button through setup, clicks at one canvas point and counts the calls
// that reach Target.
TEST_F(WindowTest, AClickCallsTheButtonsOperationOnceAndOnlyWhereItCan) {
    struct Case {
        const char* what;
        std::function<void(engine::Button&)> setup;
        Vec2 click;
        int calls;
    };
    const Case cases[] = {
        {"a click on the button", [](engine::Button&) {}, {0, 0}, 1},
        {"a click on its label", [this](engine::Button& b) {
             // The label is a child of the button and covers the clicked point (10, 5), so the
             // click has to pass from the text to the button it belongs to.
             GameObject& label = world.create_object("Label", &b.game_object());
             label.add_component<engine::UIRect>().size = {100, 40};
             label.add_component<engine::Text>().text = "GO";
         }, {10, 5}, 1},
        {"a click beside it", [](engine::Button&) {}, {0, 100}, 0},
        {"not interactable", [](engine::Button& b) { b.interactable = false; }, {0, 0}, 0},
        {"switched off", [](engine::Button& b) { b.set_enabled(false); }, {0, 0}, 0},
        {"on an inactive object", [](engine::Button& b) { b.game_object().set_active(false); }, {0, 0}, 0},
        {"covered by an image", [this](engine::Button&) {
             // A sibling added after the button, 400 units square around the same centre. It has
             // no button of its own but still takes the click.
             GameObject& cover = world.create_object("Cover", canvas);
             cover.add_component<engine::UIRect>().size = {400, 400};
             cover.add_component<engine::Image>();
         }, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the canvas, since an earlier case's button or cover could take this case's click.
        // Target is not under the canvas and stays.
        for (GameObject* o : canvas->children()) world.destroy(*o);
        world.frame(0);
        clicks->count = 0;
        engine::Button& b = add_button("Button", {0, 0});
        c.setup(b);
        // Only the first case opens the window; later cases add their button to a scene already
        // running, so both ways are covered.
        if (!window) open();
        mouse(SDL_MOUSEBUTTONDOWN, c.click);
        mouse(SDL_MOUSEBUTTONUP, c.click);
        step();
        // A second step gives a repeated call the chance to show up in the count.
        step();
        EXPECT_EQ(clicks->count, c.calls);
    }
}

TEST_F(WindowTest, AButtonActsWhenLetGoOverItAndLooksPressedWhileHeld) {
    engine::Button& b = add_button("Play", {0, 0});
    open();
    struct Case {
        const char* what;
        std::vector<Vec2> drag;  // where the pointer goes between coming down on the button and letting go
        int calls;
    };
    // The button is 200 x 80 around the origin, reaching 100 sideways and 40 up and down: (60, 20)
    // is still on it and (0, 200) is well off it.
    const Case cases[] = {
        {"let go where it came down", {}, 1},
        {"dragged within the button", {{60, 20}}, 1},
        {"dragged off: cancelled", {{0, 200}}, 0},
        {"dragged off and back on", {{0, 200}, {10, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks->count = 0;
        mouse(SDL_MOUSEBUTTONDOWN, {0, 0});
        step();
        step();
        EXPECT_EQ(clicks->count, 0) << "nothing acts while the button is held";
        EXPECT_TRUE(b.held);
        Vec2 at{0, 0};
        for (Vec2 p : c.drag) {
            mouse(SDL_MOUSEMOTION, p);
            step();
            at = p;
        }
        // The expected look is worked out from the pointer's last position, so one check serves
        // the cases that end on the button and the one that ends off it.
        EXPECT_EQ(b.held, engine::button_at(world, at).get_if() == &b) << "pressed look only while on it";
        mouse(SDL_MOUSEBUTTONUP, at);
        step();
        step();
        EXPECT_FALSE(b.held);
        // Only where the pointer is let go decides the call: leaving and coming back still counts
        // as one click.
        EXPECT_EQ(clicks->count, c.calls);
    }

    // A finger is the same, and each finger's press is its own.
    clicks->count = 0;
    finger(SDL_FINGERDOWN, 3, {0, 0});
    step();
    EXPECT_EQ(clicks->count, 0);
    finger(SDL_FINGERUP, 3, {0, 0});
    step();
    step();
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(WindowTest, LosingTheWindowLetsGoWithoutClicking) {
    engine::Button& b = add_button("Menu", {0, 0});
    open();
    mouse(SDL_MOUSEBUTTONDOWN, {0, 0});
    step();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(window->sdl_window());
    SDL_PushEvent(&e);
    // Handled before the button-up is queued, so the press is already dropped when the mouse is
    // let go over the button, which would otherwise click it.
    step();
    mouse(SDL_MOUSEBUTTONUP, {0, 0});
    step();
    step();
    EXPECT_FALSE(b.held);
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(WindowTest, AHoldButtonHearsItsRelease) {
    engine::Button& b = add_button("Fire", {0, 0});
    // With a release binding the button acts as soon as it is pressed, unlike a plain one, which
    // waits to be let go over. The count is therefore already 1 while the mouse is down.
    b.release_bindings.push_back({clicks->game_object().ref(), "Clicks", "let_go", std::nullopt});
    frontend_test::ScratchDir dir;
    // The record path is what gives the window a recording for the last check to read.
    open(dir.file("hold.json"));
    mouse(SDL_MOUSEBUTTONDOWN, {0, 0});
    mouse(SDL_MOUSEMOTION, {300, 0});  // sliding off the button still lets go of it
    step();
    EXPECT_EQ(clicks->count, 1);
    EXPECT_EQ(clicks->released, 0);
    mouse(SDL_MOUSEBUTTONUP, {300, 0});
    step();
    EXPECT_EQ(clicks->count, 1);
    // The release is heard although the pointer is 300 units away, past the button's edge at 100;
    // otherwise an action begun by the press would never be told to end.
    EXPECT_EQ(clicks->released, 1);
    // The recording holds both, so a replay lets go of the button too.
    using Kind = engine::InputEvent::Kind;
    std::vector<std::pair<Kind, std::string>> recorded;
    // Other kinds of event are left out, so the comparison checks just the press and release,
    // their names and their order.
    for (const auto& e : window->recorder()->script().events)
        if (e.kind == Kind::Press || e.kind == Kind::Release) recorded.emplace_back(e.kind, e.name);
    EXPECT_EQ(recorded, (std::vector<std::pair<Kind, std::string>>{{Kind::Press, "Fire"}, {Kind::Release, "Fire"}}));
}

TEST(WindowOptions, TakesItsOwnAndLeavesTheRest) {
    std::vector<std::string> args = {"--scene", "sandbox", "--geometry", "800x450", "--mute", "--record", "r.json", "--fullscreen"};
    std::string error;
    // Takes the options it knows, with their values, out of args itself; what remains is for
    // another parser.
    auto o = frontend::take_window_options(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 450);
    EXPECT_TRUE(o->mute);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->record_path, "r.json");
    EXPECT_EQ(args, (std::vector<std::string>{"--scene", "sandbox"}));

    // Each of these breaks the size in its own way: a missing half, a zero or negative side, a
    // third number, a side that is too large, or the letter O in place of a digit.
    for (const char* bad : {"800", "800x", "x450", "0x450", "800x-1", "800x450x2", "99999x100", "8OOx450"}) {
        std::vector<std::string> a = {"--geometry", bad};
        EXPECT_FALSE(frontend::take_window_options(a, error)) << bad;
        EXPECT_NE(error.find("--geometry"), std::string::npos) << error;
    }
    // An option that needs a value is refused when it comes last with nothing after it.
    std::vector<std::string> a = {"--record"};
    EXPECT_FALSE(frontend::take_window_options(a, error));
}

}  // namespace
