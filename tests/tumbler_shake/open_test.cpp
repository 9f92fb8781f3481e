// Connection strings, the source statement and its restrictions, and the open result.
#include "platform/os/ansi_text.h"
#include "platform/os/day_serial.h"
#include "tests/tumbler_shake/shake_fixture.h"
#include "tumbler/engine/shake_open.h"
#include "tumbler/engine/template_loader.h"

namespace {

TEST(ShakeConnectionStrings, ByKind)
{
    struct Case {
        std::uint8_t kind;
        const char* user;
        const char* expected;
    } cases[] = {
        {ckSQL, "", "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=Shop;"
                    "Data Source=SRV01;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096"},
        {ckSQL, "sa", "Persist Security Info=true;User ID=sa;Password=pw;Provider=SQLOLEDB.1;Initial Catalog=Shop;"
                      "Data Source=SRV01;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096"},
        {ckMDB, "sa", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=SRV01;Mode=Share Deny None;"
                      "Extended Properties=\"\";Persist Security Info=False"},
        {ckXLS, "", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=SRV01;Extended Properties=Excel 8.0;"
                    "Persist Security Info=False"},
        {ckMSQ, "joe", "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 Driver;"
                       "SERVER=SRV01;DATABASE=Shop;UID=joe;PASSWORD=pw;PORT=3307\";Initial Catalog=init"},
        {ckMSQ, "", ""},
        {ckNone, "sa", ""},
    };
    // Every case uses the same server, password, database, port and catalog; only the kind and the
    // user change. SQL switches from integrated security to a stored user and password when a user
    // is given. The two Jet kinds ignore the user. MSQ without a user and ckNone both give an
    // empty string.
    for (const Case& c : cases)
        EXPECT_EQ(ShakeConnectionString(c.kind, "SRV01", c.user, "pw", "Shop", "3307", "init"), c.expected)
            << int(c.kind) << " " << c.user;

    // An MSQ source without a user gives no string, while the destination, which has a user, gets
    // one whose SERVER is its DataSource.
    TShakeRec rec;
    rec.srcType = ckMSQ;
    rec.srcDataSource = "S";
    rec.destType = ckMSQ;
    rec.destDataSource = "D";
    rec.destUserID = "u";
    EXPECT_TRUE(SourceConnectionString(rec).isEmpty());
    EXPECT_TRUE(DestConnectionString(rec).contains("SERVER=D;"));
}

TEST(ShakeStatements, IsSelectStatement)
{
    const struct {
        const char* text;
        bool select;
    } cases[] = {
        {"SELECT * FROM Orders", true},
        {"select * from Orders", false},
        {"SELECT LastUpdate FROM Orders", true},
        {"SELECT LAST_UPDATE FROM Orders", false},
        {"SELECT * INTO Copy FROM Orders", false},
        {"DELETE FROM Orders", false},
        {"SELECT a FROM t; DROP TABLE t", false},
        {"TRUNCATE Orders", false},
        {"", false},
    };
    // Only an upper-case, single SELECT passes. Lower case, SELECT INTO, a second statement after
    // ';', other verbs and empty text are refused. A column named LAST_UPDATE is refused, while
    // LastUpdate is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(IsSelectStatement(c.text), c.select) << c.text;
}

class DateMacroTest : public ::testing::Test {
protected:
    // Fixes the clock used by the date macros at 10:30 on the given day; TearDown clears it with
    // an empty function after every test.
    void SetToday(int y, int m, int d)
    {
        platform::os::SetClock([=] { return QDateTime(QDate(y, m, d), QTime(10, 30)); });
    }
    void TearDown() override { platform::os::SetClock({}); }
};

TEST_F(DateMacroTest, EveryMacroOnFifteenthOfMarch2011)
{
    SetToday(2011, 3, 15);
    const struct {
        int macro;
        const char* restriction;
    } cases[] = {
        {1, "OrderDate between 40575 AND 40602"}, {2, "OrderDate between 40573 AND 40600"},
        {3, "OrderDate between 40603 AND 40633"}, {4, "OrderDate between 40601 AND 40631"},
        {5, "OrderDate >= 40603"},                {6, "OrderDate >= 40601"},
        {7, "OrderDate < 40603"},                 {8, "OrderDate < 40601"},
        {9, "OrderDate >= 40617"},                {10, "OrderDate >= 40615"},
        {11, "OrderDate < 40617"},                {12, "OrderDate < 40615"},
    };
    // Each macro number from 1 to 12 opens a new WHERE clause with its restriction. In these
    // expectations, each _SQL bound lies two below its _MDB twin: 40575 against 40573 for the
    // previous month.
    for (const auto& c : cases) {
        QString s = "SELECT * FROM Orders";
        ASSERT_TRUE(ApplyDateMacro(s, "OrderDate", c.macro));
        EXPECT_EQ(s, QString("SELECT * FROM Orders WHERE (") + c.restriction + ")") << c.macro;
    }
    // 0 and 13 lie outside the macro numbers, so the call returns false and the statement stays
    // unchanged.
    QString s = "SELECT * FROM Orders";
    EXPECT_FALSE(ApplyDateMacro(s, "OrderDate", 0));
    EXPECT_FALSE(ApplyDateMacro(s, "OrderDate", 13));
    EXPECT_EQ(s, "SELECT * FROM Orders");
}

TEST_F(DateMacroTest, YearBoundariesAndSeveralEntries)
{
    SetToday(2011, 1, 10); // previous month is December 2010
    QString s = "SELECT * FROM Orders";
    ASSERT_TRUE(ApplyDateMacro(s, "D", 2));
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE (D between 40511 AND 40541)");

    SetToday(2010, 12, 20); // this month ends with the year
    s = "SELECT * FROM Orders WHERE Amount > 0";
    // The statement already has a WHERE, so the restriction is joined with AND instead of opening
    // a second clause.
    ASSERT_TRUE(ApplyDateMacro(s, "D", 3));
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE Amount > 0 AND (D between 40513 AND 40543)");

    SetToday(2011, 3, 15);
    TShakeRec rec;
    rec.varDateCount = 3;
    // A and C get their restrictions in the order of varDates, joined with AND; C shows that the
    // macro name may sit inside other text, as with DateMacroOf.
    rec.varDates[0] = {"A", "PREVMONTH_SQL"};
    rec.varDates[1] = {"B", "NOSUCHMACRO"};
    rec.varDates[2] = {"C", "x FROMNOW_MDB"};
    s = "SELECT * FROM Orders";
    EXPECT_FALSE(ApplyDateMacros(s, rec)); // the unknown one fails, the others still apply
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE (A between 40573 AND 40600) AND (C >= 40617)");
}

TEST(ShakeInList, QuotedUnquotedAndRefused)
{
    // Four files in the ANSI line format: names that need quoting, several numeric forms, a value
    // that would widen the WHERE clause, and an empty list.
    ScratchDir dir;
    const QString names = dir.file("names.txt");
    ASSERT_TRUE(platform::os::WriteAnsiLines(names, {"Smith", "O'Neil", "back\\slash"}));
    const QString numbers = dir.file("numbers.txt");
    ASSERT_TRUE(platform::os::WriteAnsiLines(numbers, {"10472", "-5", "2.5", "1e3"}));
    const QString evil = dir.file("evil.txt");
    ASSERT_TRUE(platform::os::WriteAnsiLines(evil, {"1", "1) OR (1=1"}));
    const QString empty = dir.file("empty.txt");
    ASSERT_TRUE(platform::os::WriteAnsiLines(empty, {}));

    QString s = "SELECT * FROM Orders";
    QStringList lines;
    // With QUOTED, each line is put in single quotes with any inner quote doubled, and the
    // backslash is copied as it is. The lines read are also returned through the optional list,
    // three here.
    ASSERT_TRUE(ApplyInList(s, {"Customer", names, "QUOTED"}, &lines));
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE (Customer IN ('Smith','O''Neil','back\\slash'))");
    EXPECT_EQ(lines.size(), 3);

    s = "SELECT * FROM Orders WHERE Amount > 0";
    // Without QUOTED the values go in unquoted, and -5, 2.5 and 1e3 all pass as numbers.
    ASSERT_TRUE(ApplyInList(s, {"OrderNo", numbers, ""}));
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE Amount > 0 AND (OrderNo IN (10472,-5,2.5,1e3))");

    // Unquoted values other than numbers never reach the statement.
    for (const QString& file : {names, evil}) {
        s = "SELECT * FROM Orders";
        // The lower-case "quoted" here is not taken as QUOTED, so both files are checked as
        // numbers and refused, and the statement stays as it was.
        EXPECT_FALSE(ApplyInList(s, {"OrderNo", file, "quoted"})) << file.toStdString();
        EXPECT_EQ(s, "SELECT * FROM Orders");
    }
    s = "SELECT * FROM Orders";
    // A missing file fails without touching the statement.
    EXPECT_FALSE(ApplyInList(s, {"OrderNo", dir.file("missing.txt"), "QUOTED"}));
    EXPECT_EQ(s, "SELECT * FROM Orders");
    // An empty file still succeeds and produces an empty IN list.
    ASSERT_TRUE(ApplyInList(s, {"OrderNo", empty, ""}));
    EXPECT_EQ(s, "SELECT * FROM Orders WHERE (OrderNo IN ())");
}

// Each failing stage sets its bit; the destination side is tried only after a clean source side.
TEST_F(ShakeTest, OpenResultBitsForEachFailingStage)
{
    // Both databases get Orders and Items, so each case below breaks exactly one stage.
    SqlExec(src, {"CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Amount INTEGER)",
                  "CREATE TABLE Items (ItemId INTEGER PRIMARY KEY, OrderNo INTEGER)",
                  "INSERT INTO Orders VALUES (1, 10)"});
    SqlExec(dst, {"CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Amount INTEGER)",
                  "CREATE TABLE Items (ItemId INTEGER PRIMARY KEY, OrderNo INTEGER)"});
    const QString inFile = dir.file("in.txt");
    // The line "x" is not a number, so the unquoted IN list built from this file is refused.
    ASSERT_TRUE(platform::os::WriteAnsiLines(inFile, {"1", "x"}));
    const QStringList keys{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo"};
    const QStringList slaves{"[SLAVETABLES];Items;Items", "[SLAVELINKS];OrderNo;OrderNo;OrderNo;OrderNo;STVNUMBER"};
    const struct {
        const char* name;
        QStringList lines;
        const char* open;
    } cases[] = {
        {"clean", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys + slaves, "00"},
        {"workbook kind on an SQLite file",
         QStringList{"[SOURCETYPE];XLS", "[SOURCEDATASOURCE];" + src, "[SOURCETABLE];Orders", "[DESTTYPE];XLS",
                     "[DESTDATASOURCE];" + dst, "[DESTTABLE];Orders"} + keys, "00"},
        {"source missing", SqliteTemplateHead(dir.file("none.db"), "Orders", dst, "Orders") + keys, "01"},
        {"MySQL source without user",
         QStringList{"[SOURCETYPE];MSQ", "[SOURCEDATASOURCE];127.0.0.1", "[SOURCETABLE];Orders", "[DESTTYPE];MDB",
                     "[DESTDATASOURCE];" + dst, "[DESTTABLE];Orders"} + keys, "01"},
        {"MySQL destination without user",
         QStringList{"[SOURCETYPE];MDB", "[SOURCEDATASOURCE];" + src, "[SOURCETABLE];Orders", "[DESTTYPE];MSQ",
                     "[DESTDATASOURCE];127.0.0.1", "[DESTTABLE];Orders"} + keys, "20"},
        {"lower-case query", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                 + QStringList{"[QUERYSTRING];select * from Orders"}, "0A"},
        {"unknown date macro", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                   + QStringList{"[QUERYVARDATE];Amount;LASTYEAR"}, "02"},
        {"IN list with a text", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                    + QStringList{"[QUERYINLIST];OrderNo;" + inFile + ";"}, "02"},
        {"restriction after ORDER BY", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                           + QStringList{"[QUERYSTRING];SELECT * FROM Orders ORDER BY OrderNo",
                                                         "[QUERYVARDATE];Amount;FROMNOW_MDB"}, "08"},
        {"bad filter", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                           + QStringList{"[FILTERSTRING];Amount >>> 3"}, "04"},
        {"source slave missing", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                     + QStringList{"[SLAVETABLES];Items;NoItems",
                                                   "[SLAVELINKS];OrderNo;OrderNo;OrderNo;OrderNo;STVNUMBER"}, "10"},
        {"destination missing", SqliteTemplateHead(src, "Orders", dir.file("none.db"), "Orders") + keys, "20"},
        {"destination table missing", SqliteTemplateHead(src, "Orders", dst, "NoOrders") + keys, "40"},
        {"destination slave missing", SqliteTemplateHead(src, "Orders", dst, "Orders") + keys
                                          + QStringList{"[SLAVETABLES];NoItems;Items",
                                                        "[SLAVELINKS];OrderNo;OrderNo;OrderNo;OrderNo;STVNUMBER"}, "80"},
    };
    // The dump holds the load result, then the open result as two hex digits. From the cases: 01
    // is the source connection, 02 a date macro or IN list, and 08 a restriction that cannot be
    // placed after ORDER BY. 04 is the filter and 10 a source slave. 20 is the destination
    // connection, 40 the destination table and 80 a destination slave. A lower-case query gives
    // 0A, and an XLS kind on an SQLite file still opens with 00.
    for (const auto& c : cases) {
        const ShakeOutcome o = Run(WriteTemplate("t.qbt", c.lines));
        EXPECT_EQ(o.dump, QString("load 00, open ") + c.open) << c.name;
        // Any nonzero open value ends the run as srNotOpened. Whatever the outcome, neither
        // connection is left open afterwards.
        EXPECT_EQ(o.result, QString(c.open) == "00" ? 0 : srNotOpened) << c.name;
        EXPECT_FALSE(dm.sConnect.Connected()) << c.name;
        EXPECT_FALSE(dm.dConnect.Connected()) << c.name;
    }
}

TEST_F(ShakeTest, SourceFailureLeavesDestinationUntouched)
{
    MakeOrders(1);
    TShakeRec rec;
    ASSERT_EQ(LoadShakeTemplate(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo",
                                                                          "[MIXFIELD];OrderNo;OrderNo",
                                                                          "[QUERYSTRING];SELECT * FROM Nothing"}),
                                rec),
              0);
    // The query names a missing table, so opening stops at orSourceMaster. The source connection
    // is left open and the destination is never connected, until CloseShake closes what was
    // opened.
    EXPECT_EQ(OpenShake(dm, rec), orSourceMaster);
    EXPECT_TRUE(dm.sConnect.Connected());
    EXPECT_FALSE(dm.dConnect.Connected());
    CloseShake(dm);
    EXPECT_FALSE(dm.sConnect.Connected());
    // The same when the source fails after its rows were read (the destination, a local
    // file, may have been opened meanwhile).
    rec.queryString = "SELECT OrderNo, Amount FROM Orders";
    rec.filterString = "Amount >>> 3";
    rec.hasFilter = true;
    // A bad filter fails after the source query ran: that query stays active, while the
    // destination is neither connected nor queried.
    EXPECT_EQ(OpenShake(dm, rec), orSourceFilter);
    EXPECT_TRUE(dm.sMQuery.Active());
    EXPECT_FALSE(dm.dConnect.Connected());
    EXPECT_FALSE(dm.dMQuery.Active());
    CloseShake(dm);

    // A clean open: fields listed, the source on its first row, a filter applied.
    rec.filterString = "Amount = 10";
    // With the filter Amount = 10, the single order remains and the open succeeds.
    ASSERT_EQ(OpenShake(dm, rec), 0);
    // Field names are taken from each side's table, so the destination also lists Customer and
    // Note, which the source query leaves out.
    EXPECT_EQ(dm.sourceFieldNames.names(), QStringList({"OrderNo", "Amount"}));
    EXPECT_EQ(dm.destFieldNames.names(), QStringList({"OrderNo", "Customer", "Amount", "Note"}));
    EXPECT_EQ(dm.sMQuery.RecordCount(), 1);
    EXPECT_EQ(dm.sMQuery.Value("OrderNo").toInt(), 1);
    CloseShake(dm);
    // CloseShake closes both queries as well as the connections.
    EXPECT_FALSE(dm.sMQuery.Active());
    EXPECT_FALSE(dm.dMQuery.Active());
}

} // namespace
