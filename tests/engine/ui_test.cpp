// The UI model: rectangles and bars, button presses delivered to bound operations, the scene
// form of a binding, and which button a pointer presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/media_register.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace {

using engine::Behaviour;
using engine::Button;
using engine::ButtonBinding;
using engine::FieldTraits;
using engine::GameObject;
using engine::UIRect;
using engine::Value;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// Records what reached it, so a test can tell which operation ran, how often and with which
// argument.
struct Counter : Behaviour {
    int presses = 0;
    int releases = 0;
    std::vector<int32_t> args;
    void press() { ++presses; }
    void release() { ++releases; }
    void press_with(int32_t v) { args.push_back(v); }
};

// Another class with an operation of the same name, so the binding's class decides.
struct Decoy : Behaviour {
    int presses = 0;
    void press() { ++presses; }
};

// Gives each test a fresh World, while the classes go into the one global registry. Bindings find
// a class and an operation by the strings registered here.
class UiTest : public ::testing::Test {
protected:
    // Runs before each test, so several tests in one process register the same names again on the
    // same registry.
    void SetUp() override {
        engine::register_media_classes();
        auto& r = engine::Registry::global();
        r.add<Counter>("Counter").operation("press", &Counter::press).operation("release", &Counter::release).operation("press_with", &Counter::press_with);
        r.add<Decoy>("Decoy").operation("press", &Decoy::press);
    }
    // Creates an object with a rectangle and a Button, and returns the Button for the test to
    // bind. The rectangle keeps its default size, which the pointer test at the end depends on.
    Button& button(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.add_component<UIRect>();
        return o.add_component<Button>();
    }
    // Builds a binding that holds a reference to the object, not to a component; the component is
    // found by class name when the binding runs. Leaving out `arg` makes a call without an
    // argument.
    static ButtonBinding bind(GameObject& target, std::string cls, std::string op, std::optional<int32_t> arg = {}) {
        return {target.ref(), std::move(cls), std::move(op), arg};
    }
    World world{1};
};

TEST_F(UiTest, ScaledRectangleDrawsABarFromItsPivot) {
    struct Case {
        const char* what;
        Vec2 pivot;
        Vec3 scale;
        Vec2 centre, size;
    };
    // A 200 x 20 rectangle whose pivot sits at (-100, 300).
    const Case cases[] = {
        {"full", {0.5f, 0.5f}, {1, 1, 1}, {-100, 300}, {200, 20}},
        {"half, centre pivot", {0.5f, 0.5f}, {0.5f, 1, 0}, {-100, 300}, {100, 20}},
        {"half, left pivot", {0, 0.5f}, {0.5f, 1, 0}, {-50, 300}, {100, 20}},
        {"empty", {0, 0.5f}, {0, 1, 0}, {-100, 300}, {0, 20}},
        {"negative draws leftwards", {0, 0.5f}, {-0.25f, 1, 0}, {-125, 300}, {50, 20}},
        {"bottom pivot, taller", {0.5f, 0}, {1, 2, 1}, {-100, 320}, {200, 40}},
    };
    // One object serves all the cases: position and size stay fixed, and each case sets both pivot
    // and scale, so nothing carries over from the case before.
    GameObject& o = world.create_object("bar");
    o.transform().set_local_position({-100, 300, 0});
    UIRect& rect = o.add_component<UIRect>();
    rect.size = {200, 20};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rect.pivot = c.pivot;
        o.transform().set_local_scale(c.scale);
        Vec2 centre, size;
        rect.screen_rect(centre, size);
        EXPECT_FLOAT_EQ(centre.x, c.centre.x);
        EXPECT_FLOAT_EQ(centre.y, c.centre.y);
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }

    // A bar inside a scaled panel takes the panel's scale too.
    GameObject& panel = world.create_object("panel");
    panel.transform().set_local_scale({2, 1, 1});
    GameObject& inner = world.create_object("inner", &panel);
    inner.transform().set_local_position({10, 0, 0});
    inner.transform().set_local_scale({0.25f, 1, 0});
    // The size is left at its default, and the expected numbers rest on that. The panel doubles
    // the offset, 10 * 2 = 20, and the scales multiply to 0.25 * 2 = 0.5, so a width of 50 means a
    // default width of 100.
    UIRect& r2 = inner.add_component<UIRect>();
    Vec2 centre, size;
    r2.screen_rect(centre, size);
    EXPECT_FLOAT_EQ(centre.x, 20);
    EXPECT_FLOAT_EQ(size.x, 50);
}

TEST_F(UiTest, PressCallsEachBoundOperationOnceAtTheNextFrame) {
    GameObject& target = world.create_object("target");
    auto& decoy = target.add_component<Decoy>();
    auto& counter = target.add_component<Counter>();
    Button& b = button("ok");
    // One press has to run both bindings, the second with its stored 7. The Decoy was added to the
    // target first, so a lookup by operation name alone would reach the wrong component.
    b.bindings = {bind(target, "Counter", "press"), bind(target, "Counter", "press_with", 7)};
    b.release_bindings = {bind(target, "Counter", "release")};
    world.start_scene();

    b.press();
    EXPECT_EQ(counter.presses, 0);  // queued, not called from inside the press
    world.frame(0.02f);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.args, std::vector<int32_t>{7});
    EXPECT_EQ(decoy.presses, 0);  // the binding names Counter, the first component is a Decoy
    EXPECT_EQ(counter.releases, 0);
    b.release();
    world.frame(0.02f);
    // The second frame shows that the queue is emptied once it has run: a call left in it would
    // raise the counts again.
    world.frame(0.02f);
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(counter.releases, 1);
    // A binding that fails to resolve writes a log line, so an empty log means that all three were
    // found.
    EXPECT_TRUE(world.log().entries().empty());
}

// All cases share one counter that must stay at zero, so a press that gets through in one case
// also fails the cases after it.
TEST_F(UiTest, ButtonThatCannotBePressedCallsNothing) {
    GameObject& target = world.create_object("target");
    auto& counter = target.add_component<Counter>();
    GameObject& hidden = world.create_object("hidden");
    struct Case {
        const char* what;
        void (*prepare)(Button&, GameObject& hidden);
    };
    const Case cases[] = {
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; }},
        {"switched off", [](Button& b, GameObject&) { b.set_enabled(false); }},
        {"inactive object", [](Button& b, GameObject&) { b.game_object().set_active(false); }},
        {"inactive parent", [](Button& b, GameObject& h) { b.game_object().set_parent(&h); h.set_active(false); }},
    };
    world.start_scene();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case switches this parent off, so it is switched on again before each case to
        // keep them independent of their order.
        hidden.set_active(true);
        Button& b = button(c.what);
        b.bindings = {bind(target, "Counter", "press")};
        c.prepare(b, hidden);
        b.press();
        b.release();
        world.frame(0.02f);
        EXPECT_EQ(counter.presses, 0);
    }
}

TEST_F(UiTest, BrokenBindingLogsOneLineAndTheOthersStillRun) {
    GameObject& target = world.create_object("target");
    auto& counter = target.add_component<Counter>();
    GameObject& doomed = world.create_object("doomed");
    doomed.add_component<Counter>();
    GameObject& bare = world.create_object("bare");
    Button& b = button("menu");
    // Three broken bindings come before the good one: a destroyed target, an object without the
    // class and an unknown operation. With the good one last, its call proves that a failure does
    // not end the list.
    b.bindings = {bind(doomed, "Counter", "press"), bind(bare, "Counter", "press"),
                  bind(target, "Counter", "no_such_operation"), bind(target, "Counter", "press")};
    world.start_scene();
    world.destroy(doomed);
    // Runs a frame after the destroy and before the press, so the first binding meets a target
    // that is already gone.
    world.frame(0.02f);

    b.press();
    world.frame(0.02f);
    EXPECT_EQ(counter.presses, 1);
    auto lines = world.log().lines();
    // One line for each broken binding, in the order of the list, which is why the checks below
    // can go by index.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("menu"), std::string::npos);
    EXPECT_NE(lines[0].find("missing"), std::string::npos);
    EXPECT_NE(lines[1].find("no Counter on bare"), std::string::npos);
    EXPECT_NE(lines[2].find("no_such_operation"), std::string::npos);
}

// `from_value` returns an error text, and an empty string means success. The target is given as an
// object value, not as a name.
TEST_F(UiTest, BindingsReadFromTheSceneForm) {
    GameObject& target = world.create_object("target");
    auto rec = [&](std::vector<std::pair<std::string, Value>> m) { return Value::of_map(std::move(m)); };
    auto obj = Value::of_object(&target);
    auto str = [](const char* s) { return Value::of_string(s); };
    auto num = [](double d) { return Value::of_number(d); };

    ButtonBinding b;
    ASSERT_EQ(FieldTraits<ButtonBinding>::from_value(rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press_with")}, {"argument", num(-3)}}), b), "");
    EXPECT_EQ(b.target.get_if(), &target);
    EXPECT_EQ(b.class_name, "Counter");
    EXPECT_EQ(b.operation, "press_with");
    EXPECT_EQ(b.argument, std::optional<int32_t>(-3));
    // Reads into the same `b`, which still holds -3 from the first record. A record without an
    // argument has to clear the old one, not leave it in place.
    ASSERT_EQ(FieldTraits<ButtonBinding>::from_value(rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press")}}), b), "");
    EXPECT_FALSE(b.argument.has_value());

    // The written form reads back the same.
    b.argument = 12;
    ButtonBinding back;
    ASSERT_EQ(FieldTraits<ButtonBinding>::from_value(FieldTraits<ButtonBinding>::to_value(b), back), "");
    EXPECT_EQ(back.target.get_if(), &target);
    EXPECT_EQ(back.operation, "press");
    EXPECT_EQ(back.argument, std::optional<int32_t>(12));

    struct Bad {
        const char* what;
        Value v;
    };
    // Each record breaks one rule and is otherwise well formed. 3e9 is a whole number but lies
    // above the int32 maximum of 2147483647, and the misspelt "arg" must be refused, not ignored.
    const Bad bad[] = {
        {"not a record", str("Counter.press")},
        {"no class", rec({{"target", obj}, {"operation", str("press")}})},
        {"no operation", rec({{"target", obj}, {"class", str("Counter")}})},
        {"target by name", rec({{"target", str("target")}, {"class", str("Counter")}, {"operation", str("press")}})},
        {"fractional argument", rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press")}, {"argument", num(2.5)}})},
        {"argument beyond int32", rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press")}, {"argument", num(3e9)}})},
        {"unknown member", rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press")}, {"arg", num(1)}})},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        // Starts from a filled binding, so a reader that wrote some members before finding the
        // error could be noticed.
        ButtonBinding kept = b;
        EXPECT_NE(FieldTraits<ButtonBinding>::from_value(c.v, kept), "");
        EXPECT_EQ(kept.class_name, b.class_name);  // a refused value changes nothing
    }

    // Through the registry, as the scene loader fills a button.
    Button& btn = button("btn");
    const auto* info = engine::Registry::global().find("Button");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->field("bindings")->set(btn, Value::of_list({rec({{"target", obj}, {"class", str("Counter")}, {"operation", str("press")}})})), "");
    ASSERT_EQ(btn.bindings.size(), 1u);
    EXPECT_EQ(btn.bindings[0].target.get_if(), &target);
}

// The template's button is bound to the template itself. Instantiating has to point that binding
// at the copy, or pressing the copy's button would count on the template.
TEST_F(UiTest, CopiedButtonIsBoundInsideItsCopy) {
    GameObject& tmpl = world.create_object("dialog", nullptr, /*is_template=*/true);
    tmpl.add_component<Counter>();
    tmpl.add_component<UIRect>();
    auto& b = tmpl.add_component<Button>();
    b.bindings = {bind(tmpl, "Counter", "press")};
    world.start_scene();

    auto copy = world.instantiate(tmpl);
    world.frame(0.02f);
    copy->get_component<Button>()->press();
    world.frame(0.02f);
    EXPECT_EQ(copy->get_component<Counter>()->presses, 1);
    EXPECT_EQ(tmpl.get_component<Counter>()->presses, 0);
}

// The expected order is depth first, with a parent before its children and roots in order of
// creation. "late" comes first because its parent was the first root made, and "moved" follows
// "panel" because it was moved under it, bringing its child along.
TEST_F(UiTest, DrawOrderIsTheTreeOrderOfTheRectanglesInPlay) {
    auto rect = [&](const char* name, GameObject* parent = nullptr) -> GameObject& {
        GameObject& o = world.create_object(name, parent);
        o.add_component<UIRect>();
        return o;
    };
    GameObject& canvas = world.create_object("canvas");  // holds rectangles, has none itself
    GameObject& panel = rect("panel");
    rect("soldier_free");
    world.create_object("soldier");
    rect("late", &canvas);  // made last, drawn in its tree's place
    GameObject& moved = rect("moved");
    rect("moved_child", &moved);
    moved.set_parent(&panel);
    GameObject& gone = rect("gone", &canvas);
    GameObject& hidden = rect("hidden");
    rect("under_hidden", &hidden);
    GameObject& added = world.create_object("added");
    world.start_scene();
    added.add_component<UIRect>();  // a rectangle added in play joins
    world.destroy(gone);
    hidden.set_active(false);
    // This frame comes after the late add, the destroy and the switch-off, so the order read below
    // reflects all three. "under_hidden" drops out with its inactive parent.
    world.frame(0.02f);

    std::vector<std::string> names;
    for (GameObject* o : engine::ui_draw_order(world)) names.push_back(o->name());
    EXPECT_EQ(names, (std::vector<std::string>{"late", "panel", "moved", "moved_child", "soldier_free", "added"}));
}

// With the default width of 100, "play" covers x from 200 to 300 and "under" from -300 to -200.
// The cover spans 250 to 450, so it hides only the right half of "play".
TEST_F(UiTest, PointerPressesTheTopmostButtonUnlessSomethingCoversIt) {
    Button& under = button("under");
    Button& b = button("play");
    GameObject& label = world.create_object("label", &b.game_object());
    label.add_component<UIRect>().size = {50, 20};
    label.add_component<engine::Text>().text = "Play";
    GameObject& cover = world.create_object("cover");
    cover.transform().set_local_position({350, 0, 0});
    cover.add_component<UIRect>().size = {200, 200};
    cover.add_component<engine::Image>();
    b.game_object().transform().set_local_position({250, 0, 0});
    under.game_object().transform().set_local_position({-250, 0, 0});

    EXPECT_EQ(engine::button_at(world, {-250, 0}).get_if(), &under);
    // x = 210 lies left of both the cover, which starts at 250, and the label, which spans 225 to
    // 275.
    EXPECT_EQ(engine::button_at(world, {210, 0}).get_if(), &b);  // on the button itself
    // The cover has an image but no button. It still takes the hit, so the result is null and not
    // the button beneath it.
    EXPECT_EQ(engine::button_at(world, {260, 5}).get_if(), nullptr);  // the cover is on top
    cover.set_active(false);
    EXPECT_EQ(engine::button_at(world, {260, 5}).get_if(), &b);  // through its text
    // The topmost hit is the label itself; `button_at` gets from there to the button on the
    // label's parent.
    EXPECT_EQ(engine::ui_hit(world, {260, 5}).get_if(), &label);
    EXPECT_EQ(engine::button_at(world, {0, 0}).get_if(), nullptr);
}

}  // namespace
