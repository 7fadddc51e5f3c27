// Number rules shared by the game: rounding halves to even, checked float-to-int32,
// the decimal balance codec, and integer arithmetic that cannot overflow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// Nearest integer value, an exact half going to the even neighbour (2.5 -> 2, -2.5 -> -2).
float round_half_even(float v);
double round_half_even(double v);
// A whole number as plain decimal digits, a minus sign only when it is below 0: no point, no
// exponent, no grouping, and "0" for a negative zero (1e20 -> "100000000000000000000").
std::string whole_number_text(double whole);

// The float as an int32 when it is a number inside the int32 range (fraction dropped).
std::optional<int32_t> try_to_int32(float v);
// As try_to_int32, but NaN and out-of-range values end the operation (engine::OperationError).
int32_t to_int32(float v);
// round_half_even, then to_int32.
int32_t round_to_int(float v);

// A balance text: optional blanks, an optional sign, digits, optional blanks; 32-bit range.
std::optional<int32_t> parse_balance(std::string_view text);
// As parse_balance; a text that does not parse ends the operation (engine::OperationError).
int32_t parse_balance_or_fail(std::string_view text, std::string_view what);
// Plain decimal digits with a leading minus for a negative value.
std::string format_balance(int32_t value);

std::optional<int32_t> checked_add(int32_t a, int32_t b);
std::optional<int32_t> checked_mul(int32_t a, int32_t b);
// Sum, difference or product clamped to the int32 range.
int32_t saturating_add(int32_t a, int32_t b);
int32_t saturating_sub(int32_t a, int32_t b);
int32_t saturating_mul(int32_t a, int32_t b);

}  // namespace common
