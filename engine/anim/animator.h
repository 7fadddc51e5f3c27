// The animation state machine model: named bool, int and float parameters and a playback speed.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class Animator : public Component {
public:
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
    std::map<std::string, std::string> parameters;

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

}  // namespace engine
