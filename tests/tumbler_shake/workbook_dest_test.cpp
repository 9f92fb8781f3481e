// A workbook destination is written only when the recipe's transaction commits.
#include "tests/tumbler_shake/shake_fixture.h"
#include <xlsxwriter.h>

namespace {

TEST_F(ShakeTest, WorkbookDestinationWrittenOnlyOnCommit)
{
    const QString book = dir.file("dest.xlsx");
    // Builds the destination workbook with libxlsxwriter: sheet Orders with a header row and rows
    // 1|10 and 2|20. Its bytes are kept to tell whether a run rewrites the file.
    lxw_workbook* wb = workbook_new(book.toUtf8().constData());
    lxw_worksheet* s = workbook_add_worksheet(wb, "Orders");
    worksheet_write_string(s, 0, 0, "OrderNo", nullptr);
    worksheet_write_string(s, 0, 1, "Amount", nullptr);
    for (int r = 1; r <= 2; ++r) {
        worksheet_write_number(s, lxw_row_t(r), 0, r, nullptr);
        worksheet_write_number(s, lxw_row_t(r), 1, r * 10, nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const QByteArray before = ScratchDir::readBytes(book);

    // Row 3 is new; row 4's amount is no number, so its I step fails.
    SqlExec(src, {"CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Amount TEXT)",
                  "INSERT INTO Orders VALUES (3, '30')", "INSERT INTO Orders VALUES (4, 'abc')"});
    const QStringList lines{"[SOURCETYPE];MDB", "[SOURCEDATASOURCE];" + src, "[SOURCETABLE];Orders",
                            "[DESTTYPE];XLS", "[DESTDATASOURCE];" + book, "[DESTTABLE];[Orders$]",
                            "[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Amount;Amount",
                            "[USEDUMP]"};
    ShakeOutcome o = Run(WriteTemplate("t.qbt", lines + QStringList{"[ALLWAYSROLLBACK]"}));
    EXPECT_EQ(o.result, srRolledBack) << o.dump.toStdString();
    // I:2 names the second source record (OrderNo 4), so the number after the step letter is the
    // record's place in the walk, not its key. The insert of OrderNo 3 succeeded and has no line.
    EXPECT_EQ(o.dump, "load 00, open 00\r\nI:2 01");
    EXPECT_EQ(ScratchDir::readBytes(book), before); // not rewritten

    o = Run(WriteTemplate("t.qbt", lines));
    EXPECT_EQ(o.result, srInsertFailed);
    EXPECT_NE(ScratchDir::readBytes(book), before);
    // Read back through the same provider.
    const QStringList back{"[SOURCETYPE];XLS", "[SOURCEDATASOURCE];" + book, "[SOURCETABLE];[Orders$]",
                           "[DESTTYPE];MDB", "[DESTDATASOURCE];" + dst, "[DESTTABLE];Orders",
                           "[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Amount;Amount"};
    // dst.db has no Orders table yet, because this test never calls MakeOrders.
    SqlExec(dst, {"CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Amount INTEGER)"});
    o = Run(WriteTemplate("back.qbt", back));
    EXPECT_EQ(o.result, 0) << o.dump.toStdString();
    // The sheet holds the original rows 1 and 2 plus row 3 from the recipe, and OrderNo 4 is
    // absent.
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"), QStringList({"1|10", "2|20", "3|30"}));
}

} // namespace
