/*
 * Tests LoadShakeTemplate, which reads a template file into a TShakeRec and returns a result byte.
 * The cases pin the bits down: 0x01 for no file, 0x02 for an unopenable file, 0x08 for an
 * unrecognised line, 0x10 for a field-list table-name mismatch, 0x20 for an incomplete slave
 * setup, 0x40 for a bad schedule entry and 0x80 for a schedule that excludes now. 0xFF means
 * required content is missing, and it replaces the other bits. The fixture fixes the clock at
 * Monday 10:00 so that schedule checks are repeatable, and it writes templates in windows-1250
 * with CR LF before loading them.
 */
#include "platform/os/ansi_text.h"
#include "platform/os/day_serial.h"
#include "tests/support/scratch_dir.h"
#include "tumbler/engine/template_loader.h"
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A complete SQL-to-SQL template. Two MIXFIELD lines and one MIXVALUE line give three mix entries,
// and QUERYVARDATE sets hasVarDate.
const QStringList kBase = {
    "; orders from the branch server",
    "[SOURCETYPE];SQL",
    "[SOURCEDATASOURCE];BRANCH01",
    "[SOURCECATALOG];Shop",
    "[SOURCETABLE];Orders",
    "[DESTTYPE];SQL",
    "[DESTDATASOURCE];CENTRAL01",
    "[DESTCATALOG];Head",
    "[DESTTABLE];AllOrders",
    "[EDITONFIELDS];OrderNo",
    "[INSERTONFIELDS];OrderNo",
    "[MIXFIELD];OrderNo;OrderNo",
    "[MIXFIELD];Amount;Total",
    "[MIXVALUE];Branch;1;STVNUMBER",
    "[QUERYVARDATE];OrderDate;PREVMONTH_SQL",
};

class LoadShakeTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Monday 7 March 2011, 10:00.
        platform::os::SetClock([] { return QDateTime(QDate(2011, 3, 7), QTime(10, 0)); });
    }
    // Clears the fixed clock that SetUp installed, so it does not carry into other tests.
    void TearDown() override { platform::os::SetClock({}); }

    // Writes the lines in windows-1250 with CR LF and loads them.
    std::uint8_t Load(const QStringList& lines)
    {
        // Every load writes to the same file name, so each call replaces the previous template.
        const QString path = dir.file("recipe.qbt");
        EXPECT_TRUE(platform::os::WriteAnsiLines(path, lines));
        return LoadShakeTemplate(path, rec);
    }
    std::uint8_t LoadBytes(const QByteArray& bytes)
    {
        return LoadShakeTemplate(dir.writeBytes("recipe.qbt", bytes), rec);
    }
    // Removes every line that starts with the prefix. For example, "[MIX" drops both the MIXFIELD
    // and the MIXVALUE lines.
    static QStringList Without(QStringList lines, const QString& prefix)
    {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.startsWith(prefix); }),
                    lines.end());
        return lines;
    }

    ScratchDir dir;
    TShakeRec rec;
};

TEST_F(LoadShakeTemplateTest, CompleteTemplateLoadsWithDerivedFlags)
{
    EXPECT_EQ(Load(kBase), 0);
    EXPECT_EQ(rec.srcType, ckSQL);
    EXPECT_EQ(rec.destType, ckSQL);
    EXPECT_EQ(rec.srcDataSource, "BRANCH01");
    EXPECT_EQ(rec.destTable, "AllOrders");
    EXPECT_EQ(rec.mixList.mixCount, 3);
    EXPECT_TRUE(rec.hasEditOn);
    EXPECT_TRUE(rec.hasInsertOn);
    EXPECT_TRUE(rec.hasVarDate);
    EXPECT_FALSE(rec.hasQuery);
    EXPECT_FALSE(rec.hasFilter);
    EXPECT_FALSE(rec.hasUnused);
    EXPECT_FALSE(rec.hasSlaves);
    EXPECT_FALSE(rec.hasTimeTable);
    EXPECT_FALSE(rec.hasInList);

    // The optional sections only set their flags. Two slave tables with five complete links, and a
    // schedule that covers Monday 10:00, still give 0.
    EXPECT_EQ(Load(kBase + QStringList{"[QUERYSTRING];SELECT * FROM Orders", "[FILTERSTRING];A=1",
                                       "[UNUSEDFIELDS];Note", "[SLAVETABLES];DI;SI",
                                       "[SLAVELINKS];a;b;c;d;STVNUMBER", "[TIMETABLECONTROL];HOD;8-16"}),
              0);
    EXPECT_TRUE(rec.hasQuery);
    EXPECT_TRUE(rec.hasFilter);
    EXPECT_TRUE(rec.hasUnused);
    EXPECT_TRUE(rec.hasSlaves);
    EXPECT_TRUE(rec.hasTimeTable);
}

// A missing path, or a folder, returns 0x01 before the record is touched, so earlier values
// survive.
TEST_F(LoadShakeTemplateTest, MissingFileLeavesTheRecordUntouched)
{
    rec.srcTable = "kept";
    EXPECT_EQ(LoadShakeTemplate(dir.file("none.qbt"), rec), 0x01);
    EXPECT_EQ(rec.srcTable, "kept");
    EXPECT_EQ(LoadShakeTemplate(dir.path(), rec), 0x01); // a folder is no file
}

// A socket is a file that exists but cannot be opened for reading (whoever runs the test).
TEST_F(LoadShakeTemplateTest, FileThatCannotBeOpenedGives02)
{
    // Zero-initialising addr and asserting a shorter path leaves room for the terminating zero
    // that memcpy does not copy.
    const QByteArray path = QFile::encodeName(dir.file("recipe.sock"));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(size_t(path.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    rec.srcTable = "cleared";
    // The result 0x02, together with the cleared srcTable, shows that the record is reset after
    // the existence check and before reading.
    EXPECT_EQ(LoadShakeTemplate(QString::fromLocal8Bit(path), rec), 0x02);
    EXPECT_TRUE(rec.srcTable.isEmpty());
    ::close(fd);
}

// The second load must not inherit useDump or the unused fields from the first.
TEST_F(LoadShakeTemplateTest, EveryLoadStartsFromAnEmptyRecord)
{
    ASSERT_EQ(Load(kBase + QStringList{"[USEDUMP]", "[UNUSEDFIELDS];X"}), 0);
    ASSERT_EQ(Load(kBase), 0);
    EXPECT_FALSE(rec.useDump);
    EXPECT_EQ(rec.unusedCount, 0);
    EXPECT_EQ(rec.mixList.mixCount, 3);
}

TEST_F(LoadShakeTemplateTest, ResultBitsFromSmallTemplates)
{
    struct Case { const char* name; QStringList lines; int result; };
    // noKeys removes the edit keys, the insert keys and all mix entries, which leaves nothing to
    // write by.
    const QStringList noKeys = Without(Without(Without(kBase, "[EDITON"), "[INSERTON"), "[MIX");
    // The bits combine by OR. Junk gives 0x08, slave tables without links 0x20, the unknown unit
    // 0x40, and hours 1–5 at 10:00 give 0x80, for a total of 0xE8. Missing content turns any
    // result into 0xFF, and 3 + 198 mix lines still load, with the extras dropped.
    const std::vector<Case> cases = {
        {"comments only", {"; nothing", ";[SOURCETYPE];SQL", ""}, 0xFF},
        {"empty file", {}, 0xFF},
        {"unknown line", kBase + QStringList{"SOURCETABLE;Orders"}, 0x08},
        {"leading blank", kBase + QStringList{" [DESTTABLE];X"}, 0x08},
        {"lower-case keyword", kBase + QStringList{"[desttable];X"}, 0x08},
        {"field list with differing table names",
         Without(kBase, "[DESTTABLE]") + QStringList{"[DESTTABLE];orders", "[USEFIELDLIST]"}, 0x10},
        {"field list with the same table name",
         Without(kBase, "[DESTTABLE]") + QStringList{"[DESTTABLE];Orders", "[USEFIELDLIST]"}, 0},
        {"slave tables without links", kBase + QStringList{"[SLAVETABLES];DI;SI"}, 0x20},
        {"slave tables with one link empty",
         kBase + QStringList{"[SLAVETABLES];DI;SI", "[SLAVELINKS];a;b;;d;STVNUMBER"}, 0x20},
        {"only the destination slave table", kBase + QStringList{"[SLAVETABLES];DI"}, 0},
        {"slave tables without links, content missing",
         Without(kBase, "[DESTTABLE]") + QStringList{"[SLAVETABLES];DI;SI"}, 0xFF},
        {"invalid schedule entry", kBase + QStringList{"[TIMETABLECONTROL];HOD;0-6"}, 0x40},
        {"unknown schedule unit", kBase + QStringList{"[TIMETABLECONTROL];XYZ;1"}, 0x40},
        {"not now", kBase + QStringList{"[TIMETABLECONTROL];DOW;6-7"}, 0x80},
        {"now", kBase + QStringList{"[TIMETABLECONTROL];DOW;1-5", "[TIMETABLECONTROL];HOD;8-16"}, 0},
        {"bits combine", kBase + QStringList{"junk", "[SLAVETABLES];DI;SI",
                                             "[TIMETABLECONTROL];XYZ;1", "[TIMETABLECONTROL];HOD;1-5"},
         0xE8},
        {"no source type", Without(kBase, "[SOURCETYPE]"), 0xFF},
        {"unknown destination kind", Without(kBase, "[DESTTYPE]") + QStringList{"[DESTTYPE];ORACLE"}, 0xFF},
        {"no source data source", Without(kBase, "[SOURCEDATASOURCE]"), 0xFF},
        {"no destination data source", Without(kBase, "[DESTDATASOURCE]"), 0xFF},
        {"no source table", Without(kBase, "[SOURCETABLE]"), 0xFF},
        {"no keys and no mix entries", noKeys, 0xFF},
        {"mix entries only", noKeys + QStringList{"[MIXFIELD];A;B"}, 0},
        {"edit key only", noKeys + QStringList{"[EDITONFIELDS];A"}, 0},
        {"insert key only", noKeys + QStringList{"[INSERTONFIELDS];A"}, 0},
        {"unknown line with content missing", {"junk", "[SOURCETYPE];SQL"}, 0xFF},
        {"201 mix entries", kBase + QStringList(198, "[MIXFIELD];A;B"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.lines), c.result) << c.name;
}

// A missing IN-list file leaves hasInList false but still stores the option. An existing file sets
// it. An empty field name clears it even when the file exists.
TEST_F(LoadShakeTemplateTest, InListNeedsAnExistingFile)
{
    const QString list = dir.writeBytes("values.txt", "1\r\n2\r\n");
    EXPECT_EQ(Load(kBase + QStringList{"[QUERYINLIST];OrderNo;" + dir.file("missing.txt") + ";QUOTED"}), 0);
    EXPECT_FALSE(rec.hasInList);
    EXPECT_EQ(rec.queryInList.inOption, "QUOTED");
    EXPECT_EQ(Load(kBase + QStringList{"[QUERYINLIST];OrderNo;" + list}), 0);
    EXPECT_TRUE(rec.hasInList);
    EXPECT_EQ(Load(kBase + QStringList{"[QUERYINLIST];;" + list}), 0);
    EXPECT_FALSE(rec.hasInList);
}

TEST_F(LoadShakeTemplateTest, LineEndsAndWindows1250Text)
{
    // LF line ends, a last line without any end, and the byte E1 must all load; the byte decodes
    // through windows-1250.
    const QByteArray lf = kBase.join('\n').toLatin1() + "\n[DESTTABLE];Objedn\xe1vky";
    EXPECT_EQ(LoadBytes(lf), 0); // LF line ends, last line without any
    EXPECT_EQ(rec.destTable, QString::fromUtf8("Objednávky"));
    EXPECT_EQ(Load(kBase + QStringList{QString::fromUtf8("[SOURCETABLE];Účty")}), 0);
    EXPECT_EQ(rec.srcTable, QString::fromUtf8("Účty"));
}

TEST_F(LoadShakeTemplateTest, BinaryGarbageAndLongLinesAreReportedNotFatal)
{
    // Repeatable pseudo-random bytes: i = 0 gives 13, and i = 1 gives 7932 % 256 = 252.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) % 256));
    EXPECT_EQ(LoadBytes(garbage), 0xFF);
    const QByteArray good = kBase.join("\r\n").toLatin1() + "\r\n";
    // Garbage alone counts as missing content (0xFF). After a complete template, the same bytes
    // only count as unrecognised lines (0x08).
    EXPECT_EQ(LoadBytes(good + garbage), 0x08);
    // The 20 bytes are the 15-character keyword, "a", NUL, "b" and CR LF. The NUL stays in the
    // value, so the filter string is 3 characters long.
    EXPECT_EQ(LoadBytes(good + QByteArray("[FILTERSTRING];a\0b\r\n", 20)), 0);
    EXPECT_EQ(rec.filterString.size(), 3);

    const QByteArray longQuery = "SELECT " + QByteArray(1 << 20, 'x');
    // A query of about one megabyte is kept whole, while the 5000-character table name is cut to
    // 50 characters.
    EXPECT_EQ(LoadBytes(good + "[QUERYSTRING];" + longQuery + "\r\n[DESTTABLE];" + QByteArray(5000, 'T')), 0);
    EXPECT_EQ(rec.queryString.size(), longQuery.size());
    EXPECT_EQ(rec.destTable, QString(50, 'T'));
}

} // namespace
