// The class registry: every component class that scenes may name registers once, with its
// scene name, its scene-filled fields and its button operations. Scene loading, dumps,
// template copies and UI buttons all work through it.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace engine {

// Maps the objects and components of a copied template to their copies.
struct RefMap {
    std::function<GameObject*(GameObject*)> object;
    std::function<Component*(Component*)> component;
};

// How one field type reads from and writes to a Value. An error comes back as text
// ("expected a number"); the empty text means success.
template <class M, class = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static Value to_value(bool v) { return Value::of_bool(v); }
    static std::string from_value(const Value& v, bool& out) {
        if (v.type != Value::Type::Bool) return "expected true or false";
        out = v.boolean;
        return {};
    }
    static void remap(bool&, const RefMap&) {}
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static Value to_value(I v) { return Value::of_number(static_cast<double>(v)); }
    static std::string from_value(const Value& v, I& out) {
        if (v.type != Value::Type::Number) return "expected a number";
        double d = v.number;
        // The range first: converting a double outside it (or NaN) to an integer is undefined.
        // The upper end is the power of two just past the type's maximum, exact as a double.
        const double below = std::ldexp(1.0, std::numeric_limits<I>::digits);
        if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) && d < below)) return "number out of range";
        if (d != std::trunc(d)) return "expected a whole number";
        out = static_cast<I>(d);
        return {};
    }
    static void remap(I&, const RefMap&) {}
};

template <>
struct FieldTraits<float> {
    static Value to_value(float v) { return Value::of_number(static_cast<double>(v)); }
    static std::string from_value(const Value& v, float& out) {
        if (v.type != Value::Type::Number) return "expected a number";
        // A double beyond the float range has no float value (converting it is undefined).
        if (!(v.number >= -std::numeric_limits<float>::max() && v.number <= std::numeric_limits<float>::max()))
            return "number out of range";
        out = static_cast<float>(v.number);
        return {};
    }
    static void remap(float&, const RefMap&) {}
};

// 64-bit floats keep every number a scene file can hold as it is.
template <>
struct FieldTraits<double> {
    static Value to_value(double v) { return Value::of_number(v); }
    static std::string from_value(const Value& v, double& out) {
        if (v.type != Value::Type::Number) return "expected a number";
        out = v.number;
        return {};
    }
    static void remap(double&, const RefMap&) {}
};

template <>
struct FieldTraits<std::string> {
    static Value to_value(const std::string& v) { return Value::of_string(v); }
    static std::string from_value(const Value& v, std::string& out) {
        if (v.type != Value::Type::String) return "expected a string";
        out = v.text;
        return {};
    }
    static void remap(std::string&, const RefMap&) {}
};

namespace detail {
std::string floats_from_value(const Value& v, float* out, size_t min_n, size_t max_n);
Value floats_to_value(const float* in, size_t n);
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
    static Value to_value(Vec2 v) { float f[2] = {v.x, v.y}; return detail::floats_to_value(f, 2); }
    static std::string from_value(const Value& v, Vec2& out) {
        float f[2] = {0, 0};
        auto e = detail::floats_from_value(v, f, 2, 2);
        if (e.empty()) out = {f[0], f[1]};
        return e;
    }
    static void remap(Vec2&, const RefMap&) {}
};

template <>
struct FieldTraits<Vec3> {
    static Value to_value(Vec3 v) { float f[3] = {v.x, v.y, v.z}; return detail::floats_to_value(f, 3); }
    static std::string from_value(const Value& v, Vec3& out) {
        float f[3] = {0, 0, 0};
        auto e = detail::floats_from_value(v, f, 2, 3);
        if (e.empty()) out = {f[0], f[1], f[2]};
        return e;
    }
    static void remap(Vec3&, const RefMap&) {}
};

// Colours are written as [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldTraits<Color> {
    static Value to_value(Color c) { float f[4] = {c.r, c.g, c.b, c.a}; return detail::floats_to_value(f, 4); }
    static std::string from_value(const Value& v, Color& out) {
        float f[4] = {1, 1, 1, 1};
        auto e = detail::floats_from_value(v, f, 3, 4);
        if (e.empty()) out = {f[0], f[1], f[2], f[3]};
        return e;
    }
    static void remap(Color&, const RefMap&) {}
};

// References are written as the id of a scene object; a component reference takes the
// first component of the field's type on that object, or the one its index names.
template <class T>
struct FieldTraits<Ref<T>> {
    static Value to_value(const Ref<T>& r) {
        if (!r.valid()) return Value::null();
        if constexpr (std::is_same_v<T, GameObject>) {
            return Value::of_object(r.raw());
        } else {
            GameObject& o = r.raw()->game_object();
            auto all = o.template get_components<T>();
            int32_t index = 0;
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].raw() == r.raw()) index = static_cast<int32_t>(i);
            return Value::of_object(&o, index);
        }
    }
    static std::string from_value(const Value& v, Ref<T>& out) {
        if (v.type == Value::Type::Null || (v.type == Value::Type::Object && v.object == nullptr)) {
            out.reset();
            return {};
        }
        if (v.type != Value::Type::Object) return "expected an object reference";
        if constexpr (std::is_same_v<T, GameObject>) {
            if (v.index != 0) return "an object reference names no component";
            out = v.object->ref();
        } else {
            auto all = v.object->template get_components<T>();
            if (all.empty()) return "the referenced object has no " + type_name<T>();
            if (v.index < 0 || static_cast<size_t>(v.index) >= all.size())
                return "the referenced object has " + std::to_string(all.size()) + " " + type_name<T>() +
                       ", no number " + std::to_string(v.index);
            out = all[static_cast<size_t>(v.index)];
        }
        return {};
    }
    static void remap(Ref<T>& r, const RefMap& map) {
        if (!r.is_set()) return;
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* to = map.object(r.raw());
            if (to != r.raw()) r = to->ref();
        } else {
            Component* to = map.component(r.raw());
            if (to != r.raw()) r = Ref<T>(static_cast<T*>(to), to->token());
        }
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static Value to_value(const std::vector<E>& v) {
        std::vector<Value> out;
        out.reserve(v.size());
        for (auto& e : v) out.push_back(FieldTraits<E>::to_value(e));
        return Value::of_list(std::move(out));
    }
    static std::string from_value(const Value& v, std::vector<E>& out) {
        if (v.type != Value::Type::List) return "expected a list";
        std::vector<E> tmp(v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i) {
            auto e = FieldTraits<E>::from_value(v.list[i], tmp[i]);
            if (!e.empty()) return "[" + std::to_string(i) + "]: " + e;
        }
        out = std::move(tmp);
        return {};
    }
    static void remap(std::vector<E>& v, const RefMap& map) {
        for (auto& e : v) FieldTraits<E>::remap(e, map);
    }
};

class FieldInfo {
public:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}
    virtual ~FieldInfo() = default;
    const std::string& name() const { return name_; }
    virtual Value get(const Component& c) const = 0;
    virtual std::string set(Component& c, const Value& v) const = 0;
    virtual void remap(Component& c, const RefMap& map) const = 0;

private:
    std::string name_;
};

template <class T, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, M T::*member) : FieldInfo(std::move(name)), member_(member) {}
    Value get(const Component& c) const override {
        return FieldTraits<M>::to_value(static_cast<const T&>(c).*member_);
    }
    std::string set(Component& c, const Value& v) const override {
        return FieldTraits<M>::from_value(v, static_cast<T&>(c).*member_);
    }
    void remap(Component& c, const RefMap& map) const override {
        FieldTraits<M>::remap(static_cast<T&>(c).*member_, map);
    }

private:
    M T::*member_;
};

// One element of an array member, a field of its own in scenes ("pre1", "pre2", ...).
template <class T, class M, size_t N>
class ElementField final : public FieldInfo {
public:
    ElementField(std::string name, std::array<M, N> T::*member, size_t index)
        : FieldInfo(std::move(name)), member_(member), index_(index) {}
    Value get(const Component& c) const override {
        return FieldTraits<M>::to_value((static_cast<const T&>(c).*member_)[index_]);
    }
    std::string set(Component& c, const Value& v) const override {
        return FieldTraits<M>::from_value(v, (static_cast<T&>(c).*member_)[index_]);
    }
    void remap(Component& c, const RefMap& map) const override {
        FieldTraits<M>::remap((static_cast<T&>(c).*member_)[index_], map);
    }

private:
    std::array<M, N> T::*member_;
    size_t index_;
};

struct OperationInfo {
    std::string name;
    bool takes_int = false;
    std::function<void(Component&, int32_t)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool is_behaviour = false;
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<std::unique_ptr<FieldInfo>> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B, class M>
    ClassBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        info_.fields.push_back(std::make_unique<MemberField<T, M>>(std::move(name), static_cast<M T::*>(member)));
        return *this;
    }
    // Element `index` of an array member as the field `name`; an index past the array's end
    // is a fault of the registering code and throws std::out_of_range.
    template <class B, class M, size_t N>
    ClassBuilder& element(std::string name, std::array<M, N> B::*member, size_t index) {
        static_assert(std::is_base_of_v<B, T>);
        if (index >= N) throw std::out_of_range("field " + name + ": element " + std::to_string(index) + " of " + std::to_string(N));
        info_.fields.push_back(std::make_unique<ElementField<T, M, N>>(std::move(name), static_cast<std::array<M, N> T::*>(member), index));
        return *this;
    }
    template <class B>
    ClassBuilder& operation(std::string name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, T>);
        info_.operations.push_back({std::move(name), false, [fn](Component& c, int32_t) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class B>
    ClassBuilder& operation(std::string name, void (B::*fn)(int32_t)) {
        static_assert(std::is_base_of_v<B, T>);
        info_.operations.push_back({std::move(name), true, [fn](Component& c, int32_t a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }

private:
    ClassInfo& info_;
};

class Registry {
public:
    static Registry& global();

    // Registers T under a scene name. Registering a name twice replaces the first entry,
    // so a module's registration function may run more than once.
    template <class T>
    ClassBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = typeid(T);
        info->is_behaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (std::is_default_constructible_v<T>)
            info->make = []() -> std::unique_ptr<Component> {
                auto c = std::make_unique<T>();
                mark_hooks(*c);
                return c;
            };
        info->clone = [](const Component& c) -> std::unique_ptr<Component> {
            auto copy = std::make_unique<T>(static_cast<const T&>(c));
            mark_hooks(*copy);
            return copy;
        };
        ClassInfo& ref = *info;
        insert(std::move(info));
        return ClassBuilder<T>(ref);
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const ClassInfo* of(const Component& c) const { return find(typeid(c)); }
    std::vector<const ClassInfo*> all() const;

private:
    void insert(std::unique_ptr<ClassInfo> info);
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> by_name_;
    std::unordered_map<std::type_index, ClassInfo*> by_type_;
};

// Registered fields by name, for behaviours that meet a component of a folder they do not
// link against (a weapon's facing written by the battle's older controller, a coin counter's
// text read by the player's health). Each failure ends the operation with its own message.

// The first component on `object` registered under `class_name`; MissingReference when none.
Component& component_named(const GameObject& object, std::string_view class_name);
// A registered field's value; OperationError for a field the class does not register.
Value read_field(const Component& c, std::string_view field);
// Writes a registered field as the scene loader does; OperationError for an unknown field or
// a value of the wrong type.
void write_field(Component& c, std::string_view field, const Value& value);

}  // namespace engine
