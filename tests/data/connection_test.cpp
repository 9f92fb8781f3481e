// Provider registry, connection open/close, login prompt, table names, transactions, dialects.
#include "data_fixture.h"
#include "platform/data/backend_registry.h"
#include "platform/data/data_error.h"
#include "platform/data/sql_dialect.h"

using namespace platform::data;

namespace {

// Returns the message of the DataError from Open, or "opened" when Open succeeds. Any other
// exception propagates and fails the calling test.
QString OpenError(const QString& cs)
{
    Connection c;
    c.SetConnectionString(cs);
    try {
        c.Open();
    } catch (const DataError& e) {
        // A failed Open must not leave the connection marked connected.
        EXPECT_FALSE(c.Connected());
        return e.message();
    }
    return "opened";
}

} // namespace

// The fixture's file gets a table, is closed and copied under a workbook name, and opened through
// the workbook provider. This shows the file's content, not its extension, picks how it is read.
TEST_F(DataFixture, JetProviderOpensAnSQLiteFileByItsContent)
{
    exec("CREATE TABLE T (A INTEGER)");
    exec("INSERT INTO T VALUES (7)");
    conn.Close();
    // The workbook template, with a file that is really an SQLite database (any extension).
    const QString copy = scratch.file("sheet.xls");
    ASSERT_TRUE(QFile::copy(path, copy));
    Connection jet;
    jet.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + copy
                            + ";Extended Properties=Excel 8.0;Persist Security Info=False");
    jet.Open();
    EXPECT_TRUE(jet.Connected());
    // Only the user table T is listed.
    EXPECT_EQ(jet.GetTableNames(), QStringList{"T"});
    DataSet ds(&jet);
    ds.SetTableName("T");
    ds.Open();
    EXPECT_EQ(ds.Value("A").toInt(), 7);
    jet.Close();
    EXPECT_FALSE(ds.Active()) << "closing the connection closes its data sets";
}

// Each failing Open must name what went wrong, matched case-insensitively: the provider, the file,
// the driver inside Extended Properties, or the word "provider" when none is given.
TEST_F(DataFixture, OpenFailuresNameTheProviderOrTheFile)
{
    const QString text = scratch.writeBytes("notes.mdb", "just some text, not a database at all");
    const QString missing = scratch.file("missing.mdb");
    struct Case {
        QString cs;
        QString mustContain;
    } cases[] = {
        {"Provider=Foo.Bar.1;Data Source=x", "Foo.Bar.1"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + text + ";Mode=Share Deny None;Extended Properties=\"\"", "notes.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing, "missing.mdb"},
        {"Provider=SQLite;Data Source=" + text, "notes.mdb"},
        {"Data Source=x", "provider"},
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER=Unknown ODBC Driver;SERVER=h\"", "Unknown ODBC Driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cs.toStdString());
        const QString msg = OpenError(c.cs);
        EXPECT_NE(msg, "opened");
        EXPECT_TRUE(msg.contains(c.mustContain, Qt::CaseInsensitive)) << msg.toStdString();
    }
    // SQLite is registered, so the SQLite case with the text file fails on the file's content, not
    // on an unknown provider.
    EXPECT_TRUE(RegisteredBackends().contains("SQLite"));
}

// With the prompt on, the handler receives the connection string's user ("anna") and may replace
// both user and password. Returning false fails the open.
TEST_F(DataFixture, LoginPromptAsksAndCancelFailsTheOpen)
{
    conn.Close();
    conn.SetConnectionString("Provider=SQLite;Data Source=" + path + ";User ID=anna;Password=x");
    conn.SetLoginPrompt(true);
    QString askedFor;
    SetLoginHandler([&](QString& user, QString& password) {
        askedFor = user;
        user = "petr";
        password = "secret";
        return true;
    });
    conn.Open();
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(askedFor, "anna");
    conn.Close();

    SetLoginHandler([](QString&, QString&) { return false; });
    EXPECT_THROW(conn.Open(), DataError);
    EXPECT_FALSE(conn.Connected());

    // With no handler installed, a prompted Open throws. Turning the prompt off lets the same
    // string open without asking.
    SetLoginHandler({});
    EXPECT_THROW(conn.Open(), DataError) << "no dialog installed: the prompt cannot be answered";
    conn.SetLoginPrompt(false);
    conn.Open();
    EXPECT_TRUE(conn.Connected());
}

// Zeta's AUTOINCREMENT creates an internal sequence table, and Alpha gets an index. Neither may
// appear, order is creation order rather than alphabetical, and [Data$] comes back without
// brackets.
TEST_F(DataFixture, TableNamesAreUserTablesInCreationOrder)
{
    exec("CREATE TABLE Zeta (ID INTEGER PRIMARY KEY AUTOINCREMENT, X TEXT)"); // makes sqlite_sequence
    exec("INSERT INTO Zeta (X) VALUES ('a')");
    exec("CREATE TABLE Alpha (A INTEGER)");
    exec("CREATE INDEX Alpha_A ON Alpha(A)");
    exec("CREATE TABLE [Data$] (A INTEGER)");
    EXPECT_EQ(conn.GetTableNames(), (QStringList{"Zeta", "Alpha", "Data$"}));
}

TEST_F(DataFixture, TransactionsCommitAndRollBack)
{
    exec("CREATE TABLE T (A INTEGER)");
    conn.BeginTrans();
    EXPECT_TRUE(conn.InTransaction());
    exec("INSERT INTO T VALUES (1)");
    // The insert of 1 is rolled back and the insert of 2 committed, so the table ends with one
    // row, A = 2.
    conn.RollbackTrans();
    conn.BeginTrans();
    exec("INSERT INTO T VALUES (2)");
    conn.CommitTrans();
    EXPECT_FALSE(conn.InTransaction());
    auto ds = openTable("T");
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->Value("A").toInt(), 2);
    // A transaction left open is rolled back by Close.
    conn.BeginTrans();
    exec("INSERT INTO T VALUES (3)");
    // The insert of 3 is still uncommitted when Close runs, so after reopening the count stays 1.
    conn.Close();
    conn.Open();
    EXPECT_EQ(openTable("T")->RecordCount(), 1);
}

// Execute returns the affected row count for data statements and -1 for structure changes.
TEST_F(DataFixture, ExecuteCountsRowsAndMinusOneForStructureChanges)
{
    EXPECT_EQ(conn.Execute("CREATE TABLE T (A INTEGER, B TEXT)"), -1);
    EXPECT_EQ(conn.Execute("INSERT INTO T VALUES (1,'a'),(2,'b'),(3,'c')"), 3);
    EXPECT_EQ(conn.Execute("UPDATE T SET B = 'x' WHERE A > 1"), 2);
    EXPECT_EQ(conn.Execute("DELETE FROM T WHERE A = 99"), 0);
    // A stale count of the last DML must not leak into the next structure change.
    EXPECT_EQ(conn.Execute("CREATE INDEX T_A ON T(A)"), -1);
    EXPECT_EQ(conn.Execute("DROP INDEX T_A"), -1);
    // Leading spaces and a line comment must not hide that this is a DELETE. It removes the one
    // row with A = 1.
    EXPECT_EQ(conn.Execute("  -- comment\n delete from T where A = 1"), 1);
    EXPECT_THROW(conn.Execute("UPDATE Nowhere SET A = 1"), DataError);

    // A data set's Execute joins its AddSql lines into one statement, so "INSERT INTO U" plus
    // "VALUES (5)" inserts one row.
    DataSet ds(&conn);
    ds.AddSql("CREATE TABLE U (A INTEGER)");
    EXPECT_EQ(ds.Execute(), -1);
    ds.ClearSql();
    ds.AddSql("INSERT INTO U");
    ds.AddSql("VALUES (5)");
    EXPECT_EQ(ds.Execute(), 1);
}

// For each database kind, the test checks identifier quoting, the one-row limit and date literals
// against fixed expected strings.
TEST(SqlDialect, FormsPerDatabaseKind)
{
    using K = SqlDialect::Kind;
    const QDateTime d(QDate(2024, 3, 7), QTime(0, 0));
    const QDateTime dt(QDate(2024, 3, 7), QTime(6, 5, 9));
    struct Case {
        K kind;
        const char *quoted, *limited, *date, *dateTime;
    } cases[] = {
        {K::SqlServer, "[a]]b]", "SELECT TOP 1 * FROM T", "'20240307'", "'20240307 06:05:09'"},
        {K::Access, "[a]]b]", "SELECT TOP 1 * FROM T", "#03/07/2024#", "#03/07/2024 06:05:09#"},
        {K::MySql, "`a]b`", "SELECT * FROM T LIMIT 1", "'2024-03-07'", "'2024-03-07 06:05:09'"},
        {K::SQLite, "\"a]b\"", "SELECT * FROM T LIMIT 1", "'2024-03-07'", "'2024-03-07 06:05:09'"},
    };
    for (const Case& c : cases) {
        const SqlDialect d0(c.kind);
        // Bracket dialects double a ']' inside the name ("a]b" gives [a]]b]), while backtick and
        // double-quote dialects wrap it unchanged.
        EXPECT_EQ(d0.QuoteIdentifier("a]b"), c.quoted);
        EXPECT_EQ(d0.LimitToOneRow("SELECT * FROM T"), c.limited);
        // At midnight only the date is written. At 06:05:09 the time is appended in each kind's
        // format.
        EXPECT_EQ(d0.DateLiteral(d), c.date);
        EXPECT_EQ(d0.DateLiteral(dt), c.dateTime);
        EXPECT_EQ(d0.Placeholder(0), "?");
        // A name already in brackets is kept as written, except for the MySql kind, which rewraps
        // it in backticks.
        EXPECT_EQ(d0.TableReference("[Data$]"), c.kind == K::MySql ? "`Data$`" : "[Data$]");
    }
    EXPECT_EQ(SqlDialect(K::SQLite).TableReference("My Table"), "\"My Table\"");
}

TEST_F(DataFixture, CommandTimeoutEndsARunawayStatement)
{
    const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";
    conn.SetCommandTimeout(1);
    // Timeout is 1 and the recursive query never ends, so each round must end in the fixed timeout
    // message.
    for (int round = 0; round < 2; ++round) { // the second run uses the kept statement
        try {
            conn.Execute(endless);
            ADD_FAILURE() << "the statement ended by itself";
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), "Query timeout expired");
        }
    }
    // Short statements run on as before.
    EXPECT_EQ(conn.Execute("CREATE TABLE T (A INTEGER)"), -1);
    EXPECT_EQ(conn.Execute("INSERT INTO T VALUES (1)"), 1);
}
