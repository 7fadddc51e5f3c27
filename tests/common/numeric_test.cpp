/*
 * Pins the edge cases of the shared number helpers: rounding, conversion to int32, balance text
 * and bounded arithmetic. Most tests run a table of inputs through one helper and compare exact
 * results. Where a result may not exist, the helpers come in two styles, one returning an empty
 * value and one throwing OperationError or clamping to the int32 limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/numeric.h"
#include "engine/core/errors.h"

namespace {

TEST(Numeric, HalvesRoundToEven) {
    struct Case { float in; float out; };
    // A half goes to the even neighbour, so 2.5 and 1.5 both give 2. The comparison treats -0 and
    // 0 as equal, so the -0.4 row does not prove the sign.
    for (auto c : {Case{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {2.6f, 3},
                   {-0.4f, -0.0f}, {1e9f, 1e9f}})
        EXPECT_EQ(common::round_half_even(c.in), c.out) << c.in;
    EXPECT_EQ(common::round_to_int(-2.5f), -2);
}

// The countdown text: a remaining time taken to the nearest whole number in 64 bits.
TEST(Numeric, DoublesRoundHalvesToEvenAndPrintAsPlainDigits) {
    struct Case { double in; const char* text; };
    // 2.5000000001 would become exactly 2.5 as a float and print "2". 1e20 is beyond a 64-bit
    // integer, so the digits cannot come from a cast to one.
    for (auto c : {Case{2.5, "2"}, {3.5, "4"}, {-0.3, "0"}, {-0.5, "0"}, {-1.5, "-2"}, {0.4, "0"}, {120, "120"},
                   {-0.006, "0"}, {-0.7, "-1"}, {2.5000000001, "3"}, {4503599627370497.0, "4503599627370497"},
                   {1e20, "100000000000000000000"}, {-3.4028234663852886e38, "-340282346638528859811704183484516925440"}})
        EXPECT_EQ(common::whole_number_text(common::round_half_even(c.in)), c.text) << c.in;
    EXPECT_TRUE(std::signbit(common::round_half_even(-0.3)));  // a negative zero, still written "0"
    EXPECT_EQ(common::whole_number_text(std::nan("")), "NaN");
}

TEST(Numeric, FloatToInt32RefusesNaNAndOutOfRange) {
    // -2^31 is exact as a float and still fits, while 2^31 is the first value too large.
    EXPECT_EQ(common::to_int32(-2147483648.0f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(common::to_int32(12.9f), 12);
    EXPECT_FALSE(common::try_to_int32(2147483648.0f));
    EXPECT_FALSE(common::try_to_int32(std::nanf("")));
    EXPECT_FALSE(common::try_to_int32(INFINITY));
    EXPECT_THROW(common::to_int32(std::nanf("")), engine::OperationError);
}

TEST(Numeric, BalanceParseTable) {
    struct Case { const char* text; std::optional<int32_t> value; };
    // Blanks are dropped at the ends but refused inside, even between sign and digits.
    for (auto c : {Case{" +2500 ", 2500}, {"-7", -7}, {"", std::nullopt}, {"abc", std::nullopt},
                   {"2147483648", std::nullopt}, {"12 3", std::nullopt}, {"2147483647", 2147483647},
                   {"-2147483648", std::numeric_limits<int32_t>::min()}, {"+", std::nullopt}, {"- 7", std::nullopt},
                   {"\t10000000\n", 10000000}, {"1.5", std::nullopt}, {"00012", 12}})
        EXPECT_EQ(common::parse_balance(c.text), c.value) << '"' << c.text << '"';
    EXPECT_THROW(common::parse_balance_or_fail("", "MONEY"), engine::OperationError);
    EXPECT_EQ(common::format_balance(-45), "-45");
    EXPECT_EQ(common::format_balance(2500), "2500");
}

TEST(Numeric, ArithmeticCannotOverflow) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_FALSE(common::checked_add(kMax, 1));
    EXPECT_EQ(common::checked_add(kMax, -1), kMax - 1);
    EXPECT_EQ(common::saturating_add(kMax, 5), kMax);
    // The product is 4000000000, above the maximum of 2147483647, so it clamps here and comes back
    // empty from checked_mul.
    EXPECT_EQ(common::saturating_mul(200000000, 20), kMax);
    EXPECT_EQ(common::saturating_mul(-200000000, 20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(common::saturating_sub(std::numeric_limits<int32_t>::min(), 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(common::saturating_sub(kMax, -1), kMax);
    EXPECT_EQ(common::saturating_sub(7, 9), -2);
    EXPECT_FALSE(common::checked_mul(200000000, 20));
}

}  // namespace
