// The world: the running scene's objects and templates, and the main loop that runs them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine {

namespace detail {

// A small number for each type a world is asked for as a service or a state, handed out once
// per type: the place of that type in every world's tables, so a lookup hashes no type name.
size_t next_type_slot();
template <class T>
size_t type_slot() {
    static const size_t slot = next_type_slot();
    return slot;
}

}  // namespace detail

// An engine module that takes part in the main loop (physics, visibility, input, the store).
// Each hook has its place in the frame; see World::frame.
class System {
public:
    virtual ~System() = default;
    virtual void begin_frame(World&) {}               // step 1, before queued button operations
    virtual void physics_step(World&, float /*dt*/) {} // step 2, after on_physics_step
    virtual void after_late_frame(World&) {}          // step 4
    virtual void end_frame(World&) {}                 // step 6
    virtual void scene_started(World&) {}             // once, after a scene's first creation pass
};

// State an engine module keeps in each world for itself (such as the lists of its
// components in play), made at first use and owned by the world.
class WorldState {
public:
    virtual ~WorldState() = default;
};

class World {
public:
    // The game's step: every game frame covers this much game time with exactly one physics
    // step, at whatever rate the display runs (see advance).
    static constexpr float kFixedStep = 1.0f / 60.0f;
    // Display time beyond this in one display frame (a hitch: a window dragged, a debugger
    // stop) is dropped, so the game does not leap ahead.
    static constexpr float kMaxFrameTime = 0.25f;

    explicit World(uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    // A new object; with a parent it becomes that parent's child. Templates take no part in play.
    GameObject& create_object(std::string name, GameObject* parent = nullptr, bool is_template = false);
    // Copies an object (usually a template) and its children as a new top-level object with the
    // original's current values. Its creation runs at the next scheduling point.
    Ref<GameObject> instantiate(const GameObject& original);
    Ref<GameObject> instantiate(const GameObject& original, Vec3 position);
    // Marks an object; it leaves at the end of the frame (or once `delay` seconds of game time
    // have passed). Destroying twice is harmless; the earlier time holds.
    void destroy(GameObject& object, float delay = 0.0f);
    // Removes every object and template at once (scene replacement).
    void clear();

    Ref<GameObject> find_with_tag(std::string_view tag) const;
    template <class T>
    Ref<T> find_component() const {
        for (auto* o : objects_)
            if (o->in_play() && o->active_in_hierarchy())
                if (auto r = o->get_component<T>(); r.is_set()) return r;
        return {};
    }
    Ref<GameObject> find_by_name(std::string_view name) const;
    // Live objects in creation order (templates excluded), for dumps and systems.
    std::vector<GameObject*> objects() const;
    size_t object_count() const { return objects_.size(); }

    // ---- the main loop ----
    // The scheduling point of a freshly loaded scene: creations, then the systems' start.
    void start_scene();
    // One game frame of `dt` seconds, in lockstep with exactly one physics step of `dt` (none
    // when `dt` is 0): the steps of the engine contract, in order. The game itself runs only
    // frames of kFixedStep, through advance; other lengths serve tests of a single frame.
    void frame(float dt = kFixedStep);
    // One display frame: `display_dt` seconds of real time (held to [0, kMaxFrameTime]) join
    // what earlier display frames left over, and as many game frames of kFixedStep run as
    // that time covers, possibly none. Returns how many ran.
    int advance(float display_dt);

    // ---- time ----
    // The game frame's time: what timers and cool-downs count, the same in its physics step.
    float delta_time() const { return frame_dt_; }
    // Game time now; a game frame's physics step has reached the frame's time.
    double game_time() const { return game_time_; }
    // Game frames run.
    uint64_t frame_count() const { return frame_count_; }
    // Display frames run through advance.
    uint64_t display_frame_count() const { return display_frames_; }
    // How far display time has gone past the last game frame, as a part of kFixedStep in
    // [0, 1): where a drawing places bodies between their last two physics states.
    float step_fraction() const;

    // ---- application ----
    void set_target_frame_rate(int fps) { target_fps_ = fps; }
    int target_frame_rate() const { return target_fps_; }
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    Random& random() { return random_; }
    DebugLog& log() { return log_; }

    // ---- services and systems ----
    template <class S>
    void provide(S* service) {
        const size_t i = detail::type_slot<std::remove_cv_t<S>>();
        if (services_.size() <= i) services_.resize(i + 1, nullptr);
        services_[i] = service;
    }
    template <class S>
    S* try_service() const {
        const size_t i = detail::type_slot<std::remove_cv_t<S>>();
        return i < services_.size() ? static_cast<S*>(services_[i]) : nullptr;
    }
    template <class S>
    S& service() const;
    void add_system(System* s) { systems_.push_back(s); }
    template <class T>
    T& state() {
        const size_t i = detail::type_slot<T>();
        if (states_.size() <= i) states_.resize(i + 1);
        auto& slot = states_[i];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }
    void remove_system(System* s);

    // ---- calls from outside the hooks ----
    // Delivered at the start of the next frame (UI button operations), each under the same
    // catch as a hook: a failure is logged in one line and the next call still runs.
    void queue_call(std::function<void()> call) { queued_calls_.push_back(std::move(call)); }
    // Runs after this frame's destructions (scene loads); the last request wins.
    void request_end_of_frame(std::function<void()> action) { end_of_frame_ = std::move(action); }
    // Calls a registered operation of a component, guarded like a hook.
    void invoke_operation(Component& target, const std::string& operation, const int32_t* arg);
    // Runs `f` as hook `hook` of `c`: a HookAbort (or any other exception) is logged in one
    // line and swallowed, so play goes on.
    template <class F>
    void guarded(const Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            report(c, hook, e);
        }
    }

    // The behaviours of an object that take contacts now: created, enabled, on an active object
    // in play, of a class that fills on_contact, in component order. Physics delivers to them.
    std::vector<Behaviour*> receivers(const GameObject& o) const;

    // Engine-internal: a component was added to an object of this world.
    void component_added(Component& c);

private:
    friend class GameObject;
    void scheduling_point();
    void run_physics_step(float dt);
    void process_destructions();
    void remove_object(GameObject& o);
    void report(const Component& c, const char* hook, const std::exception& e);
    void report(const std::string& where, const std::exception& e);
    template <class Hook>
    void run_pass(size_t pass, Hook hook, const char* name);
    GameObject* copy_tree(const GameObject& src, GameObject* parent, std::unordered_map<const GameObject*, GameObject*>& map);

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> objects_;        // live objects, creation order
    std::vector<Component*> entering_;        // components of live objects not yet entered
    std::vector<Behaviour*> pending_create_;  // behaviours waiting for their creation
    // The created behaviours each pass runs, in creation order: those whose class fills the
    // pass's hook.
    enum Pass : size_t { kPhysicsPass, kFramePass, kLateFramePass, kPasses };
    static constexpr HookBit kPassHooks[kPasses] = {kHookPhysicsStep, kHookFrame, kHookLateFrame};
    std::vector<Behaviour*> passes_[kPasses];
    struct Doomed {
        GameObject* object;
        double due;
    };
    std::vector<Doomed> doomed_;
    std::vector<std::function<void()>> queued_calls_;
    std::function<void()> end_of_frame_;
    std::vector<System*> systems_;
    std::vector<void*> services_;                          // by type slot
    std::vector<std::unique_ptr<WorldState>> states_;      // by type slot

    uint64_t next_id_ = 1;
    uint64_t frame_count_ = 0;
    uint64_t display_frames_ = 0;
    double game_time_ = 0;
    double display_time_ = 0;  // display time not yet covered by a game frame
    float frame_dt_ = 0;
    bool removed_any_ = false;
    int target_fps_ = -1;
    bool quit_requested_ = false;
    Random random_;
    DebugLog log_;
};

template <class S>
S& World::service() const {
    S* s = try_service<S>();
    if (!s) throw MissingReference("no " + type_name<S>() + " service in this world");
    return *s;
}

}  // namespace engine
