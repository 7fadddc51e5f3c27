/*
 * Keeps a running scene's objects and drives them through fixed game frames. Display time gathers
 * in advance, which spends it in whole steps through frame; there queued calls, physics, behaviour
 * hooks, systems and removals follow in a set order. New components wait in entering_ and
 * behaviours then in pending_create_, and they reach the pass lists only at a scheduling point.
 * Removal has two stages as well: remove_object marks an object dead through its token, and
 * process_destructions later sweeps the lists and frees the memory.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace engine {

size_t detail::next_type_slot() {
    static size_t next = 0;
    return next++;
}

World::World(uint64_t seed) : random_(seed) {}

// Clearing here, while the members still exist, lets on_detach reach the world's states; Joystick
// needs that to leave its StickList.
World::~World() { clear(); }

GameObject& World::create_object(std::string name, GameObject* parent, bool is_template) {
    // A child of a template is a template too, whatever the caller passed.
    bool tmpl = is_template || (parent && parent->is_template());
    owned_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, next_id_++, std::move(name), tmpl)));
    GameObject* o = owned_.back().get();
    objects_.push_back(o);
    if (parent) o->set_parent(parent);
    return *o;
}

void World::component_added(Component& c) { entering_.push_back(&c); }

GameObject* World::copy_tree(const GameObject& src, GameObject* parent,
                             std::unordered_map<const GameObject*, GameObject*>& map) {
    // Passing false turns the copy of a template into an object in play; its children follow,
    // since their new parent is no template.
    GameObject& o = create_object(src.name(), parent, false);
    map[&src] = &o;
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.set_active(src.active_self_);
    // The transform's values come over; its identity (owner, token) is the new object's.
    o.transform_->set_local_position(src.transform_->local_position());
    o.transform_->set_local_rotation(src.transform_->local_rotation());
    o.transform_->set_local_scale(src.transform_->local_scale());
    o.transform_->set_enabled(src.transform_->enabled());
    // Starts at 1 because the transform, at index 0, came with the new object and was copied
    // above. Attaching in source order keeps the indices equal, which the component remap in
    // instantiate relies on.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        const ClassInfo* info = Registry::global().of(c);
        if (!info) throw OperationError("cannot copy unregistered component " + demangle(typeid(c).name()));
        o.attach(info->clone(c));
    }
    for (GameObject* child : src.children_) copy_tree(*child, &o, map);
    return &o;
}

Ref<GameObject> World::instantiate(const GameObject& original) {
    std::unordered_map<const GameObject*, GameObject*> map;
    // Copy from the original's world pose, as a top-level object.
    Vec3 pos = original.transform().position();
    Quat rot = original.transform().rotation();
    Vec3 scale = original.transform().lossy_scale();
    GameObject* top = copy_tree(original, nullptr, map);
    // Without a parent, local values are world values. An original at local x 1 under an
    // unrotated, unscaled parent at x 10 gives a copy at x 11.
    top->transform_->set_local_position(pos);
    top->transform_->set_local_rotation(rot);
    top->transform_->set_local_scale(scale);

    // References that point inside the copied tree now point at the copies.
    RefMap remap;
    remap.object = [&map](GameObject* o) -> GameObject* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    remap.component = [&map](Component* c) -> Component* {
        // Components are matched by index within their object. A component outside the copied tree
        // keeps its reference.
        auto it = map.find(&c->game_object());
        if (it == map.end()) return c;
        const auto& from = c->game_object().components();
        for (size_t i = 0; i < from.size(); ++i)
            if (from[i].get() == c) return it->second->components()[i].get();
        return c;
    };
    for (auto& [src, copy] : map) {
        for (auto& c : copy->components_) {
            if (const ClassInfo* info = Registry::global().of(*c))
                for (auto& f : info->fields) f->remap(*c, remap);
        }
    }
    return top->ref();
}

Ref<GameObject> World::instantiate(const GameObject& original, Vec3 position) {
    Ref<GameObject> r = instantiate(original);
    r.raw()->transform().set_local_position(position);
    return r;
}

void World::destroy(GameObject& object, float delay) {
    if (!object.token_->alive) return;
    // Counted from now: the game frame's time, which its one physics step shares, so an
    // effect timed from a contact lasts as long as one timed from a frame hook.
    double due = game_time() + (delay > 0 ? delay : 0);
    // A destroy without delay marks the object even when a delayed one came first.
    if (delay <= 0) object.destroy_marked_ = true;
    // Each object has one entry, and a further call can only bring it forward: with 5.0 stored, a
    // delay of 1 at time 2.0 makes it 3.0, while a later request for 6.0 changes nothing.
    for (auto& d : doomed_)
        if (d.object == &object) {
            d.due = std::min(d.due, due);
            return;
        }
    doomed_.push_back({&object, due});
}

void World::remove_object(GameObject& o) {
    if (!o.token_->alive) return;
    while (!o.children_.empty()) remove_object(*o.children_.back());
    // Leaving the parent shortens its children_, and that is what ends the loop above when this
    // call came from it.
    if (o.parent_) o.set_parent(nullptr);
    for (auto& c : o.components_) {
        // An object destroyed before its first scheduling point has not entered, so it gets no
        // on_leave_world; on_detach runs either way.
        if (o.entered_ && c.get() != o.transform_) c->on_leave_world();
        c->on_detach();
        c->token_->alive = false;
    }
    // A loop of its own, so that during the hooks above the components still find live_ set on
    // their siblings.
    for (auto& c : o.components_) c->live_ = false;
    o.token_->alive = false;
    o.in_play_ = false;
    removed_any_ = true;
}

void World::process_destructions() {
    if (!doomed_.empty()) {
        std::vector<Doomed> keep;
        std::vector<GameObject*> now;
        for (auto& d : doomed_) {
            // The object may have gone earlier along with its parent. Its token can still be read,
            // because the sweep below drops such entries before freeing the object.
            if (!d.object->token_->alive) continue;
            // The small allowance keeps rounding in the summed game time from costing an extra
            // frame.
            if (d.due <= game_time_ + 1e-7) now.push_back(d.object);
            else keep.push_back(d);
        }
        // doomed_ is settled before any removal, because the leave hooks may call destroy and add
        // entries. Those wait for the next call.
        doomed_ = std::move(keep);
        for (GameObject* o : now) remove_object(*o);
    }
    if (!removed_any_) return;
    removed_any_ = false;
    auto dead_c = [](Component* c) { return !c->token()->alive; };
    for (auto& pass : passes_) std::erase_if(pass, dead_c);
    std::erase_if(pending_create_, dead_c);
    std::erase_if(entering_, dead_c);
    std::erase_if(objects_, [](GameObject* o) { return !o->token_->alive; });
    std::erase_if(doomed_, [](const Doomed& d) { return !d.object->token_->alive; });
    // Must stay last: this frees the objects, and the sweeps above read tokens through raw
    // pointers to them.
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return !o->token_->alive; });
}

void World::clear() {
    // Children go with their roots. A child met later in the loop is already dead, and
    // remove_object returns at once for it.
    for (GameObject* o : objects_)
        if (!o->parent_) remove_object(*o);
    doomed_.clear();
    removed_any_ = true;
    process_destructions();
    // Calls queued for the old scene go with it. Systems, services, states and game time are kept.
    queued_calls_.clear();
}

Ref<GameObject> World::find_with_tag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o->in_play() && o->tag_ == tag && o->active_in_hierarchy()) return o->ref();
    return {};
}

// Unlike find_with_tag, this also finds inactive objects. Among equal names the earliest created
// wins.
Ref<GameObject> World::find_by_name(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o->in_play() && o->name_ == name) return o->ref();
    return {};
}

// Can be shorter than object_count(), which counts templates too.
std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (GameObject* o : objects_)
        if (o->in_play()) out.push_back(o);
    return out;
}

void World::remove_system(System* s) { std::erase(systems_, s); }

std::vector<Behaviour*> World::receivers(const GameObject& o) const {
    std::vector<Behaviour*> out;
    if (!o.in_play() || !o.active_in_hierarchy()) return out;
    for (auto& c : o.components_)
        if (c->is_behaviour()) {
            auto* b = static_cast<Behaviour*>(c.get());
            if (b->created_ && b->enabled() && b->takes(kHookContact)) out.push_back(b);
        }
    return out;
}

void World::report(const Component& c, const char* hook, const std::exception& e) {
    report(c.class_name() + "." + hook, e);
}

void World::report(const std::string& where, const std::exception& e) {
    const char* kind = dynamic_cast<const MissingReference*>(&e) ? "MissingReference"
                       : dynamic_cast<const OperationError*>(&e) ? "OperationError"
                                                                 : "Error";
    log_.write(std::string(kind) + " in " + where + ": " + e.what());
}

void World::invoke_operation(Component& target, const std::string& operation, const int32_t* arg) {
    const ClassInfo* info = Registry::global().of(target);
    const OperationInfo* op = info ? info->operation(operation) : nullptr;
    // An unregistered class or an unknown name is logged, not thrown. An operation called without
    // an argument receives 0.
    if (!op) {
        log_.write("no operation " + operation + " on " + target.class_name());
        return;
    }
    int32_t a = arg ? *arg : 0;
    guarded(target, operation.c_str(), [&] { op->call(target, a); });
}

void World::scheduling_point() {
    if (!entering_.empty()) {
        // The list is moved out first because on_enter_world may add components; they land in the
        // emptied entering_ and wait for the next scheduling point.
        auto list = std::move(entering_);
        entering_.clear();
        for (Component* c : list) {
            if (!c->token()->alive) continue;
            GameObject& o = c->game_object();
            o.entered_ = true;
            guarded(*c, "enter", [&] { c->on_enter_world(); });
            if (!c->is_behaviour()) continue;
            auto* b = static_cast<Behaviour*>(c);
            if (!b->scheduled_ && !b->created_) {
                b->scheduled_ = true;
                pending_create_.push_back(b);
            }
        }
    }
    if (pending_create_.empty()) return;
    auto list = std::move(pending_create_);
    pending_create_.clear();
    std::vector<Behaviour*> waiting;
    for (Behaviour* b : list) {
        if (!b->token()->alive) continue;
        // Creation is put off, not skipped: a disabled or inactive behaviour is tried again at
        // each later scheduling point.
        if (!b->enabled() || !b->owner_->active_in_hierarchy()) {
            waiting.push_back(b);
            continue;
        }
        // Marked and entered in its passes before on_create runs, so an on_create that throws is
        // logged once, is not repeated, and the behaviour still gets its other hooks.
        b->created_ = true;
        b->scheduled_ = false;
        for (size_t p = 0; p < kPasses; ++p)
            if (b->takes(kPassHooks[p])) passes_[p].push_back(b);
        guarded(*b, "on_create", [b] { b->on_create(); });
    }
    // Keep the order: those still waiting, then any scheduled during this pass.
    waiting.insert(waiting.end(), pending_create_.begin(), pending_create_.end());
    pending_create_ = std::move(waiting);
}

template <class Hook>
void World::run_pass(size_t pass, Hook hook, const char* name) {
    // By index: a hook may create objects, whose behaviours join at the next scheduling point.
    const std::vector<Behaviour*>& list = passes_[pass];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Asked just before each call, so a behaviour that an earlier one in the same pass has
        // disabled is already skipped.
        if (!b->active_and_enabled()) continue;
        guarded(*b, name, [&] { hook(*b); });
    }
}

void World::run_physics_step(float dt) {
    // Objects made by this frame's queued calls are created here, ahead of their first physics
    // hook.
    scheduling_point();
    run_pass(kPhysicsPass, [](Behaviour& b) { b.on_physics_step(); }, "on_physics_step");
    for (System* s : systems_) s->physics_step(*this, dt);
}

void World::start_scene() {
    scheduling_point();
    for (System* s : systems_) s->scene_started(*this);
}

namespace {

// Display times written to a few decimals (0.0333333 for a 30th of a second) fall a hair
// short of whole game steps; this much short still counts as a whole step, so such a display
// frame runs its two game frames instead of one now and three later.
constexpr double kStepSlack = 1e-5;

}  // namespace

// At 144 display frames a second each adds about 0.0069 s: from zero, two run nothing, the third
// reaches 0.0208, runs one game frame and carries 0.0042 over. A full kMaxFrameTime from zero runs
// 15.
int World::advance(float display_dt) {
    ++display_frames_;
    // NaN and negative times count as none.
    const float dt = display_dt > 0 ? std::min(display_dt, kMaxFrameTime) : 0.0f;
    display_time_ += dt;
    int ran = 0;
    while (display_time_ >= kFixedStep - kStepSlack && !quit_requested_) {
        // Because of the slack the rest can fall just below zero; the next display frame makes it
        // up.
        display_time_ -= kFixedStep;
        frame(kFixedStep);
        ++ran;
    }
    return ran;
}

float World::step_fraction() const {
    // A rest of 0.0042 s gives about 0.25; a rest below zero reads as 0.
    const double f = display_time_ / kFixedStep;
    return f > 0 ? static_cast<float>(std::min(f, 1.0)) : 0.0f;
}

void World::frame(float dt) {
    ++frame_count_;
    log_.set_frame(frame_count_);
    // With a zero, negative or NaN dt game time stands still and physics is left out, but the
    // other steps run.
    frame_dt_ = dt > 0 ? dt : 0;
    game_time_ += frame_dt_;

    // 1. queued input and button operations
    for (System* s : systems_) s->begin_frame(*this);
    if (!queued_calls_.empty()) {
        // Moved out first, so a call that queues another leaves it for the next frame instead of
        // growing the list being walked.
        auto calls = std::move(queued_calls_);
        queued_calls_.clear();
        for (auto& call : calls) {
            try {
                call();
            } catch (const std::exception& e) {
                report("queued call", e);
            }
        }
    }
    // 2. the frame's one physics step: a velocity written in the last frame's hooks is
    // applied once, for exactly this frame's time
    if (frame_dt_ > 0) run_physics_step(frame_dt_);
    // 3. creations, frame and late frame hooks
    scheduling_point();
    // Every on_frame is done before the first on_late_frame. Behaviours made in either pass get
    // on_create in the next frame at the earliest.
    run_pass(kFramePass, [](Behaviour& b) { b.on_frame(); }, "on_frame");
    run_pass(kLateFramePass, [](Behaviour& b) { b.on_late_frame(); }, "on_late_frame");
    // 4. visibility
    for (System* s : systems_) s->after_late_frame(*this);
    // 5. destructions, then a requested scene load
    process_destructions();
    if (end_of_frame_) {
        // Emptied before the call, so that the action can itself request another for the end of
        // the next frame.
        auto action = std::move(end_of_frame_);
        end_of_frame_ = nullptr;
        action();
    }
    // 6. the store's commit
    for (System* s : systems_) s->end_frame(*this);
}

}  // namespace engine
