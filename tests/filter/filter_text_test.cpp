/*
 * Tests the case-folding text helpers: CompareFolded, StartsWithFolded and ContainsFolded are
 * checked against Qt's case-insensitive QString operations on random texts, and for a consistent
 * ordering. FoldedCodePoints turns the second operand into UTF-32 once, and the tests expect the
 * same answers from that form as from the QString.
 */
#include "platform/data/filter_text.h"
#include <QString>
#include <gtest/gtest.h>
#include <random>

using namespace platform::data::detail;

namespace {

int Sign(int v)
{
    // Maps a comparison result to -1, 0 or 1, so only its sign is compared.
    return (v > 0) - (v < 0);
}

// Random short texts over letters whose folding is tricky (long s, Kelvin sign, sharp s, Czech
// letters, a pair outside the BMP), checked against Qt's case-insensitive search.
TEST(FilterTextTest, FoldedCompareAgreesWithQtIgnoringCase)
{
    const QString pieces[] = {
        "a", "A", "s", "S", QString(QChar(0x017F)), "k", QString(QChar(0x212A)), QString::fromUtf8("ß"),
        QString::fromUtf8("ž"), QString::fromUtf8("Ž"), QString::fromUtf8("\xF0\x90\x90\x80"), // U+10400
        QString::fromUtf8("\xF0\x90\x90\xA8"),                                                  // U+10428
    };
    // The fixed seed makes every run test the same 20000 pairs.
    std::mt19937 rng(7);
    auto randomText = [&]() {
        QString s;
        // Zero to five pieces per text, so empty texts are covered too.
        for (int n = int(rng() % 6); n > 0; --n)
            s += pieces[rng() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const QString a = randomText(), b = randomText();
        const std::u32string fb = FoldedCodePoints(b);
        const int ab = CompareFolded(a, b);
        // Only equality is checked against Qt. Ordering is checked for antisymmetry on the next
        // line instead.
        ASSERT_EQ(ab == 0, a.compare(b, Qt::CaseInsensitive) == 0) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(Sign(ab), -Sign(CompareFolded(b, a)));
        ASSERT_EQ(Sign(ab), Sign(CompareFolded(a, fb)));
        ASSERT_EQ(StartsWithFolded(a, fb), a.startsWith(b, Qt::CaseInsensitive)) << a.toStdString() << " / " << b.toStdString();
        ASSERT_EQ(ContainsFolded(a, fb), a.contains(b, Qt::CaseInsensitive)) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(FilterTextTest, AsciiOrderIgnoresCaseOnly)
{
    EXPECT_LT(CompareFolded(u"abc", u"ABD"), 0);
    // A proper prefix sorts first.
    EXPECT_GT(CompareFolded(u"abc", u"AB"), 0);
    EXPECT_EQ(CompareFolded(u"Alfa", u"aLFA"), 0);
    EXPECT_GT(CompareFolded(u"Z", u"_"), 0); // compared as 'z', which follows '_'
}

} // namespace
