/*
 * Tests ParseTemplateLine, which applies one template line to a TShakeRec and returns false for a
 * line it does not recognise. A keyword counts only in upper case at the very start of the line.
 * The single character after it is skipped whatever it is, and the rest splits at ";".
 * Single-value sections overwrite their fields, while list sections append up to their capacity: 6
 * keys, 50 unused fields, 200 mix entries, 6 schedule entries and 3 variable dates. Many values
 * are cut to 50 characters, and MIXVALUE constants are converted by their type name, using the
 * regional number format.
 */
#include "tests/tumbler_util/regional_scope.h"
#include "tumbler/engine/template_loader.h"
#include "tumbler/engine/template_sections.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Applies the lines in order to a fresh record and fails the test on any line that is refused.
TShakeRec Parse(const QStringList& lines)
{
    TShakeRec rec;
    for (const QString& l : lines)
        EXPECT_TRUE(ParseTemplateLine(l, rec)) << l.toStdString();
    return rec;
}

// Copies the first count entries of a fixed-size key array, so that a test can compare just the
// filled part.
QStringList Keys(const std::array<QString, kMaxKeyFields>& a, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << a[i];
    return l;
}

// In "[SOURCETABLE]Orders" the skipped character is the "O", which leaves "rders". Values after
// the first are ignored.
TEST(ParseTemplateLine, SeparatorCharacterIsSkippedWhateverItIs)
{
    struct Case { const char* line; const char* table; };
    const Case cases[] = {
        {"[SOURCETABLE];Orders", "Orders"},
        {"[SOURCETABLE] Orders", "Orders"},
        {"[SOURCETABLE]Orders", "rders"},
        {"[SOURCETABLE]", ""},
        {"[SOURCETABLE];", ""},
        {"[SOURCETABLE];Orders;Other", "Orders"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse({c.line}).srcTable, QString(c.table)) << c.line;
}

// A refused line leaves the record untouched.
TEST(ParseTemplateLine, UnknownLinesAreRefused)
{
    TShakeRec rec;
    EXPECT_FALSE(ParseTemplateLine(" [SOURCETABLE];Orders", rec));
    EXPECT_FALSE(ParseTemplateLine("[sourcetable];Orders", rec));
    EXPECT_FALSE(ParseTemplateLine("SOURCETABLE;Orders", rec));
    EXPECT_FALSE(ParseTemplateLine("", rec));
    EXPECT_TRUE(rec.srcTable.isEmpty());
}

// An empty value between two ";" is kept as a key, and a seventh key is dropped. A second line
// continues after the first one's keys, so after A–D only E and F fit.
TEST(ParseTemplateLine, KeyListsFollowTheMoreValuesRule)
{
    struct Case { QStringList lines; QStringList keys; };
    const Case cases[] = {
        {{"[EDITONFIELDS];A;B;"}, {"A", "B"}},           // a final ";" opens no value
        {{"[EDITONFIELDS];A;;B"}, {"A", "", "B"}},
        {{"[EDITONFIELDS];A;B;C;D;E;F;G"}, {"A", "B", "C", "D", "E", "F"}},
        {{"[EDITONFIELDS];A;B;C;D", "[EDITONFIELDS];E;F;G"}, {"A", "B", "C", "D", "E", "F"}},
        {{"[EDITONFIELDS];A", "[EDITONFIELDS];B"}, {"A", "B"}},
        {{"[EDITONFIELDS]"}, {""}},                        // a keyword alone gives one empty key
        {{"[EDITONFIELDS];"}, {""}},
    };
    for (const auto& c : cases) {
        const TShakeRec rec = Parse(c.lines);
        EXPECT_EQ(Keys(rec.editOnFields, rec.editOnCount), c.keys) << c.lines.join('|').toStdString();
    }
    // Insert keys fill their own array and leave the edit-key count at 0.
    const TShakeRec rec = Parse({"[INSERTONFIELDS];X;Y"});
    EXPECT_EQ(Keys(rec.insertOnFields, rec.insertOnCount), QStringList({"X", "Y"}));
    EXPECT_EQ(rec.editOnCount, 0);
}

// 30 values plus 25 more stop at 50, so the last one kept is F50.
TEST(ParseTemplateLine, UnusedFieldsHoldFifty)
{
    QStringList values;
    for (int i = 1; i <= 55; ++i)
        values << QString("F%1").arg(i);
    const TShakeRec rec = Parse({"[UNUSEDFIELDS];" + values.mid(0, 30).join(';'),
                                 "[UNUSEDFIELDS];" + values.mid(30).join(';')});
    EXPECT_EQ(rec.unusedCount, 50);
    EXPECT_EQ(rec.unusedFields[49], "F50");
}

TEST(ParseTemplateLine, Str50FieldsKeepTheirFirstFiftyCharacters)
{
    // Most fields are cut to 50 characters. The filter string, the schedule's unit list, the
    // IN-list file name, the query string and the source data source keep all 60.
    const QString long60 = QString(50, 'a') + QString(10, 'b');
    const QString cut = QString(50, 'a');
    const TShakeRec rec = Parse({
        "[DESTTABLE];" + long60,
        "[EDITONFIELDS];" + long60,
        "[MIXFIELD];" + long60 + ";" + long60,
        "[MIXVALUE];" + long60 + ";" + long60 + ";STVSTRING",
        "[TIMETABLECONTROL];" + long60 + ";" + long60,
        "[QUERYINLIST];" + long60 + ";" + long60 + ";" + long60,
        "[QUERYSTRING];" + long60,
        "[SOURCEDATASOURCE];" + long60,
        "[SOURCETABLE];" + long60,
        "[SLAVETABLES];" + long60 + ";" + long60,
        "[SLAVELINKS];" + long60 + ";" + long60 + ";" + long60 + ";" + long60,
        "[INDEXFIELDS];" + long60 + ";" + long60 + ";" + long60 + ";" + long60,
        "[UNUSEDFIELDS];" + long60,
        "[INSERTONFIELDS];" + long60,
        "[DUMPFIELDNAME];" + long60,
        "[QUERYVARDATE];" + long60 + ";" + long60,
        "[FILTERSTRING];" + long60,
    });
    for (const QString* f : {&rec.srcTable, &rec.srcSlaveTable, &rec.destSlaveTable,
                             &rec.destMasterLink, &rec.destSlaveLink, &rec.srcMasterLink,
                             &rec.srcSlaveLink, &rec.indexFields[0], &rec.indexFields[3],
                             &rec.unusedFields[0], &rec.insertOnFields[0], &rec.dumpFieldName,
                             &rec.varDates[0].vdField, &rec.varDates[0].vdMacro})
        EXPECT_EQ(*f, cut);
    EXPECT_EQ(rec.filterString, long60);
    EXPECT_EQ(rec.destTable, cut);
    EXPECT_EQ(rec.editOnFields[0], cut);
    EXPECT_EQ(rec.mixList.mixItems[0].destField, cut);
    EXPECT_EQ(rec.mixList.mixItems[0].srcField, cut);
    EXPECT_EQ(rec.mixList.mixItems[1].valueText, cut);
    // The MIXVALUE type is STVSTRING, so the converted value equals its already-cut text.
    EXPECT_EQ(rec.mixList.mixItems[1].value, QVariant(cut)); // converted from the cut text
    EXPECT_EQ(rec.timeTable.ttItems[0].unitName, cut);
    EXPECT_EQ(rec.timeTable.ttItems[0].unitList, long60); // a plain text
    EXPECT_EQ(rec.queryInList.inField, cut);
    EXPECT_EQ(rec.queryInList.inFileName, long60);
    EXPECT_EQ(rec.queryInList.inOption, cut);
    EXPECT_EQ(rec.queryString, long60);
    EXPECT_EQ(rec.srcDataSource, long60);
}

// Positions follow the order server, user, password, port, catalog, and a sixth value is ignored.
// "srv2;;" supplies two values, so only the server and the user change.
TEST(ParseTemplateLine, DataSourceValuesAreOverwrittenOnlyWhereGiven)
{
    TShakeRec rec = Parse({"[SOURCEDATASOURCE];srv;usr;pwd;3306;cat;extra"});
    EXPECT_EQ(rec.srcDataSource, "srv");
    EXPECT_EQ(rec.srcUserID, "usr");
    EXPECT_EQ(rec.srcPassword, "pwd");
    EXPECT_EQ(rec.srcPort, "3306");
    EXPECT_EQ(rec.srcInitCatalog, "cat");
    ASSERT_TRUE(ParseTemplateLine("[SOURCEDATASOURCE];srv2;;", rec));
    EXPECT_EQ(rec.srcDataSource, "srv2");
    EXPECT_EQ(rec.srcUserID, "");    // given empty
    EXPECT_EQ(rec.srcPassword, "pwd"); // not given: the final ";" opens no value
    EXPECT_EQ(rec.srcPort, "3306");
    ASSERT_TRUE(ParseTemplateLine("[DESTDATASOURCE];d1;u", rec));
    EXPECT_EQ(rec.destDataSource, "d1");
    EXPECT_EQ(rec.destUserID, "u");
    // A destination password never given stays empty, as in a fresh record.
    EXPECT_EQ(rec.destPassword, "");
}

// For single-value sections the last line wins: "SQL" gives ckSQL and "MSQL" gives ckMSQ.
TEST(ParseTemplateLine, SingleValueSectionsKeepTheLastLine)
{
    const TShakeRec rec = Parse({"[SOURCETABLE];A", "[SOURCETABLE];B", "[SOURCETYPE];MDB",
                                 "[SOURCETYPE];SQL", "[DESTTYPE];MSQL", "[FILTERSTRING];x=1",
                                 "[FILTERSTRING];y=2"});
    EXPECT_EQ(rec.srcTable, "B");
    EXPECT_EQ(rec.srcType, ckSQL);
    EXPECT_EQ(rec.destType, ckMSQ);
    EXPECT_EQ(rec.filterString, "y=2");
}

// A single slave table fills only the destination side. The link type name is matched in lower
// case too, giving 2. Index fields that were not given stay empty, and the extra catalog value is
// ignored.
TEST(ParseTemplateLine, FixedSectionsFillMissingValuesWithEmptyTexts)
{
    const TShakeRec rec = Parse({"[SLAVETABLES];DestItems", "[SLAVELINKS];dm;ds;sm;ss;stvnumber",
                                 "[INDEXFIELDS];i1;i2", "[QUERYSTRING];SELECT a;b FROM t",
                                 "[DUMPFIELDNAME];OrderNo", "[SOURCECATALOG];Shop;x",
                                 "[DESTCATALOG] Head"});
    EXPECT_EQ(rec.destSlaveTable, "DestItems");
    EXPECT_EQ(rec.srcSlaveTable, "");
    EXPECT_EQ(rec.destMasterLink, "dm");
    EXPECT_EQ(rec.destSlaveLink, "ds");
    EXPECT_EQ(rec.srcMasterLink, "sm");
    EXPECT_EQ(rec.srcSlaveLink, "ss");
    EXPECT_EQ(rec.linkType, 2);
    EXPECT_EQ(rec.indexFields[0], "i1");
    EXPECT_EQ(rec.indexFields[1], "i2");
    EXPECT_EQ(rec.indexFields[2], "");
    EXPECT_EQ(rec.queryString, "SELECT a"); // ends at its first ";"
    EXPECT_EQ(rec.dumpFieldName, "OrderNo");
    EXPECT_EQ(rec.srcCatalog, "Shop");
    EXPECT_EQ(rec.destCatalog, "Head");
}

// A value with anything but digits becomes "60", including a sign or an inner blank. An empty or
// absent value stays empty.
TEST(ParseTemplateLine, TimeoutsHoldDigitsOnly)
{
    struct Case { const char* line; const char* timeout; };
    const Case cases[] = {
        {"[SOURCETIMEOUT];30", "30"},
        {"[SOURCETIMEOUT];30s", "60"},
        {"[SOURCETIMEOUT];-1", "60"},
        {"[SOURCETIMEOUT];", ""},
        {"[SOURCETIMEOUT]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse({c.line}).srcTimeout, QString(c.timeout)) << c.line;
    EXPECT_EQ(Parse({"[DESTTIMEOUT];1 5"}).destTimeout, "60");
}

// A flag is set by its keyword alone, so even "no" after it turns it on.
TEST(ParseTemplateLine, FlagsIgnoreTheRestOfTheLine)
{
    const TShakeRec rec = Parse({"[USEFIELDLIST]", "[ALLWAYSROLLBACK];no", "[USEDUMP]xyz",
                                 "[IGNORELISTLENDIFF];;;"});
    EXPECT_TRUE(rec.useFieldList);
    EXPECT_TRUE(rec.allwaysRollback);
    EXPECT_TRUE(rec.useDump);
    EXPECT_TRUE(rec.ignoreListLenDiff);
}

// With cs_CZ rules, "12,5" converts to 12.5 even though its type name is mixed case. A date with
// no time becomes midnight, and an entry with an empty type keeps its text but never converts.
TEST(ParseTemplateLine, MixEntriesCopiesAndConstants)
{
    RegionalScope regional("cs_CZ");
    const TShakeRec rec = Parse({"[MIXFIELD];Amount;Total", "[MIXFIELD];Amount",
                                 "[MIXVALUE];Branch;1;STVNUMBER", "[MIXVALUE];Price;12,5;stvNumber",
                                 "[MIXVALUE];Note;x;", "[MIXVALUE];Day;7.3.2011;STVDATETIME"});
    const TMixList& m = rec.mixList;
    ASSERT_EQ(m.mixCount, 6);
    EXPECT_EQ(m.mixItems[0].destField, "Amount");
    EXPECT_EQ(m.mixItems[0].srcField, "Total");
    EXPECT_FALSE(m.mixItems[0].valueOk);
    EXPECT_EQ(m.mixItems[0].valueType, 0);
    EXPECT_EQ(m.mixItems[1].srcField, "");      // the source field is empty
    EXPECT_TRUE(m.mixItems[2].valueOk);
    EXPECT_EQ(m.mixItems[2].value, QVariant(qlonglong(1)));
    // A MIXFIELD entry has type 0 and no valid value, while STVNUMBER "1" becomes a qlonglong with
    // type 2 and an empty source field.
    EXPECT_EQ(m.mixItems[2].valueType, 2);
    EXPECT_EQ(m.mixItems[2].srcField, "");
    EXPECT_TRUE(m.mixItems[3].valueOk);
    EXPECT_DOUBLE_EQ(m.mixItems[3].value.toDouble(), 12.5);
    EXPECT_FALSE(m.mixItems[4].valueOk);       // no type: never converts
    EXPECT_EQ(m.mixItems[4].valueText, "x");
    EXPECT_TRUE(m.mixItems[5].valueOk);
    EXPECT_EQ(m.mixItems[5].value, QVariant(QDateTime(QDate(2011, 3, 7), QTime(0, 0))));
}

// A number in the other format is a failed constant, not a silent 0.
TEST(ParseTemplateLine, MixValueNumberFollowsTheRegionalFormat)
{
    // The same text "12.5" converts under en_US and fails under cs_CZ, where it leaves an invalid
    // value.
    for (const char* locale : {"cs_CZ", "en_US"}) {
        RegionalScope regional(locale);
        const TShakeRec rec = Parse({"[MIXVALUE];Price;12.5;STVNUMBER"});
        const TMixRec& e = rec.mixList.mixItems[0];
        if (QString(locale) == "en_US") {
            EXPECT_TRUE(e.valueOk);
            EXPECT_DOUBLE_EQ(e.value.toDouble(), 12.5);
        } else {
            EXPECT_FALSE(e.valueOk);
            EXPECT_FALSE(e.value.isValid());
        }
    }
}

// Once 200 mix entries exist, both a 201st MIXFIELD and a following MIXVALUE are dropped. A
// seventh schedule entry and a fourth variable date are dropped the same way.
TEST(ParseTemplateLine, EntrySectionsStopAtTheirCapacity)
{
    TShakeRec rec;
    for (int i = 1; i <= 201; ++i)
        ASSERT_TRUE(ParseTemplateLine(QString("[MIXFIELD];D%1;S%1").arg(i), rec));
    EXPECT_EQ(rec.mixList.mixCount, 200);
    EXPECT_EQ(rec.mixList.mixItems[199].destField, "D200");
    ASSERT_TRUE(ParseTemplateLine("[MIXVALUE];X;1;STVNUMBER", rec));
    EXPECT_EQ(rec.mixList.mixCount, 200);
    EXPECT_EQ(rec.mixList.mixItems[199].destField, "D200");

    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(ParseTemplateLine(QString("[TIMETABLECONTROL];HOD;%1").arg(i), rec));
    EXPECT_EQ(rec.timeTable.ttCount, 6);
    EXPECT_EQ(rec.timeTable.ttItems[5].unitList, "6");

    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(ParseTemplateLine(QString("[QUERYVARDATE];F%1;PREVMONTH_SQL").arg(i), rec));
    EXPECT_EQ(rec.varDateCount, 3);
    EXPECT_EQ(rec.varDates[2].vdField, "F3");
    EXPECT_EQ(rec.varDates[2].vdMacro, "PREVMONTH_SQL");
}

// Every keyword alone is accepted. MIXFIELD and MIXVALUE each add an empty entry, which gives
// mixCount 2, and the key, schedule and date lists get one empty entry each.
TEST(ParseTemplateLine, EveryKeywordAloneIsAppliedWithoutValues)
{
    TShakeRec rec;
    for (int s = 1; s <= kSectionCount; ++s)
        EXPECT_TRUE(ParseTemplateLine(SectionKeyword(s), rec)) << s;
    EXPECT_EQ(rec.srcType, 0);
    EXPECT_TRUE(rec.srcTable.isEmpty());
    EXPECT_EQ(rec.editOnCount, 1);
    EXPECT_EQ(rec.mixList.mixCount, 2);
    EXPECT_FALSE(rec.mixList.mixItems[1].valueOk);
    EXPECT_EQ(rec.timeTable.ttCount, 1);
    EXPECT_EQ(rec.varDateCount, 1);
}

} // namespace
