/*
 * Tests OpenOrExecXQuery against a SQLite file in a scratch folder. The fixture creates an Orders
 * table with three rows and binds one DataSet to that connection. Block turns a list of lines into
 * a TsqlBlock. In open mode a query yields qrRows or qrEmpty depending on whether rows came back.
 * In execute mode a statement yields qrRows only when it affected rows. Any error gives qrFailed
 * in either mode.
 */
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "tests/support/scratch_dir.h"
#include "tumbler/util/query_runner.h"
#include <gtest/gtest.h>

using namespace platform::data;

namespace {

class OpenOrExecXQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.SetConnectionString("Provider=SQLite;Data Source=" + dir.file("mix.db"));
        conn.Open();
        conn.Execute("CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Amount REAL)");
        conn.Execute("INSERT INTO Orders VALUES (1, 10.5), (2, 20), (3, 30)");
        query.SetConnection(&conn);
    }
    void TearDown() override
    {
        query.Close();
        conn.Close();
    }
    // Lines fill sqlOrders from index 0 and each one raises sqlBlen, so the first sqlBlen entries
    // form the statement.
    static TsqlBlock Block(std::initializer_list<QString> lines)
    {
        TsqlBlock b;
        for (const QString& l : lines)
            b.sqlOrders[b.sqlBlen++] = l;
        return b;
    }

    ScratchDir dir;
    Connection conn;
    DataSet query;
};

TEST_F(OpenOrExecXQueryTest, OpenModeReportsRowsOrEmpty)
{
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"SELECT * FROM Orders", "WHERE OrderNo >= 2",
                                              "ORDER BY OrderNo"}), true),
              qrRows);
    EXPECT_EQ(query.RecordCount(), 2);
    // After opening, the cursor is on the first record of the result, here OrderNo 2.
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(query.Value("OrderNo").toInt(), 2);

    EXPECT_EQ(OpenOrExecXQuery(query, Block({"SELECT * FROM Orders", "WHERE OrderNo > 3"}), true), qrEmpty);
    // A query that returns no rows still leaves the data set open.
    EXPECT_TRUE(query.Active());
}

TEST_F(OpenOrExecXQueryTest, OnlyLinesInUseAreSent)
{
    TsqlBlock b = Block({"SELECT * FROM Orders", "WHERE OrderNo = 1"});
    // An entry past sqlBlen is ignored. Once sqlBlen is raised to 3, that line becomes part of the
    // statement and the call fails.
    b.sqlOrders[2] = "this is no SQL";
    EXPECT_EQ(OpenOrExecXQuery(query, b, true), qrRows);
    EXPECT_EQ(query.RecordCount(), 1);
    b.sqlBlen = 3;
    EXPECT_EQ(OpenOrExecXQuery(query, b, true), qrFailed);
}

TEST_F(OpenOrExecXQueryTest, ExecuteModeNeedsAffectedRows)
{
    // In execute mode an UPDATE that changes two rows counts as success.
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"UPDATE Orders SET Amount = 0", "WHERE OrderNo < 3"}), false),
              qrRows);
    // A statement that changes no rows fails in execute mode, whether it is a DELETE matching
    // nothing or a CREATE TABLE.
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"DELETE FROM Orders", "WHERE OrderNo = 99"}), false),
              qrFailed);
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"CREATE TABLE X (A INT)"}), false), qrFailed);
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"DELETE FROM NoSuchTable"}), false), qrFailed);
    EXPECT_EQ(OpenOrExecXQuery(query, Block({"SELECT * FROM NoSuchTable"}), true), qrFailed);
    EXPECT_EQ(OpenOrExecXQuery(query, Block({}), true), qrFailed);
    // After the failing calls the data set is left closed.
    EXPECT_FALSE(query.Active());
}

TEST_F(OpenOrExecXQueryTest, UnboundRowSetFails)
{
    DataSet unbound;
    // A data set that was never given a connection fails instead of running the query.
    EXPECT_EQ(OpenOrExecXQuery(unbound, Block({"SELECT 1"}), true), qrFailed);
}

} // namespace
