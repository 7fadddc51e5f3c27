// The animation state machine model: named bool, int and float parameters and a playback speed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

// The declared parameters, name to "bool", "int" or "float": a map that counts its changes, so
// an animator can remember where a name led until the declarations change.
class ParameterKinds {
public:
    using Map = std::map<std::string, std::string>;
    ParameterKinds() = default;
    ParameterKinds(std::initializer_list<Map::value_type> kinds) : map_(kinds) {}
    ParameterKinds(const ParameterKinds&) = default;
    ParameterKinds& operator=(const ParameterKinds& other) { return assign(other.map_); }
    ParameterKinds& operator=(std::initializer_list<Map::value_type> kinds) { return assign(Map(kinds)); }
    ParameterKinds& assign(Map kinds) {
        map_ = std::move(kinds);
        ++revision_;
        return *this;
    }
    std::string& operator[](const std::string& name) {
        ++revision_;
        return map_[name];
    }

    const Map& map() const { return map_; }
    Map::const_iterator find(const std::string& name) const { return map_.find(name); }
    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }
    size_t count(const std::string& name) const { return map_.count(name); }
    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    uint64_t revision() const { return revision_; }

private:
    Map map_;
    uint64_t revision_ = 0;
};

class Animator : public Component {
public:
    Animator() = default;
    // A copy takes the declarations and the values; what it remembers of lookups is its own.
    Animator(const Animator& other)
        : Component(other), speed(other.speed), parameters(other.parameters), values_(other.values_) {}

    float speed = 1.0f;

    // Setting a parameter the animator does not declare, or one of another type, does nothing
    // (and aborts nothing); it leaves one line in the debug log.
    void set_bool(const std::string& name, bool v);
    void set_integer(const std::string& name, int v);
    void set_float(const std::string& name, float v);
    // An undeclared parameter, or one of another type, reads false, 0 or 0.0.
    bool get_bool(const std::string& name) const;
    int get_integer(const std::string& name) const;
    float get_float(const std::string& name) const;
    bool has_parameter(const std::string& name) const;

    // Declared parameters by name: "bool", "int" or "float", from the scene.
    ParameterKinds parameters;

    void on_enter_world() override;
    static void describe();

private:
    struct Slot {
        bool b = false;
        int i = 0;
        float f = 0;
    };
    Slot* slot(const std::string& name, const char* kind, const char* op);
    const Slot* find(const std::string& name, const char* kind) const;
    std::map<std::string, Slot> values_;
    // Where names set since the declarations last changed led (game code sets the same few
    // every frame); refusals are not remembered, so each one is still logged.
    struct Found {
        std::string name;
        const char* kind;
        Slot* slot;
    };
    std::vector<Found> found_;
    uint64_t found_revision_ = 0;
};

// A record of named values ({"name": value, ...}) as a map, each value by its own traits.
template <class V>
struct FieldTraits<std::map<std::string, V>> {
    static Value to_value(const std::map<std::string, V>& m) {
        std::vector<std::pair<std::string, Value>> out;
        for (auto& [k, v] : m) out.emplace_back(k, FieldTraits<V>::to_value(v));
        return Value::of_map(std::move(out));
    }
    static std::string from_value(const Value& v, std::map<std::string, V>& out) {
        if (v.type != Value::Type::Map) return "expected a record";
        std::map<std::string, V> tmp;
        for (auto& [k, member] : v.map) {
            V value{};
            auto e = FieldTraits<V>::from_value(member, value);
            if (!e.empty()) return k + ": " + e;
            if (!tmp.emplace(k, std::move(value)).second) return "\"" + k + "\" given twice";
        }
        out = std::move(tmp);
        return {};
    }
    static void remap(std::map<std::string, V>& m, const RefMap& map) {
        for (auto& [k, v] : m) FieldTraits<V>::remap(v, map);
    }
};

template <>
struct FieldTraits<ParameterKinds> {
    static Value to_value(const ParameterKinds& p) { return FieldTraits<ParameterKinds::Map>::to_value(p.map()); }
    static std::string from_value(const Value& v, ParameterKinds& out) {
        ParameterKinds::Map kinds;
        std::string e = FieldTraits<ParameterKinds::Map>::from_value(v, kinds);
        if (e.empty()) out.assign(std::move(kinds));
        return e;
    }
    static void remap(ParameterKinds&, const RefMap&) {}
};

}  // namespace engine
