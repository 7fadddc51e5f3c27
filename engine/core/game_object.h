// GameObject and its Transform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class World;

// Position, rotation and scale, local to the parent; world values are composed through the parents.
class Transform : public Component {
public:
    Transform() = default;
    // The values come over; the place in a tree is the new object's own.
    Transform(const Transform& other)
        : Component(other), local_position_(other.local_position_), local_rotation_(other.local_rotation_),
          local_scale_(other.local_scale_), revision_(other.revision_), changed_(++clock_) {}

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p) { write(local_position_, p); }
    void set_local_rotation(Quat q) { write(local_rotation_, q); }
    void set_local_scale(Vec3 s) { write(local_scale_, s); }

    // A top-level object's world values are its local ones, read here without a call; a
    // child's are composed through its parents once and kept until it or a parent changes.
    Vec3 position() const { return parent_ ? world_pose().position : local_position_; }
    Quat rotation() const { return parent_ ? world_pose().rotation : local_rotation_; }
    Vec3 lossy_scale() const { return parent_ ? world_pose().scale : local_scale_; }
    void set_position(Vec3 world);
    void set_rotation(Quat world);

    Vec3 euler_deg() const { return rotation().to_euler_deg(); }
    void set_euler_deg(Vec3 e) { set_rotation(Quat::from_euler_deg(e.x, e.y, e.z)); }
    Vec3 local_euler_deg() const { return local_rotation_.to_euler_deg(); }
    void set_local_euler_deg(Vec3 e) { set_local_rotation(Quat::from_euler_deg(e.x, e.y, e.z)); }

    // Bumped on every write that changes this transform; systems use it to see that game code
    // moved an object. Behaviours that write the same pose every frame (followers, a facing
    // kept by its scale) leave it as it was, so nothing has to look at those objects again.
    uint64_t revision() const { return revision_; }
    // The revisions of this transform and of every parent's, summed: it changes whenever a
    // write changes this object's world pose (revisions only grow).
    uint64_t chain_revision() const {
        uint64_t r = 0;
        for (const Transform* t = this; t; t = t->parent_) r += t->revision_;
        return r;
    }

private:
    friend class GameObject;
    void touch() {
        ++revision_;
        changed_ = ++clock_;
    }
    template <class T>
    void write(T& field, T value) {
        if (!(field == value)) touch();
        field = value;
    }
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    const Pose& world_pose() const;
    const Transform* parent_ = nullptr;  // the parent object's transform, kept by set_parent
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1, 1, 1};
    uint64_t revision_ = 0;
    // Every change of any transform's local values or parent takes the next tick of one clock;
    // a kept pose is good while nothing in its chain changed after the tick it was made at.
    inline static uint64_t clock_ = 1;
    uint64_t changed_ = ++clock_;
    mutable uint64_t pose_at_ = 0;  // 0: none kept
    mutable Pose pose_{};
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    int layer() const { return layer_; }
    void set_layer(int layer);

    // Its own flag; active in the scene means this and every parent's flag are on.
    bool active_self() const { return active_self_; }
    void set_active(bool on);
    // Kept up to date as flags and parents change, so per-frame passes read it for free.
    bool active_in_hierarchy() const { return active_in_hierarchy_; }

    bool is_template() const { return template_; }
    bool in_play() const { return in_play_; }  // alive, not a template
    bool marked_for_destroy() const { return destroy_marked_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void set_parent(GameObject* parent);  // keeps the local values

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Answers from a small per-object memo of earlier lookups (kept until a component is
    // added), so behaviours that look up their parts every frame pay a type test only once.
    template <class T>
    Ref<T> get_component() const {
        const std::type_info* key = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == key) return l.found ? Ref<T>(static_cast<T*>(l.cast), l.found->token()) : Ref<T>();
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) {
                lookups_.push_back({key, c.get(), t});
                return Ref<T>(t, c->token());
            }
        lookups_.push_back({key, nullptr, nullptr});
        return {};
    }
    template <class T>
    std::vector<Ref<T>> get_components() const {
        std::vector<Ref<T>> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.emplace_back(t, c->token());
        return out;
    }

    // Adds a component; in play it is created at the next scheduling point.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        mark_hooks(*owned);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);

    Ref<GameObject> ref() const { return Ref<GameObject>(const_cast<GameObject*>(this), token_); }
    const LifeTokenPtr& token() const { return token_; }
    uint64_t id() const { return id_; }

private:
    friend class World;
    GameObject(World& world, uint64_t id, std::string name, bool is_template);
    // Recomputes the cached active-in-scene flag here and below, telling the components of
    // every object whose flag changed.
    void refresh_active();
    struct Lookup {
        const std::type_info* type;
        Component* found;  // null: no component of that type
        void* cast;        // `found` as the looked-up type
    };

    World* world_;
    uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool template_ = false;
    bool in_play_ = false;
    bool entered_ = false;        // its components have entered the world
    bool destroy_marked_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    mutable std::vector<Lookup> lookups_;
    LifeTokenPtr token_ = LifeTokenPtr::make();
};

template <class T>
Ref<T> Component::get_component() const {
    return owner_->get_component<T>();
}

}  // namespace engine
