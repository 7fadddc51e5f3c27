// Engine-internal: what the scene loader and the pieces pass share to walk a parsed document
// and to name a place in it ("objects[3].components[1].speed") when they refuse something.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine::detail {

// The first fault found ends a walk; it carries the place in the file.
struct Refusal {
    std::string place;
    std::string what;
};

// What a refusal says a value is ("expected a list, found a number").
inline const char* kind(const Value& v) {
    switch (v.type) {
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return "a boolean";
        case Value::Type::Number: return "a number";
        case Value::Type::String: return "a string";
        case Value::Type::List: return "a list";
        case Value::Type::Object: return "a reference";
        case Value::Type::Map: return "an object";
    }
    return "a value";
}

inline std::string join(const std::string& place, std::string_view key) {
    return place.empty() ? std::string(key) : place + "." + std::string(key);
}
inline std::string index_place(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

// The member `key` of a map, or nullptr (also for a value that is no map).
inline Value* member(Value& m, std::string_view key) {
    if (m.type != Value::Type::Map) return nullptr;
    for (auto& [k, v] : m.map)
        if (k == key) return &v;
    return nullptr;
}

// The shape of a reference: {"ref": ...} or {"ref": ..., "index": N}.
inline bool is_ref(const Value& v) {
    if (v.type != Value::Type::Map || !v.member("ref")) return false;
    return v.map.size() == 1 || (v.map.size() == 2 && v.member("index"));
}

// A step into a value on the way down a walk, so that a place inside it is formed only when
// one is needed.
struct Step {
    const Step* up;
    const std::string* key;  // nullptr: the list element `index`
    size_t index;
};

// `place` followed by the steps down to `at`.
inline std::string path_of(std::string place, const Step* at) {
    std::vector<const Step*> down;
    for (; at; at = at->up) down.push_back(at);
    for (auto it = down.rbegin(); it != down.rend(); ++it)
        place = (*it)->key ? join(place, *(*it)->key) : index_place(place, (*it)->index);
    return place;
}

}  // namespace engine::detail
