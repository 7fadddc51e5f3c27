#include "engine/scene/json.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

namespace {

std::string at(size_t line, size_t col) { return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": "; }

// Finds what the library refuses without saying where: the first container nested deeper than
// kMaxDepth, or the first number beyond the range of a double. Walks the text as far as it is
// well-formed JSON; "" when it finds neither. The place is "line L, column C: PATH: what", the
// path written as the scene loader writes places (objects[3].components[1].Speed).
std::string locate_limit(std::string_view text) {
    struct Level {
        bool object;
        size_t index = 0;
        std::string key;
    };
    std::vector<Level> levels;
    auto path = [&] {
        std::string p;
        for (const Level& l : levels) {
            if (!l.object) p += "[" + std::to_string(l.index) + "]";
            else if (!l.key.empty() || !p.empty()) p += (p.empty() ? "" : ".") + l.key;
        }
        return p;
    };
    auto place = [&](size_t line, size_t col, const std::string& what) {
        std::string p = path();
        return at(line, col) + (p.empty() ? "" : p + ": ") + what;
    };
    bool want_key = false;
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            col = 1;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ':') {
            ++col;
            ++i;
        } else if (c == ',') {
            if (!levels.empty()) {
                if (levels.back().object) want_key = true;
                else ++levels.back().index;
            }
            ++col;
            ++i;
        } else if (c == '{' || c == '[') {
            if (static_cast<int>(levels.size()) >= kMaxDepth)
                return place(line, col, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
            levels.push_back(Level{c == '{', 0, {}});
            want_key = c == '{';
            ++col;
            ++i;
        } else if (c == '}' || c == ']') {
            if (levels.empty()) return "";
            levels.pop_back();
            want_key = false;
            ++col;
            ++i;
        } else if (c == '"') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            if (j >= text.size() || text[j] != '"') return "";
            if (want_key && !levels.empty()) levels.back().key = std::string(text.substr(i + 1, j - i - 1));
            want_key = false;
            col += j + 1 - i;
            i = j + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            size_t j = i;
            while (j < text.size() && std::strchr("0123456789+-.eE", text[j]) && text[j] != '\0') ++j;
            std::string number(text.substr(i, j - i));
            if (!std::isfinite(std::strtod(number.c_str(), nullptr)))
                return place(line, col, "number beyond the range of a double (" + number + ")");
            col += j - i;
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
                ++i;
                ++col;
            }
        } else {
            return "";  // not JSON: the library says what is wrong
        }
    }
    return "";
}

}  // namespace

std::optional<nlohmann::ordered_json> parse_document(std::string_view text, std::string& error) {
    struct TooDeep {};
    using J = nlohmann::ordered_json;
    J::parser_callback_t limit = [](int depth, J::parse_event_t, J&) -> bool {
        if (depth >= kMaxDepth) throw TooDeep{};
        return true;
    };
    try {
        return J::parse(text.begin(), text.end(), limit);
    } catch (const J::parse_error& e) {
        error = describe_parse_error(e, text);
    } catch (const TooDeep&) {
        error = locate_limit(text);
        if (error.empty()) error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const J::exception& e) {
        // A number the library cannot hold (1e400) comes without a place.
        error = locate_limit(text);
        if (error.empty()) {
            std::string what = e.what();
            auto close = what.find("] ");
            error = close == std::string::npos ? what : what.substr(close + 2);
        }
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
