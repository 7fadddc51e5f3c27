#include "engine/scene/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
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
    struct TooMany {};
    using J = nlohmann::ordered_json;
    size_t values = 0;
    J::parser_callback_t limit = [&values](int depth, J::parse_event_t event, J&) -> bool {
        if (depth >= kMaxDepth) throw TooDeep{};
        if (event != J::parse_event_t::key && event != J::parse_event_t::object_end && event != J::parse_event_t::array_end &&
            ++values > kMaxValues)
            throw TooMany{};
        return true;
    };
    try {
        return J::parse(text.begin(), text.end(), limit);
    } catch (const J::parse_error& e) {
        error = describe_parse_error(e, text);
    } catch (const TooDeep&) {
        error = locate_limit(text);
        if (error.empty()) error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } catch (const TooMany&) {
        error = too_many_values();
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

namespace {

// A reader for the documents the game writes and reads every day. It takes what it is sure of
// and gives up on anything else (a syntax error, a "\u" escape, a byte-order mark, a duplicate
// key, a number beyond a double, nesting near the limit): the library then reads the text and
// says what is wrong, with its place. What it takes, it reads to the same tree as the library.
//
// Two passes: the first checks the text and notes each token (a container with its size, a
// string's place in the text, a number's value); the second builds the tree from those notes,
// each container allocated once at its size and every element made in place.
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : begin_(text.data()), end_(text.data() + text.size()) {}

    bool document(Value& out) {
        p_ = begin_;
        // About one token for every 8 bytes of a scene file; a huge text grows the list as it goes.
        tokens_.reserve(std::min<size_t>(static_cast<size_t>(end_ - begin_) / 8, size_t{1} << 20));
        skip_space();
        if (!scan(0)) return false;
        skip_space();
        if (p_ != end_) return false;
        next_ = 0;
        build(out);
        return !twice_;
    }

private:
    enum Kind : uint8_t { kMap, kList, kString, kEscaped, kNumber, kTrue, kFalse, kNull };
    struct Token {
        Kind kind;
        uint32_t size;   // a container's elements, a string's bytes
        size_t at;       // a string's first byte, a number's index in numbers_
    };

    // Bytes that stand for themselves inside a string: printable ASCII but '"' and '\\'.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> t{};
        for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return t;
    }();
    static bool plain(unsigned char c) { return kPlain[c]; }
    static bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void skip_space() {
        while (p_ != end_ && space(*p_)) ++p_;
    }

    bool literal(const char* word, size_t n, Kind kind) {
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        tokens_.push_back({kind, 0, 0});
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Containers stop short of the library's depth limit, so the library alone decides there.
    static constexpr int kDepth = kMaxDepth - 2;

    // ---- the first pass: is it plain JSON; the notes ----

    bool scan(int depth) {
        if (p_ == end_) return false;
        if (++values_ > kMaxValues) {
            too_many_ = true;
            return false;
        }
        switch (*p_) {
            case '{': return scan_container(depth + 1, '}', kMap);
            case '[': return scan_container(depth + 1, ']', kList);
            case '"': return scan_string();
            case 't': return literal("true", 4, kTrue);
            case 'f': return literal("false", 5, kFalse);
            case 'n': return literal("null", 4, kNull);
            default: return scan_number();
        }
    }

    bool scan_container(int depth, char close, Kind kind) {
        if (depth > kDepth) return false;
        ++p_;
        size_t slot = tokens_.size();
        tokens_.push_back({kind, 0, 0});
        skip_space();
        if (p_ != end_ && *p_ == close) {
            ++p_;
            return true;
        }
        uint32_t n = 0;
        for (;;) {
            skip_space();
            if (kind == kMap) {
                if (p_ == end_ || *p_ != '"' || !scan_string()) return false;
                skip_space();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                skip_space();
            }
            if (!scan(depth)) return false;
            ++n;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != close) return false;
            ++p_;
            tokens_[slot].size = n;
            return true;
        }
    }

    // Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF), as the
    // library demands; the simple escapes.
    bool scan_string() {
        const char* first = ++p_;
        bool escaped = false;
        for (;;) {
            while (p_ != end_ && plain(static_cast<unsigned char>(*p_))) ++p_;
            if (p_ == end_) return false;
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++p_ == end_ || *p_ == '\0' || !std::strchr("\"\\/bfnrt", *p_)) return false;
                ++p_;
                escaped = true;
            } else if (!scan_utf8(c)) {
                return false;
            }
        }
        if (p_ - first > static_cast<std::ptrdiff_t>(UINT32_MAX)) return false;
        tokens_.push_back({escaped ? kEscaped : kString, static_cast<uint32_t>(p_ - first), static_cast<size_t>(first - begin_)});
        ++p_;
        return true;
    }

    bool scan_utf8(unsigned char lead) {
        size_t n;
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) n = 1;
        else if (lead == 0xE0) n = 2, lo = 0xA0;
        else if (lead == 0xED) n = 2, hi = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) n = 2;
        else if (lead == 0xF0) n = 3, lo = 0x90;
        else if (lead == 0xF4) n = 3, hi = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3) n = 3;
        else return false;
        if (static_cast<size_t>(end_ - p_) <= n) return false;
        auto b = [&](size_t i) { return static_cast<unsigned char>(p_[i]); };
        if (b(1) < lo || b(1) > hi) return false;
        for (size_t i = 2; i <= n; ++i)
            if (b(i) < 0x80 || b(i) > 0xBF) return false;
        p_ += n + 1;
        return true;
    }

    // JSON's number grammar exactly. A whole number of up to 18 digits is read as an integer
    // (so "-0" is 0, as the library has it); any other number is the nearest double: directly
    // when its digits and its power of ten are both exact doubles (one rounding), else through
    // the standard reader.
    bool scan_number() {
        const char* start = p_;
        bool negative = p_ != end_ && *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !digit(*p_)) return false;
        uint64_t mantissa = 0;
        int digits = 0, scale = 0;  // significant digits taken; the power of ten they lack
        auto take = [&](char c) {
            if (digits == 0 && c == '0') return;
            if (digits < 19) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            ++digits;
        };
        if (*p_ == '0') ++p_;
        else
            while (p_ != end_ && digit(*p_)) take(*p_++);
        const char* int_end = p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            if (++p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) {
                take(*p_++);
                --scale;
            }
        }
        bool long_exponent = false;
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            bool minus = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
            if (p_ == end_ || !digit(*p_)) return false;
            int e = 0, n = 0;
            for (; p_ != end_ && digit(*p_); ++p_, ++n)
                if (n < 6) e = e * 10 + (*p_ - '0');
            long_exponent = n >= 6;
            scale += minus ? -e : e;
        }
        double number = 0;
        const char* first_digit = negative ? start + 1 : start;
        static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (whole && int_end - first_digit <= 18) {
            auto n = static_cast<int64_t>(mantissa);
            number = static_cast<double>(negative ? -n : n);
        } else if (!long_exponent && digits <= 15 && scale >= -22 && scale <= 22) {
            double m = static_cast<double>(mantissa);
            double d = scale >= 0 ? m * kTens[scale] : m / kTens[-scale];
            number = negative ? -d : d;
        } else {
            auto r = std::from_chars(start, p_, number);
            if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(number)) return false;
        }
        tokens_.push_back({kNumber, 0, numbers_.size()});
        numbers_.push_back(number);
        return true;
    }

    // ---- the second pass: the tree from the notes ----

    void build(Value& out) {
        const Token& t = tokens_[next_++];
        switch (t.kind) {
            case kMap:
                out.type = Value::Type::Map;
                out.map.reserve(t.size);
                for (uint32_t i = 0; i < t.size; ++i) {
                    const Token& key = tokens_[next_++];
                    if (key.kind == kString) {
                        // Made in place from the text: most keys are plain.
                        build(out.map.emplace_back(std::piecewise_construct, std::forward_as_tuple(begin_ + key.at, key.size),
                                                   std::forward_as_tuple())
                                  .second);
                        continue;
                    }
                    auto& m = out.map.emplace_back();
                    text(key, m.first);
                    build(m.second);
                }
                if (t.size > 1 && !unique_keys(out.map)) twice_ = true;
                break;
            case kList:
                out.type = Value::Type::List;
                out.list.reserve(t.size);
                for (uint32_t i = 0; i < t.size; ++i) build(out.list.emplace_back());
                break;
            case kString:
            case kEscaped:
                out.type = Value::Type::String;
                text(t, out.text);
                break;
            case kNumber:
                out.type = Value::Type::Number;
                out.number = numbers_[t.at];
                break;
            case kTrue:
            case kFalse:
                out.type = Value::Type::Bool;
                out.boolean = t.kind == kTrue;
                break;
            case kNull: break;
        }
    }

    // The library keeps the last of two equal keys in the first one's place; such a text is
    // left to it.
    static bool unique_keys(const std::vector<std::pair<std::string, Value>>& m) {
        if (m.size() <= 16) {
            for (size_t i = 1; i < m.size(); ++i)
                for (size_t j = 0; j < i; ++j)
                    if (m[i].first.size() == m[j].first.size() && m[i].first == m[j].first) return false;
            return true;
        }
        std::vector<std::string_view> keys;
        keys.reserve(m.size());
        for (auto& [k, _] : m) keys.push_back(k);
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
    }

    void text(const Token& t, std::string& out) const {
        const char* p = begin_ + t.at;
        const char* end = p + t.size;
        if (t.kind == kString) {
            out.assign(p, end);
            return;
        }
        out.reserve(t.size);
        while (p != end) {
            if (*p != '\\') {
                out += *p++;
                continue;
            }
            switch (*++p) {
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: out += *p; break;  // '"', '\\', '/'
            }
            ++p;
        }
    }

    const char* begin_;
    const char* end_;
    const char* p_ = nullptr;
    std::vector<Token> tokens_;
    std::vector<double> numbers_;
    size_t next_ = 0;
    size_t values_ = 0;
    bool twice_ = false;  // a key given twice in one object

public:
    bool too_many_ = false;  // more than kMaxValues: refused, with no need to ask the library
};

}  // namespace

bool read_plain(std::string_view text, Value& out, bool* too_many) {
    Value v;
    PlainReader reader(text);
    bool read = reader.document(v);
    if (too_many) *too_many = reader.too_many_;
    if (!read) return false;
    out = std::move(v);
    return true;
}

std::string too_many_values() { return "more than " + std::to_string(kMaxValues) + " values in one file"; }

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
    Value v;
    bool too_many = false;
    if (detail::read_plain(text, v, &too_many)) return v;
    if (too_many) {
        error = detail::too_many_values();
        return std::nullopt;
    }
    auto j = detail::parse_document(text, error);
    if (!j) return std::nullopt;
    return detail::plain_value(*j);
}

std::string to_json(const Value& v, int indent) {
    // Invalid UTF-8 in a text (a stored key, an object name) is replaced, never a throw.
    return detail::to_json_tree(v).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
