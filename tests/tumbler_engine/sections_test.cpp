/*
 * Tests the template-line parsing helpers. FindSection and SectionKeyword map the 28 bracketed
 * keywords to the numbers 1 to 28. ConnKindOf picks a connection kind from a line, and ExtractItem
 * walks the separated values after a keyword. DateMacroOf and TimeUnitOf search text for macro and
 * unit names. The cases pin down case sensitivity, anchoring at column one, and which name wins
 * when several appear.
 */
#include "tumbler/engine/date_macros.h"
#include "tumbler/engine/schedule.h"
#include "tumbler/engine/template_sections.h"
#include <gtest/gtest.h>

namespace {

TEST(FindSection, EveryKeywordAtColumnOneOnly)
{
    const char* const keywords[] = {
        "[SOURCETYPE]", "[SOURCEDATASOURCE]", "[SOURCECATALOG]", "[SOURCETABLE]",
        "[DESTTYPE]", "[DESTDATASOURCE]", "[DESTCATALOG]", "[DESTTABLE]",
        "[SLAVETABLES]", "[SLAVELINKS]", "[INDEXFIELDS]", "[FILTERSTRING]",
        "[QUERYSTRING]", "[EDITONFIELDS]", "[INSERTONFIELDS]", "[UNUSEDFIELDS]",
        "[MIXFIELD]", "[MIXVALUE]", "[USEFIELDLIST]", "[ALLWAYSROLLBACK]",
        "[SOURCETIMEOUT]", "[DESTTIMEOUT]", "[TIMETABLECONTROL]", "[QUERYVARDATE]",
        "[QUERYINLIST]", "[USEDUMP]", "[DUMPFIELDNAME]", "[IGNORELISTLENDIFF]",
    };
    // The order of the keywords array gives each keyword its number i + 1.
    for (int i = 0; i < 28; ++i) {
        const QString kw = keywords[i];
        EXPECT_EQ(SectionKeyword(i + 1), kw);
        EXPECT_EQ(FindSection(kw), i + 1) << keywords[i];
        // Text after the keyword does not change the result, only the keyword at the start of the
        // line.
        EXPECT_EQ(FindSection(kw + ";x;y"), i + 1) << keywords[i];
        // A leading space or a lower-case keyword is not recognized, so a section must begin the
        // line exactly as spelled.
        EXPECT_EQ(FindSection(" " + kw + ";x"), 0) << keywords[i];
        EXPECT_EQ(FindSection(kw.toLower() + ";x"), 0) << keywords[i];
        EXPECT_EQ(FindSection(kw.chopped(1)), 0) << keywords[i]; // without the closing bracket
    }
    EXPECT_EQ(FindSection(""), 0);
    EXPECT_EQ(FindSection("SOURCETABLE;x"), 0);
    // Numbers outside 1 to 28 give an empty string.
    EXPECT_EQ(SectionKeyword(0), QString());
    EXPECT_EQ(SectionKeyword(29), QString());
}

TEST(ConnKindOf, FirstKindFoundInTheWholeLine)
{
    struct Case { const char* line; int kind; };
    // The kind depends on which name the code tests first, not on where a name sits in the line.
    // So "MDB via SQL" gives 2 although SQL also appears, while MSSQL contains no MSQ and gives
    // SQL.
    const Case cases[] = {
        {"[SOURCETYPE];SQL", 1},
        {"[SOURCETYPE];MDB", 2},
        {"[SOURCETYPE];XLS", 3},
        {"[SOURCETYPE];MSQ", 4},
        {"[SOURCETYPE];MSQL", 4}, // MSQ is tested first
        {"[SOURCETYPE];MSSQL", 1},
        {"[DESTTYPE];MDB via SQL", 2},
        {"[DESTTYPE];xls", 0}, // case-sensitive
        {"[DESTTYPE];", 0},
        {"[DESTTYPE]SQL", 1},  // anywhere in the line, separator or not
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnKindOf(c.line), c.kind) << c.line;
}

TEST(ExtractItem, ValuesEndPositionsAndMoreFlag)
{
    // start is the index just past the keyword or the previous value; end is where the next call
    // should start; more tells whether another value follows.
    struct Case { const char* line; int start; const char* value; int end; bool more; };
    // For "[K];A;B" from 3, the character at 3 is skipped as a separator and A is read up to the
    // ';' at 5, which becomes end. more is true because B follows. "[K]Orders" loses its O because
    // the first character after start is always skipped, whatever it is.
    const Case cases[] = {
        {"[K];A;B", 3, "A", 5, true},
        {"[K];A;B", 5, "B", 7, false},
        {"[K];A;", 3, "A", 5, false},   // a ";" at the very end opens no value
        {"[K];;B", 3, "", 4, true},
        {"[K] Orders", 3, "Orders", 10, false}, // any separator character is skipped
        {"[K]Orders", 3, "rders", 9, false},
        {"[K]", 3, "", 3, false},       // nothing after the keyword
        {"[K];A", 5, "", 5, false},     // past the end of the line
        {"[K];A", 9, "", 5, false},
    };
    for (const auto& c : cases) {
        const TItem item = ExtractItem(c.line, c.start);
        EXPECT_EQ(item.value, QString(c.value)) << c.line << "@" << c.start;
        EXPECT_EQ(item.end, c.end) << c.line << "@" << c.start;
        EXPECT_EQ(item.more, c.more) << c.line << "@" << c.start;
    }
}

TEST(DateMacroOf, LastNameInTableOrderDecides)
{
    // Names are listed in enum order, so names[i] maps to i + 1; the x and y padding shows that a
    // name is found inside other text.
    const char* const names[] = {
        "PREVMONTH_MDB", "PREVMONTH_SQL", "THISMONTH_MDB", "THISMONTH_SQL",
        "FROMTMONTH_MDB", "FROMTMONTH_SQL", "UNTILTMONTH_MDB", "UNTILTMONTH_SQL",
        "FROMNOW_MDB", "FROMNOW_SQL", "UNTILNOW_MDB", "UNTILNOW_SQL",
    };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(DateMacroOf(QString("x") + names[i] + "y"), i + 1) << names[i];
    // When two names appear, the one later in this table wins whatever its position: THISMONTH_MDB
    // (3) beats PREVMONTH_SQL (2), and UNTILNOW_SQL (12) beats FROMNOW_MDB (9).
    EXPECT_EQ(DateMacroOf("THISMONTH_MDB PREVMONTH_SQL"), dmThisMonthMDB);
    EXPECT_EQ(DateMacroOf("UNTILNOW_SQL FROMNOW_MDB"), dmUntilNowSQL);
    EXPECT_EQ(DateMacroOf("prevmonth_sql"), dmNone);
    EXPECT_EQ(DateMacroOf(""), dmNone);
}

TEST(TimeUnitOf, LastUnitInTestOrderDecides)
{
    struct Case { const char* text; int unit; };
    // Units are found as substrings, so HODINY counts as HOD; lower case is never matched.
    const Case cases[] = {
        {"HOD", 1}, {"DOW", 2}, {"DWM", 3}, {"DOM", 4}, {"WOM", 5}, {"WOY", 6}, {"MOY", 7},
        {"HOD WOY", 6},     // WOY is tested after HOD
        {"WOY HOD", 6},
        {"MOY WOY", 6},
        {"DWM DOM", 3},     // DWM is tested after DOM
        {"HODINY", 1},
        {"hod", 0}, {"", 0}, {"XYZ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeUnitOf(c.text), c.unit) << c.text;
}

} // namespace
