// Both runners on a real SQLite file: classification, result codes, out values, messages.
#include "kestrel/query/query_runner.h"
#include "query_fixture.h"

// Each case runs OpenOrExecMemoQuery on the shared ksxQuery and checks the code, both out values,
// the stored lines and the active state; T holds 57 rows, so an UPDATE on ID <= 12 touches 12 rows
// and gives kqrExecMany.
TEST_F(QueryTest, MemoRunnerCodesAndCounts)
{
    auto& q = f->ksxQuery;
    // recordCount is expected to be non-zero only for opened results, and rowsAffected only for
    // executed ones; -1 marks a statement whose count is not known.
    struct Case {
        QStringList lines;
        quint8 code;
        int recordCount;
        qint64 rowsAffected;
    } cases[] = {
        {{"SELECT * FROM T"}, kqrOpenedMany, 57, 0},
        {{"SELECT * FROM T WHERE ID = 3"}, kqrOpenedOne, 1, 0},
        {{"SELECT * FROM T WHERE ID = 0"}, kqrOpenedNone, 0, 0},
        {{"UPDATE T SET NAZEV = 'a' WHERE ID <= 12"}, kqrExecMany, 0, 12},
        {{"UPDATE T SET NAZEV = 'b' WHERE ID = 20"}, kqrExecOne, 0, 1},
        {{"UPDATE T SET NAZEV = 'c' WHERE ID = 0"}, kqrExecNone, 0, 0},
        {{"CREATE TABLE Y (A INT)"}, kqrExecNoCount, 0, -1},
        // Only upper-case SELECT at the very first character opens a result set.
        {{"select * from T"}, kqrExecNoCount, 0, -1},
        {{" SELECT * FROM T"}, kqrExecNoCount, 0, -1},
        {{"", "SELECT * FROM T"}, kqrExecNoCount, 0, -1},
        {{"SELECT", "*", "FROM T", "WHERE ID < 3"}, kqrOpenedMany, 2, 0},
    };
    for (const Case& c : cases) {
        // The -9 sentinels show that the runner writes both out values in every case, including
        // the zeros of the opened cases.
        int recordCount = -9;
        qint64 rowsAffected = -9;
        const quint8 code = OpenOrExecMemoQuery(q, c.lines, recordCount, rowsAffected);
        // The lines are joined with "|" so that a failure names the case, blank lines included.
        const std::string what = c.lines.join("|").toStdString();
        EXPECT_EQ(code, c.code) << what;
        EXPECT_EQ(recordCount, c.recordCount) << what;
        EXPECT_EQ(rowsAffected, c.rowsAffected) << what;
        // The query keeps the lines exactly as passed, so a leading blank line or a split
        // statement is stored unchanged.
        EXPECT_EQ(q.Sql(), c.lines) << what;
        // Only opened codes leave the query active, an opened-none result included; this
        // comparison holds only while every opened code is numerically at most kqrOpenedMany and
        // every executed code is above it.
        EXPECT_EQ(q.Active(), c.code <= kqrOpenedMany) << what;
        // A result with many rows is left on its first record.
        if (code == kqrOpenedMany)
            EXPECT_EQ(q.RecNo(), 1);
    }
    // None of these cases, the non-SELECT ones included, shows a dialog.
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

TEST_F(QueryTest, MemoRunnerSendsEveryLineInOrder)
{
    QStringList lines{"SELECT 0 AS C0"};
    for (int i = 1; i < 300; ++i)
        lines << QStringLiteral(", %1 AS C%1").arg(i);
    int n = 0;
    qint64 rows = 0;
    ASSERT_EQ(OpenOrExecMemoQuery(f->ksxQuery, lines, n, rows), kqrOpenedOne);
    ASSERT_EQ(f->ksxQuery.FieldCount(), 300);
    // The step of 37 samples columns 0, 37 and so on up to 296, across the whole range.
    for (int i = 0; i < 300; i += 37) {
        EXPECT_EQ(f->ksxQuery.FieldName(i), QStringLiteral("C%1").arg(i));
        EXPECT_EQ(f->ksxQuery.Value(i).toInt(), i);
    }
}

// The filter set on the previous result must not narrow the next result of either runner.
TEST_F(QueryTest, RunnersDropTheFilterOfTheLastResult)
{
    auto& q = f->ksxQuery;
    int n = 0;
    qint64 rows = 0;
    ASSERT_EQ(OpenOrExecMemoQuery(q, {"SELECT * FROM T"}, n, rows), kqrOpenedMany);
    // The filter ID = 4 narrows the 57 rows to one.
    q.SetFilter("ID = 4");
    q.SetFiltered(true);
    ASSERT_EQ(q.RecordCount(), 1);
    // n comes back as 57, not 1, so the filter is gone before the records are counted.
    EXPECT_EQ(OpenOrExecMemoQuery(q, {"SELECT * FROM T"}, n, rows), kqrOpenedMany);
    EXPECT_EQ(n, 57);
    EXPECT_FALSE(q.Filtered());
    EXPECT_TRUE(q.Filter().isEmpty());
    q.SetFilter("ID = 4");
    q.SetFiltered(true);
    // The simple runner also opens unfiltered: all 57 records return after the filter is set
    // again.
    EXPECT_EQ(OpenOrExecXSimpleQuery(q, "SELECT * FROM T"), kqrOpenedMany);
    EXPECT_EQ(q.RecordCount(), 57);
}

// The simple runner works on DM's impQuery, and unlike the memo runner it returns kqrError for a
// statement with no count, and for a lower-case select.
TEST_F(QueryTest, SimpleRunnerCodesAndMessage)
{
    auto& q = DM->impQuery;
    struct Case {
        QString statement;
        quint8 code;
    } cases[] = {
        {"SELECT SUM(ID) FROM T", kqrOpenedOne},
        {"SELECT * FROM T", kqrOpenedMany},
        {"SELECT * FROM T WHERE ID > 100", kqrOpenedNone},
        {"UPDATE T SET NAZEV = 'a' WHERE ID > 50", kqrExecMany},
        {"INSERT INTO T (ID, NAZEV) VALUES (100, 'n')", kqrExecOne},
        {"DELETE FROM T WHERE ID > 1000", kqrExecNone},
        {"CREATE TABLE Z (A INT)", kqrError}, // a negative count is not done, and says nothing
        {"select sum(ID) from T", kqrError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpenOrExecXSimpleQuery(q, c.statement), c.code) << c.statement.toStdString();
        // The simple runner stores its single statement as a one-element list.
        EXPECT_EQ(q.Sql(), QStringList{c.statement});
    }
    // The kqrError results in the loop above came without any dialog.
    EXPECT_TRUE(dialogs->shown.isEmpty());

    const QString bad = QStringLiteral("INSERT INTO T (ID, NAZEV) VALUES (1, 'dvojí klíč')");
    // This insert fails in the database itself, and that failure produces exactly one info
    // message.
    EXPECT_EQ(OpenOrExecXSimpleQuery(q, bad), kqrError);
    ASSERT_EQ(Infos().size(), 1);
    const QString text = Infos()[0];
    // The message is this lead, then the database's text, then the tail with the statement; each
    // line break is written as "\n\r".
    const QString lead = QStringLiteral("Chyba OpenOrExecXSimpleQuery:\n\r\n\r");
    const QString tail = QStringLiteral("\n\r\n\r[query text:\n\r") + bad + QStringLiteral("]");
    EXPECT_TRUE(text.startsWith(lead)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
    EXPECT_GT(text.size(), lead.size() + tail.size()); // the database's own message between

    // A failed open leaves the query closed with the failed statement.
    EXPECT_EQ(OpenOrExecXSimpleQuery(q, "SELECT * FROM NIKDE"), kqrError);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.Sql(), QStringList{"SELECT * FROM NIKDE"});
}
