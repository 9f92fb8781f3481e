// The driver: finding and loading the template, counters, dump text, gauge, commit and rollback.
#include "platform/os/ansi_text.h"
#include "tests/tumbler_shake/shake_fixture.h"
#include <QDir>

namespace {

TEST(ShakeGauge, RoundsHalfToEven)
{
    const struct {
        int recNo, count, percent;
    } cases[] = {{0, 0, 0}, {1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {7, 8, 88},
                 {1, 200, 0}, {3, 200, 2}, {1, 1, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ShakeGaugePercent(c.recNo, c.count), c.percent) << c.recNo << "/" << c.count;
}

TEST_F(ShakeTest, LoadFailureTouchesNothing)
{
    ShakeOutcome o = Run(dir.file("missing.qbt"));
    EXPECT_EQ(o.result, srNotLoaded);
    EXPECT_EQ(o.dump, "load 01");
    EXPECT_TRUE(o.gauge.isEmpty());

    o = Run(WriteTemplate("comments.qbt", {"; nothing but a comment"}));
    EXPECT_EQ(o.result, srNotLoaded);
    EXPECT_EQ(o.dump, "load FF");
}

TEST_F(ShakeTest, BareNameIsFoundInDatafiles)
{
    MakeOrders(2);
    ASSERT_TRUE(QDir(dir.path()).mkpath("datafiles"));
    ASSERT_TRUE(platform::os::WriteAnsiLines(dir.file("datafiles/only.qbt"),
                                             Head() + QStringList{"[MIXFIELD];OrderNo;OrderNo"}));
    const ShakeOutcome o = Run("C:\\elsewhere\\only.qbt");
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.dump, "load 00, open 00");
    // Only [MIXFIELD] lines and no key: no step runs, the transaction is committed empty.
    EXPECT_EQ(o.eCount + o.iCount + o.mixed, 0);
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Orders"), "0");
}

TEST_F(ShakeTest, CountersDumpAndGauge)
{
    // Ten source rows, E only, two without a destination row: not failures.
    QStringList dest;
    for (int i = 1; i <= 10; ++i)
        if (i != 3 && i != 7)
            dest << QString("INSERT INTO Orders VALUES (%1, 'old', 0, NULL)").arg(i);
    MakeOrders(10, dest);
    const QStringList keyed = Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                   "[MIXFIELD];Amount;Amount", "[USEDUMP]"};
    ShakeOutcome o = Run(WriteTemplate("t.qbt", keyed));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.eCount, 10);
    EXPECT_EQ(o.iCount, 0);
    EXPECT_EQ(o.mixed, 8);
    EXPECT_EQ(o.dump, "load 00, open 00\r\nE:3 AA\r\nE:7 AA");
    // The gauge follows the record the walk moved to, and shows each percentage once.
    EXPECT_EQ(o.gauge, QList<int>({0, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));

    // With a dump field; a failing E step (the destination refuses the value) is listed and counted.
    SqlExec(dst, {"CREATE TRIGGER NoFive BEFORE UPDATE ON Orders WHEN new.Amount = 50 BEGIN SELECT RAISE(ABORT, 'no five'); END",
                  "UPDATE Orders SET Amount = 0"});
    o = Run(WriteTemplate("t.qbt", keyed + QStringList{"[DUMPFIELDNAME];Customer"}));
    EXPECT_EQ(o.result, srEditFailed);
    EXPECT_EQ(o.mixed, 7);
    EXPECT_EQ(o.dump, "load 00, open 00\r\nE:C3 [3] AA\r\nE:C5 [5] 02\r\nE:C7 [7] AA");
    EXPECT_EQ(SqlScalar(dst, "SELECT Amount FROM Orders WHERE OrderNo = 5"), "0");
    EXPECT_EQ(SqlScalar(dst, "SELECT Amount FROM Orders WHERE OrderNo = 6"), "60"); // committed

    // A not-applicable step after a failure keeps the failure bit; without [USEDUMP] no lines.
    SqlExec(dst, {"UPDATE Orders SET Amount = 0"});
    o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                       "[MIXFIELD];Amount;Amount"}));
    EXPECT_EQ(o.result, srEditFailed);
    EXPECT_EQ(o.dump, "load 00, open 00");
}

TEST_F(ShakeTest, SourceWithoutRowsCommitsNothing)
{
    MakeOrders(0, {"INSERT INTO Orders VALUES (1, 'x', 1, NULL)"});
    const ShakeOutcome o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo",
                                                                          "[INSERTONFIELDS];OrderNo",
                                                                          "[MIXFIELD];OrderNo;OrderNo"}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.eCount + o.iCount + o.mixed, 0);
    EXPECT_EQ(o.gauge, QList<int>({0, 0}));
}

// All or nothing: 100 master rows with slave rows, one I step refused by the destination.
TEST_F(ShakeTest, AllwaysRollbackLeavesNoRowOfTheRecipe)
{
    const QString master = "CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Customer TEXT, Amount INTEGER %1)";
    const QString items = "CREATE TABLE Items (ItemId INTEGER PRIMARY KEY AUTOINCREMENT, OrderNo INTEGER, Qty INTEGER)";
    QStringList s{master.arg(""), items, "BEGIN"};
    for (int i = 1; i <= 100; ++i) {
        s << QString("INSERT INTO Orders VALUES (%1, 'C%1', %2)").arg(i).arg(i == 60 ? -1 : i);
        s << QString("INSERT INTO Items (OrderNo, Qty) VALUES (%1, %1), (%1, %1 + 1)").arg(i);
    }
    SqlExec(src, s << "COMMIT");
    QStringList d{master.arg(", CHECK (Amount >= 0)"), items};
    for (int i = 1; i <= 100; i += 2) // odd orders exist with one old item
        d << QString("INSERT INTO Orders VALUES (%1, 'old', 0)").arg(i)
          << QString("INSERT INTO Items (OrderNo, Qty) VALUES (%1, 0)").arg(i);
    SqlExec(dst, d);
    const QStringList before = SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo")
        + SqlRows(dst, "SELECT * FROM Items ORDER BY ItemId");

    const QStringList lines = Head() + QStringList{"[EDITONFIELDS];OrderNo", "[INSERTONFIELDS];OrderNo",
                                                   "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Customer;Customer",
                                                   "[MIXFIELD];Amount;Amount", "[SLAVETABLES];Items;Items",
                                                   "[SLAVELINKS];OrderNo;OrderNo;OrderNo;OrderNo;STVNUMBER",
                                                   "[INDEXFIELDS];;ItemId;;", "[USEDUMP]", "[DUMPFIELDNAME];OrderNo"};
    ShakeOutcome o = Run(WriteTemplate("t.qbt", lines + QStringList{"[ALLWAYSROLLBACK]"}));
    EXPECT_EQ(o.result, srRolledBack);
    EXPECT_EQ(o.eCount, 100);
    EXPECT_EQ(o.iCount, 100);
    EXPECT_EQ(o.mixed, 99);                      // the walk went on after the failure
    EXPECT_EQ(o.dump.count("\r\n"), 101);        // one AA per row, and the failure
    EXPECT_TRUE(o.dump.contains("\r\nI:60 [60] 02\r\n"));
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo") + SqlRows(dst, "SELECT * FROM Items ORDER BY ItemId"),
              before);

    // Without the switch the other 99 rows and their slave rows are committed.
    o = Run(WriteTemplate("t.qbt", lines));
    EXPECT_EQ(o.result, srInsertFailed);
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Orders"), "99");
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Items"), "198");
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Items WHERE Qty = 0"), "0");
}

// An error of the data layer outside the guarded places ends the template with everything undone.
TEST_F(ShakeTest, EscapingErrorRollsBackAndIsReported)
{
    MakeOrders(3, {"INSERT INTO Orders VALUES (9, 'keep', 9, NULL)"});
    SqlExec(dst, {"CREATE TABLE Items (ItemId INTEGER PRIMARY KEY, OrderNo INTEGER)"});
    SqlExec(src, {"CREATE TABLE Items (ItemId INTEGER PRIMARY KEY, OrderNo INTEGER)"});
    // The source master link field does not exist: the I step fails after posting row 1.
    ShakeOutcome o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                                    "[SLAVETABLES];Items;Items",
                                                                    "[SLAVELINKS];OrderNo;OrderNo;NoLink;OrderNo;STVNUMBER"}));
    EXPECT_EQ(o.result, srInsertFailed);
    EXPECT_EQ(o.iCount, 1);
    EXPECT_EQ(o.mixed, 0);
    EXPECT_TRUE(o.dump.startsWith("load 00, open 00\r\nI:1 error: ")) << o.dump.toStdString();
    EXPECT_TRUE(o.dump.contains("NoLink"));
    EXPECT_EQ(SqlRows(dst, "SELECT OrderNo FROM Orders"), QStringList({"9"}));
    EXPECT_FALSE(dm.dConnect.Connected());
    EXPECT_FALSE(dm.sConnect.Connected());

    // A key field the destination lacks fails the locate of the E step.
    o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];NoSuchKey", "[MIXFIELD];NoSuchKey;OrderNo"}));
    EXPECT_EQ(o.result, srEditFailed);
    EXPECT_TRUE(o.dump.startsWith("load 00, open 00\r\nE:1 error: ")) << o.dump.toStdString();

    // The next template runs normally on the same data module.
    o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo"}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Orders"), "4");
}

} // namespace
