// Widening and narrowing plain ASCII text in blocks: every length around the block sizes,
// with the first non-ASCII character at every interesting place.
#include "platform/data/ascii_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::data;

TEST(AsciiText, WidenStopsAtTheFirstNonAsciiByte)
{
    for (int n = 0; n <= 40; ++n)
        for (int bad : {-1, 0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, n - 1}) {
            if (bad >= n)
                continue;
            std::string in;
            for (int i = 0; i < n; ++i)
                in += char('!' + (i * 7) % 94);
            if (n > 0)
                in[0] = '\x7f'; // the highest ASCII byte
            if (bad >= 0)
                in[size_t(bad)] = char(0xc3); // a UTF-8 lead byte
            std::vector<char16_t> out(size_t(n) + 1, u'#');
            const qsizetype got = WidenAscii(in.data(), n, out.data());
            const int expected = bad >= 0 ? bad : n;
            ASSERT_EQ(got, expected) << "n=" << n << " bad=" << bad;
            for (int i = 0; i < expected; ++i)
                ASSERT_EQ(out[size_t(i)], char16_t(static_cast<unsigned char>(in[size_t(i)]))) << "n=" << n << " i=" << i;
        }
}

TEST(AsciiText, IsAsciiAndNarrowRoundTrip)
{
    // 0x100 and 0x8000 have no bit of 0x80 set in their low byte.
    for (char16_t odd : {u'\x80', u'\xff', char16_t(0x100), u'č', char16_t(0x8000), char16_t(0xffff)})
        for (int n = 0; n <= 40; ++n) {
            std::u16string s;
            for (int i = 0; i < n; ++i)
                s += char16_t(' ' + (i * 5) % 95);
            EXPECT_TRUE(IsAscii(s.data(), n)) << "n=" << n;
            std::string narrow(size_t(n), '#');
            NarrowAscii(s.data(), n, narrow.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(char16_t(narrow[size_t(i)]), s[size_t(i)]) << "n=" << n << " i=" << i;
            for (int at = 0; at < n; ++at) {
                std::u16string t = s;
                t[size_t(at)] = odd;
                ASSERT_FALSE(IsAscii(t.data(), n)) << "n=" << n << " at=" << at << " char=" << int(odd);
            }
        }
}
