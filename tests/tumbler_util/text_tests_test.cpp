#include "tumbler/util/text_tests.h"
#include <gtest/gtest.h>

namespace {

struct DigitCase {
    const char* text;
    char mode;
    int n;
    bool expected;
};

TEST(IsDigitText, LengthRuleAndDigits)
{
    const DigitCase cases[] = {
        {"", '=', 0, true},     // empty with no length rule
        {"007", '=', 0, true},
        {"12a", '=', 0, false},
        {"-5", '=', 0, false},
        {"1 2", '=', 0, false},
        {"", '>', 1, false},    // any rule fails an empty text
        {"", '<', 3, false},
        {"123", '>', 3, true},  // '>' means at least n
        {"12", '>', 3, false},
        {"1234", '>', 3, true},
        {"123", '=', 3, true},
        {"1234", '=', 3, false},
        {"12", '<', 3, true},
        {"1234", '<', 3, false},
        {"12x", '<', 3, false}, // length fits, characters do not
        {"\xd9\xa3", '=', 0, false}, // a non-ASCII digit is not a digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDigitText(QString::fromUtf8(c.text), c.mode, c.n), c.expected)
            << c.text << " " << c.mode << c.n;
}

TEST(CharsInSet, RequiredAndSet)
{
    const QString set = "+-,0123456789";
    EXPECT_TRUE(CharsInSet("", set, '=', false, 0));
    EXPECT_FALSE(CharsInSet("", set, '=', true, 0));
    EXPECT_TRUE(CharsInSet("-12,5", set, '=', true, 0));
    EXPECT_FALSE(CharsInSet("12.5", set, '=', true, 0));
    EXPECT_TRUE(CharsInSet("1,2", set, '=', true, 3));
    EXPECT_FALSE(CharsInSet("1,2", set, '=', true, 2));
    EXPECT_FALSE(CharsInSet("", set, '>', false, 1));
}

} // namespace
