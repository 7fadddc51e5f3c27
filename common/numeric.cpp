/*
 * Narrows floats, decimal text and wider integer results to int32 by computing in double or int64
 * and testing the range before the cast. No function keeps state. A result that does not fit comes
 * back in one of three ways: an empty optional from the try, parse and checked functions, an
 * OperationError from the functions built on them, or the nearest bound from the saturating ones.
 */
#include "common/numeric.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/errors.h"

namespace common {

namespace {
// Held as int64 so that comparisons run in 64 bits and kMax + 1 can be formed without overflow.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int32_t clamp64(int64_t v) { return static_cast<int32_t>(v < kMin ? kMin : v > kMax ? kMax : v); }
}  // namespace

namespace {
// Shared by both widths; a result of 0 keeps the sign of the value (-0.3 gives -0).
template <class F>
F round_even(F v) {
    if (!std::isfinite(v)) return v;
    F f = std::floor(v);
    F diff = v - f;
    // diff lies between 0 and 1 for negative values too: -2.5 gives f = -3 and diff = 0.5,
    // fmod(-3, 2) is -1, so f is odd and the result is f + 1 = -2.
    F r = diff > F(0.5) ? f + 1 : diff < F(0.5) ? f : std::fmod(f, F(2)) == 0 ? f : f + 1;
    return r == 0 ? std::copysign(F(0), v) : r;
}
}  // namespace

float round_half_even(float v) { return round_even(v); }
double round_half_even(double v) { return round_even(v); }

std::string whole_number_text(double whole) {
    if (whole == 0) return "0";  // also -0
    if (!std::isfinite(whole)) return std::isnan(whole) ? "NaN" : whole > 0 ? "Infinity" : "-Infinity";
    // Every finite double fits in 309 digits and a sign.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    return buf;
}

std::optional<int32_t> try_to_int32(float v) {
    if (std::isnan(v)) return std::nullopt;
    double d = std::trunc(static_cast<double>(v));
    // Compared in double because float cannot hold 2147483647: its nearest float is 2147483648,
    // which would pass a float comparison and overflow the cast.
    if (d < static_cast<double>(kMin) || d > static_cast<double>(kMax)) return std::nullopt;
    return static_cast<int32_t>(d);
}

int32_t to_int32(float v) {
    auto r = try_to_int32(v);
    if (!r) throw engine::OperationError("value " + std::to_string(v) + " is not a 32-bit integer");
    return *r;
}

int32_t round_to_int(float v) { return to_int32(round_half_even(v)); }

std::optional<int32_t> parse_balance(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    s = s.substr(b, e - b);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // One past kMax is let through so that "-2147483648" survives until the sign is applied.
        // Stopping here also keeps v from overflowing however many digits follow.
        if (v > kMax + 1) return std::nullopt;
    }
    if (neg) v = -v;
    if (v < kMin || v > kMax) return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t parse_balance_or_fail(std::string_view text, std::string_view what) {
    auto v = parse_balance(text);
    if (!v) throw engine::OperationError(std::string(what) + " \"" + std::string(text) + "\" is not a decimal integer");
    return *v;
}

std::string format_balance(int32_t value) { return std::to_string(value); }

std::optional<int32_t> checked_add(int32_t a, int32_t b) {
    int64_t r = static_cast<int64_t>(a) + b;
    if (r < kMin || r > kMax) return std::nullopt;
    return static_cast<int32_t>(r);
}

std::optional<int32_t> checked_mul(int32_t a, int32_t b) {
    // The largest product, INT32_MIN squared, is 2^62 and fits in int64.
    int64_t r = static_cast<int64_t>(a) * b;
    if (r < kMin || r > kMax) return std::nullopt;
    return static_cast<int32_t>(r);
}

int32_t saturating_add(int32_t a, int32_t b) { return clamp64(static_cast<int64_t>(a) + b); }
int32_t saturating_sub(int32_t a, int32_t b) { return clamp64(static_cast<int64_t>(a) - b); }
int32_t saturating_mul(int32_t a, int32_t b) { return clamp64(static_cast<int64_t>(a) * b); }

}  // namespace common
