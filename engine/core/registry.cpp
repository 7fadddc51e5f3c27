/*
 * Holds the lookup side of the class registry and the by-name field access built on it. A
 * component's type leads to its ClassInfo, whose FieldInfo then converts between the member and a
 * Value. Conversion errors travel as text, empty for success, until write_field turns them into
 * exceptions. The name map owns each ClassInfo, while the type map only points into it.
 */
#include "engine/core/registry.h"

#include <cmath>
#include <limits>

#include "engine/core/errors.h"

namespace engine {

const char* to_string(Value::Type t) {
    switch (t) {
        case Value::Type::Null: return "null";
        case Value::Type::Bool: return "a boolean";
        case Value::Type::Number: return "a number";
        case Value::Type::String: return "a string";
        case Value::Type::List: return "a list";
        case Value::Type::Object: return "an object reference";
        case Value::Type::Map: return "a record";
    }
    return "?";
}

namespace detail {

// Returns an error text, or an empty one on success, and leaves slots past the list's end
// untouched. With bounds 2 and 3, the list [4, 5] fills two floats and the caller's preset third
// stays.
std::string floats_from_value(const Value& v, float* out, size_t min_n, size_t max_n) {
    if (v.type != Value::Type::List || v.list.size() < min_n || v.list.size() > max_n)
        return min_n == max_n ? "expected a list of " + std::to_string(min_n) + " numbers"
                              : "expected a list of " + std::to_string(min_n) + " to " + std::to_string(max_n) + " numbers";
    for (size_t i = 0; i < v.list.size(); ++i) {
        if (v.list[i].type != Value::Type::Number) return "expected a list of numbers";
        double d = v.list[i].number;
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too.
        if (!(d >= -std::numeric_limits<float>::max() && d <= std::numeric_limits<float>::max())) return "number out of range";
        // A later bad element leaves earlier ones already written, so callers pass a scratch array
        // and copy it only on success.
        out[i] = static_cast<float>(d);
    }
    return {};
}

Value floats_to_value(const float* in, size_t n) {
    std::vector<Value> l;
    for (size_t i = 0; i < n; ++i) l.push_back(Value::of_number(in[i]));
    return Value::of_list(std::move(l));
}

}  // namespace detail

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f->name() == n) return f.get();
    return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::global() {
    static Registry r;
    return r;
}

// Replacing a name destroys the old ClassInfo, so pointers to it or its fields from earlier
// lookups dangle afterwards.
void Registry::insert(std::unique_ptr<ClassInfo> info) {
    auto it = by_name_.find(info->name);
    if (it != by_name_.end()) {
        // The type entry goes first, because its key is read from the ClassInfo that the next line
        // frees.
        by_type_.erase(it->second->type);
        by_name_.erase(it);
    }
    by_type_[info->type] = info.get();
    // The key is copied out because info is moved from in the same call.
    std::string name = info->name;
    by_name_.emplace(std::move(name), std::move(info));
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// Follows the map's order, sorted by name.
std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [_, info] : by_name_) out.push_back(info.get());
    return out;
}

namespace {
const FieldInfo& registered_field(const Component& c, std::string_view field) {
    const ClassInfo* info = Registry::global().of(c);
    const FieldInfo* f = info ? info->field(field) : nullptr;
    if (!f) throw OperationError("no field " + std::string(field) + " on " + c.class_name());
    return *f;
}
}  // namespace

Component& component_named(const GameObject& object, std::string_view class_name) {
    for (const auto& c : object.components()) {
        const ClassInfo* info = Registry::global().of(*c);
        // Components of unregistered classes are passed over; the name compared is the registered
        // one.
        if (info && info->name == class_name) return *c;
    }
    throw MissingReference(object.name() + " has no " + std::string(class_name));
}

Value read_field(const Component& c, std::string_view field) { return registered_field(c, field).get(c); }

void write_field(Component& c, std::string_view field, const Value& value) {
    // A rejected value throws before on_fields_written, so the component is notified only after a
    // successful write.
    std::string error = registered_field(c, field).set(c, value);
    if (!error.empty()) throw OperationError(c.class_name() + "." + std::string(field) + ": " + error);
    c.on_fields_written();
}

}  // namespace engine
