// The number formatters (app/numbers.h), which every writer of numbers uses.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "app/numbers.h"

namespace {

// Every formatter checks its conversion: a number it cannot write as asked
// is an error, never a part of one; what it can write is exact.
TEST(Numbers, EveryConversionIsChecked) {
    char buf[64];
    EXPECT_EQ(zyr::app::format_fixed(-12.345, 2, buf), "-12.35");
    EXPECT_EQ(zyr::app::format_fixed(0x1p200, 0, buf),  // 61 digits
              "1606938044258990275541962092341162602522202993782792835301376");
    EXPECT_EQ(zyr::app::format_number(-0x1.fffffffffffffp+1023, 17, buf), "-1.7976931348623157e+308");
    EXPECT_EQ(zyr::app::format_number(5e-324, 0, buf), "5e-324");
    EXPECT_EQ(zyr::app::format_integer(LONG_MIN, buf), std::to_string(LONG_MIN));
    EXPECT_THROW(zyr::app::format_fixed(1e64, 0, buf), zyr::app::NumberTextError);   // 65 characters
    EXPECT_THROW(zyr::app::format_fixed(1e-300, 302, buf), zyr::app::NumberTextError);
    EXPECT_THROW(zyr::app::format_fixed(NAN, 2, buf), zyr::app::NumberTextError);
    EXPECT_THROW(zyr::app::format_fixed(-INFINITY, 2, buf), zyr::app::NumberTextError);
    EXPECT_THROW(zyr::app::format_fixed(1, -1, buf), zyr::app::NumberTextError);
    EXPECT_THROW(zyr::app::format_number(1, 18, buf), zyr::app::NumberTextError);
    EXPECT_THROW(zyr::app::format_number(1, -1, buf), zyr::app::NumberTextError);
}

}  // namespace
