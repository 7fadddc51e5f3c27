// A loose value tree: what scene files hold for a field, and what a dump shows of one.
// It keeps the game folders free of any file-format library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

struct Value {
    // Object: a reference to a scene object. Map: a record of named values (for example a
    // button's binding).
    enum class Type { Null, Bool, Number, String, List, Object, Map };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Value> list;
    // For Type::Object: a scene object, resolved by the loader (nullptr: a null reference).
    GameObject* object = nullptr;
    // For Type::Object naming a component: which of the object's components of the field's
    // type (0: the first), for an object that carries several.
    int32_t index = 0;
    std::vector<std::pair<std::string, Value>> map;

    // The member of a Map with this name, or nullptr.
    const Value* member(std::string_view name) const {
        for (auto& [k, v] : map)
            if (k == name) return &v;
        return nullptr;
    }

    // Same type and contents, member by member (references: the same object and index).
    bool operator==(const Value&) const = default;

    static Value null() { return {}; }
    static Value of_bool(bool b) { Value v; v.type = Type::Bool; v.boolean = b; return v; }
    static Value of_number(double n) { Value v; v.type = Type::Number; v.number = n; return v; }
    static Value of_string(std::string s) { Value v; v.type = Type::String; v.text = std::move(s); return v; }
    static Value of_list(std::vector<Value> l) { Value v; v.type = Type::List; v.list = std::move(l); return v; }
    static Value of_object(GameObject* o, int32_t index = 0) { Value v; v.type = Type::Object; v.object = o; v.index = index; return v; }
    static Value of_map(std::vector<std::pair<std::string, Value>> m) { Value v; v.type = Type::Map; v.map = std::move(m); return v; }
};

const char* to_string(Value::Type t);

}  // namespace engine
