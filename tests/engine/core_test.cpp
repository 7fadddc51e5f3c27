// The engine core's contract: references, copies, creation rules, hook order, destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Ref;
using engine::World;

std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

struct Probe : Behaviour {
    std::string label = "p";
    int32_t hp = 0;
    Ref<GameObject> target;
    Ref<Probe> partner;
    void on_create() override { trace(label + ".create"); }
    void on_frame() override { trace(label + ".frame"); }
    void on_late_frame() override { trace(label + ".late"); }
    void on_physics_step() override { trace(label + ".physics"); }
};

// Uses a reference that may be missing: the line before it stays done.
struct Faulty : Behaviour {
    Ref<GameObject> target;
    int before = 0, after = 0;
    void on_frame() override {
        ++before;
        target->set_name("touched");
        ++after;
    }
};

// Copies its template when a frame asks it to.
struct Spawner : Behaviour {
    Ref<GameObject> tmpl;
    Ref<GameObject> last;
    bool fire = false;
    void on_frame() override {
        if (!fire) return;
        fire = false;
        trace("spawn");
        last = world().instantiate(*tmpl);
        last->transform().set_position({7, 8, -6});
        trace("placed");
    }
};

struct Counter : Behaviour {
    int presses = 0;
    int32_t last_arg = 0;
    void press() { ++presses; }
    void press_with(int32_t v) { last_arg = v; ++presses; }
};

void register_test_classes() {
    auto& r = engine::Registry::global();
    r.add<Probe>("Probe").field("label", &Probe::label).field("hp", &Probe::hp).field("target", &Probe::target).field("partner", &Probe::partner);
    r.add<Faulty>("Faulty").field("target", &Faulty::target);
    r.add<Spawner>("Spawner").field("tmpl", &Spawner::tmpl);
    r.add<Counter>("Counter").operation("press", &Counter::press).operation("press_with", &Counter::press_with);
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_classes();
        g_trace = &log;
    }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> log;
    World world{1};
};

TEST_F(CoreTest, MissingReferenceEndsOnlyTheCurrentHookAndIsLoggedOnce) {
    auto& o = world.create_object("o");
    auto& f = o.add_component<Faulty>();
    world.start_scene();
    for (int i = 0; i < 3; ++i) world.frame(0.02f);
    EXPECT_EQ(f.before, 3);  // what came before the fault stays done, every frame
    EXPECT_EQ(f.after, 0);   // the rest of the hook is skipped
    ASSERT_EQ(world.log().entries().size(), 1u);  // the same fault each frame folds into one line
    const auto& e = world.log().entries()[0];
    EXPECT_EQ(e.count, 3u);
    EXPECT_NE(e.text.find("MissingReference"), std::string::npos);
    EXPECT_NE(e.text.find("Faulty.on_frame"), std::string::npos);
    EXPECT_NE(e.text.find("GameObject"), std::string::npos);

    // A destroyed target reads as missing too, once the frame that destroyed it has ended.
    auto& t = world.create_object("t");
    f.target = t.ref();
    world.frame(0.02f);
    EXPECT_EQ(f.after, 1);
    world.destroy(t);
    EXPECT_TRUE(f.target.valid());  // still there until the frame ends
    world.frame(0.02f);
    EXPECT_FALSE(f.target.valid());
    EXPECT_THROW(f.target.get(), engine::MissingReference);
}

TEST_F(CoreTest, CopyCarriesTemplateCurrentValuesAndCreatesAfterPlacement) {
    auto& tmpl = world.create_object("shot", nullptr, /*is_template=*/true);
    auto& tp = tmpl.add_component<Probe>();
    tp.label = "copy";
    auto& child = world.create_object("muzzle", &tmpl);
    tp.target = child.ref();      // points inside the template: follows to the copy
    auto& outside = world.create_object("outside");
    auto& op = outside.add_component<Probe>();
    op.label = "out";
    tp.partner = op.self_ref(&op);  // points outside: stays

    auto& s = world.create_object("spawner");
    auto& sp = s.add_component<Spawner>();
    sp.tmpl = tmpl.ref();
    world.start_scene();
    log.clear();

    tp.hp = 99;  // written on the template at run time, before the copy
    sp.fire = true;
    world.frame(0.02f);
    world.frame(0.02f);  // the copy's creation: the next frame's first scheduling point
    // Templates take no part in play: no hooks ran for "copy" before the spawn.
    ASSERT_GE(log.size(), 3u);
    auto spawn = std::find(log.begin(), log.end(), "spawn");
    auto placed = std::find(log.begin(), log.end(), "placed");
    auto created = std::find(log.begin(), log.end(), "copy.create");
    ASSERT_NE(created, log.end());
    EXPECT_LT(spawn, placed);
    EXPECT_LT(placed, created);  // creation runs at the next scheduling point, after placement

    GameObject& copy = sp.last.get();
    EXPECT_FALSE(copy.is_template());
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.transform().position(), (engine::Vec3{7, 8, -6}));
    auto cp = copy.get_component<Probe>();
    EXPECT_EQ(cp->hp, 99);
    ASSERT_EQ(copy.children().size(), 1u);
    EXPECT_EQ(cp->target.raw(), copy.children()[0]);
    EXPECT_EQ(cp->partner.raw(), &op);
    EXPECT_FALSE(world.find_component<Probe>().raw() == &tp);  // lookups skip templates
}

TEST_F(CoreTest, BehaviourSwitchedOffBeforeCreationCreatesWhenFirstSwitchedOn) {
    auto& o = world.create_object("o");
    auto& p = o.add_component<Probe>();
    p.label = "late";
    p.set_enabled(false);
    auto& inactive = world.create_object("sleeping");
    inactive.set_active(false);
    auto& q = inactive.add_component<Probe>();
    q.label = "sleeper";
    world.start_scene();
    world.frame(0.02f);
    EXPECT_TRUE(log.empty());

    p.set_enabled(true);
    inactive.set_active(true);
    world.frame(0.02f);
    std::vector<std::string> want = {"late.create", "sleeper.create", "late.physics", "sleeper.physics",
                                     "late.frame",  "sleeper.frame",  "late.late",    "sleeper.late"};
    EXPECT_EQ(log, want);
    world.frame(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.create"), 1);
}

// Hides its own object part-way through a button operation or a frame hook.
struct SelfHider : Behaviour {
    int frames = 0, creations = 0, after_hide = 0;
    bool hide_in_frame = false;
    void on_create() override { ++creations; }
    void on_frame() override {
        ++frames;
        if (!hide_in_frame) return;
        hide_in_frame = false;
        game_object().set_active(false);
        ++after_hide;
    }
    void hide() {
        game_object().set_active(false);
        ++after_hide;
    }
};

TEST_F(CoreTest, HidingAnObjectLetsTheRunningCallFinishAndItResumesWithItsState) {
    auto& r = engine::Registry::global();
    r.add<SelfHider>("SelfHider").operation("hide", &SelfHider::hide);
    auto& o = world.create_object("panel");
    auto& h = o.add_component<SelfHider>();
    auto& p = o.add_component<Probe>();  // after the hider on the same object
    p.label = "neighbour";
    world.start_scene();
    world.frame(0.02f);
    EXPECT_EQ(h.frames, 1);

    // A button operation that hides its own object runs to its end.
    world.queue_call([&] { world.invoke_operation(h, "hide", nullptr); });
    world.frame(0.02f);
    EXPECT_EQ(h.after_hide, 1);
    EXPECT_FALSE(o.active_self());
    EXPECT_EQ(h.frames, 1);  // and no frame call reached it in that frame

    // Hidden: no frame calls, nothing forgotten; shown again: no second creation.
    log.clear();
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
    EXPECT_TRUE(log.empty());
    o.set_active(true);
    world.frame(0.02f);
    EXPECT_EQ(h.frames, 2);
    EXPECT_EQ(h.creations, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "neighbour.create"), 0);

    // Hidden inside its own frame hook: the hook finishes, the object's later behaviours and
    // the late pass skip it from there on.
    h.hide_in_frame = true;
    log.clear();
    world.frame(0.02f);
    EXPECT_EQ(h.after_hide, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"neighbour.physics"}));
}

// An object inactive when the scene loads (or under an inactive parent) is set up when it is
// first shown, not at load: its creation reads the world as it is then.
TEST_F(CoreTest, ObjectInactiveAtLoadIsCreatedWhenFirstShown) {
    auto& panel = world.create_object("panel");
    panel.set_active(false);
    auto& card = world.create_object("card", &panel);
    auto& p = card.add_component<Probe>();
    p.label = "card";
    world.start_scene();
    for (int i = 0; i < 3; ++i) world.frame(0.02f);
    EXPECT_FALSE(p.created());
    EXPECT_TRUE(log.empty());

    panel.set_active(true);
    world.frame(0.02f);
    EXPECT_TRUE(p.created());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "card.create");  // before its first physics and frame calls
    panel.set_active(false);
    world.frame(0.02f);
    panel.set_active(true);
    world.frame(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "card.create"), 1);
}

TEST_F(CoreTest, HooksRunInStatedOrderWithOnePhysicsStepPerFrame) {
    auto& a = world.create_object("a");
    a.add_component<Probe>().label = "a";
    auto& b = world.create_object("b");
    b.add_component<Probe>().label = "b";
    world.start_scene();
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "b.create"}));
    log.clear();
    world.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a.physics", "b.physics", "a.frame", "b.frame", "a.late", "b.late"}));
    log.clear();
    world.frame(0);  // a frame of no time steps nothing
    EXPECT_EQ(log, (std::vector<std::string>{"a.frame", "b.frame", "a.late", "b.late"}));
}

// Classes that fill only some hooks, the way most of the game's behaviours do.
struct FrameOnly : Behaviour {
    std::string label = "f";
    void on_frame() override { trace(label + ".frame"); }
};
struct LateBase : Behaviour {
    std::string label = "l";
    void on_late_frame() override { trace(label + ".late"); }
};
struct LateHeir : LateBase {};  // the hook comes from its base class
struct Toucher : Behaviour {
    void on_contact(engine::Collider2D&) override {}
};
class Hidden : public Behaviour {
public:
    std::string label = "h";

private:
    void on_physics_step() override { trace(label + ".physics"); }
};

TEST_F(CoreTest, BehavioursFillingSomeHooksKeepCreationOrderWithTheOthers) {
    auto& r = engine::Registry::global();
    r.add<FrameOnly>("FrameOnly").field("label", &FrameOnly::label);
    r.add<LateHeir>("LateHeir").field("label", &LateHeir::label);
    r.add<Hidden>("Hidden").field("label", &Hidden::label);
    // Made by add_component, by the class registry (as a scene file is) and by a copy.
    auto& a = world.create_object("a");
    a.add_component<FrameOnly>().label = "a";
    auto& b = world.create_object("b");
    auto& made = static_cast<LateHeir&>(b.attach(r.find("LateHeir")->make()));
    made.label = "b";
    b.add_component<Probe>().label = "bp";
    auto& toucher = b.add_component<Toucher>();
    auto& c = world.create_object("c");
    auto& hidden = static_cast<Hidden&>(c.attach(r.find("Hidden")->make()));
    hidden.label = "c";
    auto& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    tmpl.add_component<FrameOnly>().label = "d";
    tmpl.add_component<LateHeir>().label = "d";
    world.instantiate(tmpl);
    world.start_scene();

    struct Case {
        const Behaviour* b;
        bool physics, frame, late, contact;
    };
    const Case cases[] = {
        {a.get_component<FrameOnly>().raw(), false, true, false, false},
        {&made, false, false, true, false},
        {b.get_component<Probe>().raw(), true, true, true, false},
        {&toucher, false, false, false, true},
        {&hidden, true, false, false, false},  // its private override cannot be looked at: counted as filled
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.b->class_name());
        EXPECT_EQ(k.b->takes(engine::kHookPhysicsStep), k.physics);
        EXPECT_EQ(k.b->takes(engine::kHookFrame), k.frame);
        EXPECT_EQ(k.b->takes(engine::kHookLateFrame), k.late);
        EXPECT_EQ(k.b->takes(engine::kHookContact), k.contact);
    }
    // Contacts go only to the behaviours that take them.
    EXPECT_EQ(world.receivers(b), (std::vector<Behaviour*>{&toucher}));

    log.clear();
    world.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"bp.physics", "c.physics", "a.frame", "bp.frame", "d.frame", "b.late",
                                             "bp.late", "d.late"}));

    // A destroyed object's behaviours run until the frame ends, then never again; a hidden
    // one's are skipped while it is hidden.
    world.destroy(a);
    b.set_active(false);
    log.clear();
    world.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"c.physics", "a.frame", "d.frame", "d.late"}));
    b.set_active(true);
    log.clear();
    world.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"bp.physics", "c.physics", "bp.frame", "d.frame", "b.late", "bp.late",
                                             "d.late"}));
}

TEST_F(CoreTest, ActiveAndEnabledFollowsTheObjectFromAttachToRemoval) {
    auto& parent = world.create_object("parent");
    auto& o = world.create_object("o", &parent);
    auto& p = o.add_component<Probe>();
    auto& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    auto& in_template = tmpl.add_component<Probe>();
    std::unique_ptr<engine::Component> loose = engine::Registry::global().find("Probe")->make();
    world.start_scene();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool live;
    };
    const Step steps[] = {
        {"attached in play", [] {}, true},
        {"switched off", [&] { p.set_enabled(false); }, false},
        {"switched on", [&] { p.set_enabled(true); }, true},
        {"parent hidden", [&] { parent.set_active(false); }, false},
        {"moved to the top", [&] { o.set_parent(nullptr); }, true},
        {"destroyed, until the frame ends", [&] { world.destroy(o); }, true},
        {"after the frame", [&] { world.frame(); }, false},
    };
    Ref<Probe> kept = p.self_ref(&p);
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(kept.valid() && p.active_and_enabled(), st.live);
    }
    EXPECT_FALSE(in_template.active_and_enabled());
    EXPECT_FALSE(loose->active_and_enabled());
}

TEST_F(CoreTest, DelayedDestroyCountsGameTimeAndDestroyTwiceIsHarmless) {
    auto& o = world.create_object("o");
    world.start_scene();
    world.destroy(o, 0.1f);
    world.destroy(o, 0.5f);  // the earlier time holds
    Ref<GameObject> r = o.ref();
    for (int i = 0; i < 4; ++i) world.frame(0.02f);
    EXPECT_TRUE(r.valid());
    world.frame(0.02f);
    EXPECT_FALSE(r.valid());
    EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(CoreTest, DestroyNowAfterADelayedDestroyMarksTheObject) {
    auto& o = world.create_object("effect");
    world.start_scene();
    world.destroy(o, 1.0f);
    EXPECT_FALSE(o.marked_for_destroy());  // a delayed destroy leaves it in play until then
    world.destroy(o);
    EXPECT_TRUE(o.marked_for_destroy());
    Ref<GameObject> r = o.ref();
    world.frame(World::kFixedStep);
    EXPECT_FALSE(r.valid());  // and it leaves at the end of this frame, not a second later
}

// Destroys its target with a delay from its first physics step, noting that step's time.
struct DelayedKiller : Behaviour {
    Ref<GameObject> target;
    float delay = 0;
    double step_time = -1;
    void on_physics_step() override {
        if (step_time >= 0) return;
        step_time = world().game_time();
        world().destroy(*target, delay);
    }
};

TEST_F(CoreTest, DelayedDestroyFromAPhysicsStepCountsFromThatStep) {
    auto& effect = world.create_object("effect");
    auto& k = world.create_object("killer").add_component<DelayedKiller>();
    k.target = effect.ref();
    k.delay = 0.15f;
    world.start_scene();
    Ref<GameObject> r = effect.ref();
    // A long display frame: the step of its first game frame is well before its end.
    world.advance(6 * World::kFixedStep);
    ASSERT_GE(k.step_time, 0.0);
    EXPECT_LT(k.step_time, world.game_time() - World::kFixedStep);
    while (r.valid() && world.game_time() < 1.0) {
        const double before = world.game_time();
        world.frame(World::kFixedStep);
        if (!r.valid()) {
            // Gone in the first frame that reached the step's time plus the delay.
            EXPECT_GE(world.game_time(), k.step_time + k.delay - 1e-6);
            EXPECT_LT(before, k.step_time + k.delay - 1e-6);
        }
    }
    EXPECT_FALSE(r.valid());
}

// Switches another behaviour on from its frame hook, as an enemy's waking does.
struct Waker : Behaviour {
    Ref<Probe> sleeper;
    bool wake = false;
    void on_frame() override {
        if (wake) sleeper->set_enabled(true);
    }
};

TEST_F(CoreTest, BehaviourSwitchedOnByAnotherCreatesBeforeItsFirstStep) {
    auto& o = world.create_object("enemy");
    auto& w = o.add_component<Waker>();
    auto& p = o.add_component<Probe>();
    p.label = "brain";
    p.set_enabled(false);
    w.sleeper = p.self_ref(&p);
    world.start_scene();
    world.frame(World::kFixedStep);
    EXPECT_TRUE(log.empty());
    w.wake = true;
    world.frame(World::kFixedStep);
    EXPECT_TRUE(log.empty());  // switched on during the frame pass: nothing of it runs yet
    world.frame(World::kFixedStep);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "brain.create");  // before its first physics step and frame
    EXPECT_EQ(std::count(log.begin(), log.end(), "brain.create"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "brain.frame"), 1);
}

TEST_F(CoreTest, ButtonOperationsAreQueuedToTheStartOfTheNextFrame) {
    auto& o = world.create_object("button");
    auto& c = o.add_component<Counter>();
    world.start_scene();
    int32_t arg = 5;
    world.queue_call([&] { world.invoke_operation(c, "press_with", &arg); });
    world.queue_call([&] { world.invoke_operation(c, "press", nullptr); });
    world.queue_call([&] { world.invoke_operation(c, "nope", nullptr); });
    EXPECT_EQ(c.presses, 0);
    world.frame(0.02f);
    EXPECT_EQ(c.presses, 2);
    EXPECT_EQ(c.last_arg, 5);
    EXPECT_TRUE(world.log().contains("no operation nope on Counter"));

    // A queued call that fails outside any operation is logged like a hook; the next one runs.
    world.queue_call([] { throw engine::OperationError("bad binding"); });
    world.queue_call([&] { world.invoke_operation(c, "press", nullptr); });
    world.frame(0.02f);
    EXPECT_EQ(c.presses, 3);
    EXPECT_TRUE(world.log().contains("OperationError in queued call: bad binding"));
}

struct Wide : Behaviour {
    double seconds = 0;
    int32_t count = 0;
};

// Fields reached by class and field name, as behaviours of folders that do not link each
// other meet: a 64-bit float keeps what a 32-bit one cannot, and every miss is its own error.
TEST_F(CoreTest, FieldsByNameReadAndWriteRegisteredFieldsAndRefuseTheRest) {
    engine::Registry::global().add<Wide>("Wide").field("seconds", &Wide::seconds).field("count", &Wide::count);
    auto& o = world.create_object("holder");
    auto& w = o.add_component<Wide>();
    engine::Component& found = engine::component_named(o, "Wide");
    EXPECT_EQ(&found, &w);
    engine::write_field(found, "seconds", engine::Value::of_number(0.1));
    EXPECT_EQ(w.seconds, 0.1);  // not 0.1f
    EXPECT_EQ(engine::read_field(found, "seconds").number, 0.1);
    engine::write_field(found, "count", engine::Value::of_number(-7));
    EXPECT_EQ(w.count, -7);

    EXPECT_THROW(engine::component_named(o, "Probe"), engine::MissingReference);
    EXPECT_THROW(engine::read_field(found, "nope"), engine::OperationError);
    EXPECT_THROW(engine::write_field(found, "count", engine::Value::of_string("7")), engine::OperationError);
    EXPECT_THROW(engine::write_field(found, "count", engine::Value::of_number(3e9)), engine::OperationError);
    EXPECT_EQ(w.count, -7);
}

struct Clock {
    int ticks = 0;
};
struct Radio {};
struct Tally : engine::WorldState {
    int n = 0;
};

TEST(WorldServices, EachWorldHasItsOwnServicesAndStates) {
    World a, b;
    Clock ca, cb;
    EXPECT_EQ(a.try_service<Clock>(), nullptr);
    EXPECT_THROW(a.service<Clock>(), engine::MissingReference);
    a.provide<Clock>(&ca);
    b.provide<Clock>(&cb);
    EXPECT_EQ(&a.service<Clock>(), &ca);
    EXPECT_EQ(&b.service<Clock>(), &cb);
    EXPECT_EQ(b.try_service<Radio>(), nullptr);  // another type is not found through it
    a.provide<Clock>(&cb);  // provided again: the later one
    EXPECT_EQ(&a.service<Clock>(), &cb);

    a.state<Tally>().n = 3;
    EXPECT_EQ(a.state<Tally>().n, 3);
    EXPECT_EQ(b.state<Tally>().n, 0);
}

TEST(CheckedIndex, EntriesInsideTheListAndAnErrorNamingItOutside) {
    std::vector<std::string> sprites = {"a", "b"};
    EXPECT_EQ(engine::checked_at(sprites, 1, "sprites"), "b");
    engine::checked_at(sprites, 0, "sprites") = "c";
    EXPECT_EQ(sprites[0], "c");
    for (int64_t bad : {int64_t{2}, int64_t{-1}, int64_t{1} << 40}) {
        try {
            engine::checked_at(sprites, bad, "sprites");
            ADD_FAILURE() << bad;
        } catch (const engine::OperationError& e) {
            EXPECT_EQ(std::string(e.what()), "sprites has 2 entries; index " + std::to_string(bad) + " is outside it");
        }
    }
}

TEST_F(CoreTest, LookupsFindActiveObjectsAndBaseTypes) {
    auto& a = world.create_object("a");
    a.set_tag("GG");
    a.set_active(false);
    auto& b = world.create_object("b");
    b.set_tag("GG");
    b.add_component<Probe>();
    world.start_scene();
    EXPECT_EQ(world.find_with_tag("GG").raw(), &b);
    EXPECT_FALSE(world.find_with_tag("none").valid());
    EXPECT_TRUE(b.get_component<Behaviour>().valid());  // a base type matches
    EXPECT_TRUE(world.find_component<Probe>().valid());

    // Neither a template nor an object under an inactive parent is found; with b switched
    // off nothing carries the tag in play.
    world.create_object("template", nullptr, /*is_template=*/true).set_tag("GG1");
    auto& hidden = world.create_object("hidden", &a);
    hidden.set_tag("GG1");
    b.set_active(false);
    EXPECT_FALSE(world.find_with_tag("GG").valid());
    EXPECT_FALSE(world.find_with_tag("GG1").valid());
    a.set_active(true);
    EXPECT_EQ(world.find_with_tag("GG1").raw(), &hidden);
}

// Counts how often its object's active-in-scene flag changed.
struct ActiveWatch : Behaviour {
    int told = 0;
    void on_active_changed() override { ++told; }
};

TEST_F(CoreTest, ActiveInSceneFollowsFlagsAndParentsAndTellsEachChange) {
    auto& root = world.create_object("root");
    auto& mid = world.create_object("mid", &root);
    auto& leaf = world.create_object("leaf", &mid);
    auto& hidden = world.create_object("hidden");
    hidden.set_active(false);
    auto& watch = leaf.add_component<ActiveWatch>();
    world.start_scene();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool root, mid, leaf;
        int told;  // changes of the leaf's flag so far
    };
    const Step steps[] = {
        {"root off", [&] { root.set_active(false); }, false, false, false, 1},
        {"leaf off while hidden by root", [&] { leaf.set_active(false); }, false, false, false, 1},
        {"root on: the leaf's own flag holds it", [&] { root.set_active(true); }, true, true, false, 1},
        {"leaf on", [&] { leaf.set_active(true); }, true, true, true, 2},
        {"mid under an inactive parent", [&] { mid.set_parent(&hidden); }, true, false, false, 3},
        {"a cycle is refused", [&] { hidden.set_parent(&leaf); }, true, false, false, 3},
        {"mid back at the top", [&] { mid.set_parent(nullptr); }, true, true, true, 4},
        {"the same flag again", [&] { mid.set_active(true); }, true, true, true, 4},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        EXPECT_EQ(root.active_in_hierarchy(), st.root);
        EXPECT_EQ(mid.active_in_hierarchy(), st.mid);
        EXPECT_EQ(leaf.active_in_hierarchy(), st.leaf);
        EXPECT_EQ(watch.told, st.told);
    }

    // A copy takes each object's own flag: a hidden child of a template stays hidden in the
    // copy, and its behaviour waits for it to be shown.
    auto& tmpl = world.create_object("tmpl", nullptr, /*is_template=*/true);
    auto& inner = world.create_object("inner", &tmpl);
    inner.set_active(false);
    inner.add_component<Probe>().label = "inner";
    Ref<GameObject> copy = world.instantiate(tmpl);
    GameObject& copied_inner = *copy->children().at(0);
    EXPECT_TRUE(copy->active_in_hierarchy());
    EXPECT_FALSE(copied_inner.active_in_hierarchy());
    log.clear();
    world.frame(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner.create"), 0);
    copied_inner.set_active(true);
    world.frame(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner.create"), 1);
}

TEST_F(CoreTest, ComponentLookupsSeeComponentsAddedLater) {
    auto& o = world.create_object("o");
    EXPECT_FALSE(o.get_component<Probe>().is_set());
    EXPECT_FALSE(o.get_component<Behaviour>().is_set());
    auto& counter = o.add_component<Counter>();
    EXPECT_FALSE(o.get_component<Probe>().is_set());
    auto& probe = o.add_component<Probe>();
    EXPECT_EQ(o.get_component<Probe>().raw(), &probe);
    EXPECT_EQ(o.get_component<Behaviour>().raw(), &counter);  // still the first of the base type
    EXPECT_EQ(probe.get_component<Counter>().raw(), &counter);
    // A copy answers with its own components.
    Ref<GameObject> copy = world.instantiate(o);
    EXPECT_NE(copy->get_component<Probe>().raw(), &probe);
    EXPECT_EQ(&copy->get_component<Probe>()->game_object(), copy.raw());
    // Each reaches its own object's transform.
    EXPECT_EQ(&probe.transform(), &o.transform());
    EXPECT_EQ(&copy->get_component<Probe>()->transform(), &copy->transform());
    EXPECT_EQ(&o.transform().transform(), &o.transform());
}

TEST_F(CoreTest, CopyPlacedByItsPositionKeepsTheTemplatesTurn) {
    auto& holder = world.create_object("holder", nullptr, /*is_template=*/true);
    holder.transform().set_euler_deg({0, 0, 20});
    auto& tmpl = world.create_object("loot", &holder);
    tmpl.transform().set_local_euler_deg({0, 0, 10});
    tmpl.transform().set_local_scale({2, 3, 1});
    world.start_scene();
    Ref<GameObject> copy = world.instantiate(tmpl);
    copy->transform().set_position({-15, 40, -6});
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_NEAR(copy->transform().euler_deg().z, 30, 1e-3);  // the template's turn in the world
    EXPECT_EQ(copy->transform().position(), (engine::Vec3{-15, 40, -6}));
    EXPECT_NEAR(copy->transform().local_scale().y, 3, 1e-5);
}

TEST(RandomTest, RangeIsHalfOpenAndDegenerateRangesGiveLo) {
    engine::Random r(7);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(1, 9);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 9);
        lo |= v == 1;
        hi |= v == 8;
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(r.range(6, 6), 6);
    EXPECT_EQ(r.range(3, -2), 3);
    engine::Random a(42), b(42);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(-250, 250), b.range(-250, 250));
}

// World values composed afresh from the local ones, to hold the kept ones against.
struct Composed {
    engine::Vec3 position, scale;
    engine::Quat rotation;
};
Composed compose(const GameObject& o) {
    const engine::Transform& t = o.transform();
    if (!o.parent()) return {t.local_position(), t.local_scale(), t.local_rotation()};
    Composed p = compose(*o.parent());
    return {p.position + p.rotation.rotate(engine::scale_mul(p.scale, t.local_position())),
            engine::scale_mul(p.scale, t.local_scale()), p.rotation * t.local_rotation()};
}

TEST(TransformTest, KeptWorldValuesFollowEveryChangeInTheChain) {
    World w;
    auto& top = w.create_object("top");
    auto& mid = w.create_object("mid", &top);
    auto& leaf = w.create_object("leaf", &mid);
    auto& other = w.create_object("other");
    other.transform().set_local_position({-50, 7, 0});
    other.transform().set_local_euler_deg({0, 0, 45});
    leaf.transform().set_local_position({3, 1, 0});
    mid.transform().set_local_position({10, 0, 0});
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"as built", [] {}},
        {"top moved", [&] { top.transform().set_local_position({100, 20, 0}); }},
        {"mid turned", [&] { mid.transform().set_local_euler_deg({0, 0, 90}); }},
        {"top scaled, mirrored", [&] { top.transform().set_local_scale({-2, 3, 1}); }},
        {"mid read before the leaf", [&] { (void)mid.transform().position(); top.transform().set_local_position({0, 0, 0}); }},
        {"leaf moved", [&] { leaf.transform().set_local_position({-4, 2, 0}); }},
        {"leaf placed in the world", [&] { leaf.transform().set_position({5, 5, 0}); }},
        {"mid under another", [&] { mid.set_parent(&other); }},
        {"leaf at the top", [&] { leaf.set_parent(nullptr); }},
        {"leaf back under mid", [&] { leaf.set_parent(&mid); }},
        {"the same value again", [&] { mid.transform().set_local_euler_deg({0, 0, 90}); }},
        {"other turned", [&] { other.transform().set_local_euler_deg({0, 0, -30}); }},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        for (int read = 0; read < 2; ++read) {  // composed, then kept
            for (const GameObject* o : {&leaf, &mid}) {
                const Composed c = compose(*o);
                EXPECT_EQ(o->transform().position(), c.position);
                EXPECT_EQ(o->transform().lossy_scale(), c.scale);
                EXPECT_TRUE(o->transform().rotation() == c.rotation);
            }
        }
    }
    // A copy of a child is placed from the child's world values.
    Ref<GameObject> copy = w.instantiate(leaf);
    EXPECT_EQ(copy->transform().position(), compose(leaf).position);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
    World w;
    auto& p = w.create_object("p");
    p.transform().set_local_position({10, 0, 0});
    p.transform().set_local_scale({2, 2, 1});
    p.transform().set_local_euler_deg({0, 0, 90});
    auto& c = w.create_object("c", &p);
    c.transform().set_local_position({1, 0, 0});
    auto pos = c.transform().position();
    EXPECT_NEAR(pos.x, 10, 1e-4);
    EXPECT_NEAR(pos.y, 2, 1e-4);
    c.transform().set_position({0, 0, 0});
    EXPECT_NEAR(c.transform().position().x, 0, 1e-4);
    EXPECT_NEAR(c.transform().euler_deg().z, 90, 1e-3);

    // A new parent composes from it; at the top, world values are the local ones.
    auto& q = w.create_object("q");
    q.transform().set_local_position({0, 5, 0});
    c.set_parent(&q);
    c.transform().set_local_position({1, 0, 0});
    EXPECT_EQ(c.transform().position(), (engine::Vec3{1, 5, 0}));
    c.set_parent(nullptr);
    EXPECT_EQ(c.transform().position(), (engine::Vec3{1, 0, 0}));
    EXPECT_NEAR(c.transform().euler_deg().z, 0, 1e-3);
}

TEST(TransformTest, RevisionCountsOnlyWritesThatChangeSomething) {
    World w;
    auto& o = w.create_object("o");
    engine::Transform& t = o.transform();
    t.set_local_position({1, 2, 3});
    t.set_local_scale({-60, 60, 1});
    t.set_local_euler_deg({0, 0, 30});
    const uint64_t r = t.revision();
    // The same values again, as a follower or a facing kept by its scale writes them each frame.
    t.set_local_position({1, 2, 3});
    t.set_local_scale({-60, 60, 1});
    t.set_local_rotation(t.local_rotation());
    t.set_position(t.position());
    EXPECT_EQ(t.revision(), r);
    struct Write {
        const char* what;
        std::function<void()> act;
    };
    const Write changes[] = {
        {"position", [&] { t.set_local_position({1, 2.5f, 3}); }},
        {"depth alone", [&] { t.set_local_position({1, 2.5f, 4}); }},
        {"facing flip", [&] { t.set_local_scale({60, 60, 1}); }},
        {"turn", [&] { t.set_local_euler_deg({0, 0, 31}); }},
    };
    for (const Write& c : changes) {
        SCOPED_TRACE(c.what);
        const uint64_t before = t.revision();
        c.act();
        EXPECT_GT(t.revision(), before);
    }
}

}  // namespace
