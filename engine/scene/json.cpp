#include "engine/scene/json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/scene/json_detail.h"

namespace engine {

namespace detail {

std::string describe_parse_error(const nlohmann::ordered_json::parse_error& e, std::string_view text) {
    // Count lines and columns ourselves: the library's text carries its own prefix.
    size_t byte = e.byte == 0 ? 0 : e.byte - 1;
    if (byte > text.size()) byte = text.size();
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    auto colon = what.find(": ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + reason;
}

std::optional<nlohmann::ordered_json> parse_document(std::string_view text, std::string& error) {
    struct TooDeep {};
    using J = nlohmann::ordered_json;
    J::parser_callback_t limit = [](int depth, J::parse_event_t, J&) -> bool {
        if (depth > kMaxDepth) throw TooDeep{};
        return true;
    };
    try {
        return J::parse(text.begin(), text.end(), limit);
    } catch (const J::parse_error& e) {
        error = describe_parse_error(e, text);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    return std::nullopt;
}

Value plain_value(const nlohmann::ordered_json& j) {
    using J = nlohmann::ordered_json;
    switch (j.type()) {
        case J::value_t::null: return Value::null();
        case J::value_t::boolean: return Value::of_bool(j.get<bool>());
        case J::value_t::number_integer:
        case J::value_t::number_unsigned:
        case J::value_t::number_float: return Value::of_number(j.get<double>());
        case J::value_t::string: return Value::of_string(j.get<std::string>());
        case J::value_t::array: {
            std::vector<Value> l;
            for (auto& e : j) l.push_back(plain_value(e));
            return Value::of_list(std::move(l));
        }
        case J::value_t::object: {
            std::vector<std::pair<std::string, Value>> m;
            for (auto& [k, e] : j.items()) m.emplace_back(k, plain_value(e));
            return Value::of_map(std::move(m));
        }
        default: return Value::null();
    }
}

nlohmann::ordered_json number_json(double d) {
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
    if (!std::isfinite(d)) return nullptr;  // JSON has no NaN or infinity
    float f = static_cast<float>(d);
    if (static_cast<double>(f) == d) {
        // The shortest text that reads back as this float, read back as a double.
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        double shortest = 0;
        std::from_chars(buf, r.ptr, shortest);
        return shortest;
    }
    return d;
}

nlohmann::ordered_json to_json_tree(const Value& v) {
    using J = nlohmann::ordered_json;
    switch (v.type) {
        case Value::Type::Null: return nullptr;
        case Value::Type::Bool: return v.boolean;
        case Value::Type::Number: return number_json(v.number);
        case Value::Type::String: return v.text;
        case Value::Type::List: {
            J a = J::array();
            for (auto& e : v.list) a.push_back(to_json_tree(e));
            return a;
        }
        case Value::Type::Object: {
            J o = J::object();
            if (v.object) o["ref"] = v.object->name();
            else o["ref"] = nullptr;
            if (v.index != 0) o["index"] = v.index;
            return o;
        }
        case Value::Type::Map: {
            J o = J::object();
            for (auto& [k, e] : v.map) o[k] = to_json_tree(e);
            return o;
        }
    }
    return nullptr;
}

}  // namespace detail

std::optional<Value> parse_json(std::string_view text, std::string& error) {
    auto j = detail::parse_document(text, error);
    if (!j) return std::nullopt;
    return detail::plain_value(*j);
}

std::string to_json(const Value& v, int indent) {
    // Invalid UTF-8 in a text (a stored key, an object name) is replaced, never a throw.
    return detail::to_json_tree(v).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
