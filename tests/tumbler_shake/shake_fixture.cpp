/*
 * Gives the shake tests SQLite access and a run harness. SqlExec, SqlRows and SqlScalar each open
 * their own connection through Open, and that connection is destroyed when the call returns, so a
 * test reads back what a finished run left in a file. ShakeTest writes templates into its scratch
 * directory and runs them through ShakeOn on its single data module dm, gathering the results into
 * a ShakeOutcome; MakeOrders seeds its src and dst files.
 */
#include "tests/tumbler_shake/shake_fixture.h"
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "platform/os/ansi_text.h"

using namespace platform::data;

namespace {

std::unique_ptr<Connection> Open(const QString& dbPath)
{
    auto c = std::make_unique<Connection>();
    c->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + dbPath);
    c->Open();
    return c;
}

} // namespace

void SqlExec(const QString& dbPath, const QStringList& statements)
{
    auto c = Open(dbPath);
    // Statements run in list order on one connection, so a BEGIN ... COMMIT pair in the list wraps
    // the statements between them, as MakeOrders does for its source rows.
    for (const QString& s : statements)
        c->Execute(s);
}

QStringList SqlRows(const QString& dbPath, const QString& select)
{
    auto c = Open(dbPath);
    DataSet ds(c.get());
    ds.SetSql({select});
    ds.Open();
    QStringList rows;
    // Each row becomes its cells joined by '|', with NULL written as <null>: a row (1, 'C1', NULL)
    // gives "1|C1|<null>".
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList cells;
        for (int i = 0; i < ds.FieldCount(); ++i)
            cells << (ds.IsNull(i) ? QStringLiteral("<null>") : ds.Text(i));
        rows << cells.join(u'|');
    }
    return rows;
}

QString SqlScalar(const QString& dbPath, const QString& select)
{
    const QStringList rows = SqlRows(dbPath, select);
    // Returns the first row in SqlRows form, so a select of two columns gives "a|b"; a select with
    // no rows gives an empty string.
    return rows.isEmpty() ? QString() : rows.front();
}

QStringList SqliteTemplateHead(const QString& srcDb, const QString& srcTable, const QString& destDb,
                               const QString& destTable)
{
    return {
        QStringLiteral("; two SQLite files through the file provider"),
        QStringLiteral("[SOURCETYPE];MDB"),
        QStringLiteral("[SOURCEDATASOURCE];") + srcDb,
        QStringLiteral("[SOURCETABLE];") + srcTable,
        QStringLiteral("[DESTTYPE];MDB"),
        QStringLiteral("[DESTDATASOURCE];") + destDb,
        QStringLiteral("[DESTTABLE];") + destTable,
    };
}

QString ShakeTest::WriteTemplate(const QString& name, const QStringList& lines)
{
    const QString path = dir.file(name);
    EXPECT_TRUE(platform::os::WriteAnsiLines(path, lines));
    return path;
}

ShakeOutcome ShakeTest::Run(const QString& templatePath)
{
    ShakeOutcome o;
    // The lambda appends every percentage ShakeOn reports to gauge in call order, and the dump and
    // the counters come back through the output arguments.
    o.result = ShakeOn(dm, templatePath, dir.path(), [&](int p) { o.gauge << p; }, o.dump, o.mixed, o.iCount,
                       o.eCount);
    return o;
}

void ShakeTest::MakeOrders(int sourceRows, const QStringList& destInserts)
{
    const QString ddl = QStringLiteral(
        "CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Customer TEXT, Amount INTEGER, Note TEXT)");
    QStringList s{ddl, QStringLiteral("BEGIN")};
    for (int i = 1; i <= sourceRows; ++i)
        s << QStringLiteral("INSERT INTO Orders VALUES (%1, 'C%1', %2, 'src')").arg(i).arg(i * 10);
    s << QStringLiteral("COMMIT");
    SqlExec(src, s);
    QStringList d{ddl};
    d += destInserts;
    SqlExec(dst, d);
}
