// The MariaDB backend against a real server (scripts/services): the designed strings, UTF-8
// text, table names, affected rows, a data set's edits, transactions, escaping of outside
// text, and failures that name no password.
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include "tests/servers/mariadb_server.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <thread>

using namespace platform::data;

// Each designed string must reach the test server's own database; the two M3 cases check which of
// DATABASE and Initial Catalog decides.
TEST_F(MariaDbTest, OpensByEveryDesignedString)
{
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"M1 preset with port", M1()},
        {"M2 preset without port", M2()},
        {"M3 dialog, database from the Initial Catalog", M3(QString(), server_.port, server_.db)},
        {"M3 dialog, DATABASE wins over the Initial Catalog", M3(server_.db, server_.port, QStringLiteral("jiny"))},
        {"mixer kind 4", Kind4()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DataError is caught per case, so one failing string does not hide the others.
        try {
            auto conn = Connect(c.text);
            EXPECT_EQ(conn->Dialect().kind(), SqlDialect::Kind::MySql);
            // Asking the server for its current database shows which database the string selected,
            // not only that a connection was made.
            EXPECT_EQ(Scalar(*conn, QStringLiteral("SELECT DATABASE()")).toString(), server_.db);
            EXPECT_NO_THROW(conn->GetTableNames());
        } catch (const DataError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

TEST_F(MariaDbTest, TextTravelsAsUtf8)
{
    auto c = Connect();
    // The server's own default is latin1 (scripts/services); the session speaks UTF-8.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT @@character_set_server")).toString(), QStringLiteral("latin1"));
    // All three session character sets must be utf8mb4, or text would be converted on the way in
    // or out.
    for (const char* v : {"character_set_client", "character_set_results", "character_set_connection"})
        EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT @@%1").arg(QString::fromUtf8(v))).toString(), QStringLiteral("utf8mb4")) << v;

    const QString t = Table();
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, txt VARCHAR(100)) CHARACTER SET utf8mb4").arg(t));
    // The text ends with a character outside the Basic Multilingual Plane, which needs utf8mb4
    // rather than three-byte utf8.
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy \U0001F600");
    // Row 1 travels as a bound parameter and row 2 as a literal quoted by the dialect, so both
    // paths are checked.
    c->Execute(QStringLiteral("INSERT INTO %1 VALUES (1, ?)").arg(t), {czech});
    c->Execute(QStringLiteral("INSERT INTO %1 VALUES (2, %2)").arg(t, c->Dialect().QuoteText(czech)));
    const auto rows = Rows(*c, QStringLiteral("SELECT txt, CHAR_LENGTH(txt) FROM %1 ORDER BY id").arg(t));
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList& r : rows) {
        EXPECT_EQ(r[0].toString(), czech);
        // toUcs4 counts code points, so the final character counts once, although it is two UTF-16
        // units in QString and four bytes in UTF-8.
        EXPECT_EQ(r[1].toLongLong(), czech.toUcs4().size()); // the server counts characters, not bytes
    }
}

TEST_F(MariaDbTest, TableNamesAreTheDatabasesUserTables)
{
    auto c = Connect();
    // All three names are recorded, so TearDown removes the view and both tables.
    const QString a = Table(QStringLiteral("_a")), b = Table(QStringLiteral("_b")), v = Table(QStringLiteral("_v"));
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT)").arg(a));
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT)").arg(b));
    c->Execute(QStringLiteral("CREATE VIEW %1 AS SELECT id FROM %2").arg(v, a));
    const QStringList names = c->GetTableNames();
    for (const QString& n : {a, b, v})
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    // These are names from the server's mysql and information_schema schemas; none may be listed
    // as a user table.
    for (const char* system : {"user", "db", "TABLES", "COLUMNS", "innodb_table_stats"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(system), Qt::CaseInsensitive)) << system;
    // Table a was created without a primary key, so an empty key list is expected.
    EXPECT_EQ(c->backend().PrimaryKey(a), QStringList());
}

TEST_F(MariaDbTest, AffectedRowsAndMinusOneForStructure)
{
    auto c = Connect();
    const QString t = Table();
    struct Step {
        QString sql;
        qint64 rows;
    };
    // Here -1 marks statements without a row count (structure changes and SELECT). The steps run
    // in order on one connection, and later ones depend on earlier ones.
    const Step steps[] = {
        {QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, n INT)").arg(t), -1},
        {QStringLiteral("INSERT INTO %1 VALUES (1, 0), (2, 0), (3, 0)").arg(t), 3},
        {QStringLiteral("UPDATE %1 SET n = 5").arg(t), 3},
        {QStringLiteral("UPDATE %1 SET n = 5").arg(t), 3}, // matched rows, as the other databases count
        {QStringLiteral("DELETE FROM %1 WHERE id = 1").arg(t), 1},
        {QStringLiteral("DELETE FROM %1 WHERE id = 99").arg(t), 0},
        {QStringLiteral("ALTER TABLE %1 ADD x INT").arg(t), -1},
        {QStringLiteral("SELECT * FROM %1").arg(t), -1},
        {QStringLiteral("DROP TABLE %1").arg(t), -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sql.toStdString());
        EXPECT_EQ(c->Execute(s.sql), s.rows);
    }
}

TEST_F(MariaDbTest, SeveralStatementsInOneText)
{
    auto c = Connect();
    const QString t = Table();
    // The result 3 is the sum over the text's statements, 1 + 2 rows inserted, not the last
    // statement's 2; CREATE adds nothing.
    EXPECT_EQ(c->Execute(QStringLiteral("CREATE TABLE %1 (a INT); INSERT INTO %1 VALUES (1); "
                                        "INSERT INTO %1 VALUES (2), (3)")
                             .arg(t)),
              3);
    // An error in a later statement is not lost, and the session stays in step.
    EXPECT_THROW(c->Execute(QStringLiteral("INSERT INTO %1 VALUES (4); DELETE FROM %1_missing").arg(t)), DataError);
    // The count is 4: the three earlier rows plus row 4 from the failing text's first statement,
    // which is kept.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 4);
    // The rows of a text are those of its first statement that returns rows.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SET @kt_x = 5; SELECT @kt_x + 1")).toLongLong(), 6);
    // The failing SELECT throws even though the SET before it in the same text succeeded.
    EXPECT_THROW(Rows(*c, QStringLiteral("SET @kt_x = 5; SELECT * FROM %1_missing").arg(t)), DataError);
    // A plain query afterwards shows that nothing from the failed text is left pending on the
    // session.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT 1")).toLongLong(), 1);
}

TEST_F(MariaDbTest, DataSetEditsReachTheServer)
{
    auto c = Connect();
    const QString t = Table();
    // The columns cover the type mapping checked below: DECIMAL is expected to show as Float and
    // BIT(1) as Boolean.
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(50), "
                              "amount DECIMAL(10,2), born DATE, active BIT(1))")
                   .arg(t));
    c->Execute(QStringLiteral("INSERT INTO %1 (name, amount, born, active) VALUES ('Alfa', 5.5, '2001-02-03', 1), "
                              "('Beta', 12.25, '1999-12-31', 0), ('Gama', 30, NULL, 1), ('Delta', 7, '2020-01-01', 0)")
                   .arg(t));

    DataSet ds(c.get());
    ds.SetTableName(t);
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldTypeOf(ds.FieldIndex(QStringLiteral("id"))), FieldType::Integer);
    EXPECT_EQ(ds.FieldTypeOf(ds.FieldIndex(QStringLiteral("name"))), FieldType::Text);
    EXPECT_EQ(ds.FieldTypeOf(ds.FieldIndex(QStringLiteral("amount"))), FieldType::Float);
    EXPECT_EQ(ds.FieldTypeOf(ds.FieldIndex(QStringLiteral("born"))), FieldType::DateTime);
    EXPECT_EQ(ds.FieldTypeOf(ds.FieldIndex(QStringLiteral("active"))), FieldType::Boolean);
    // After Open the current record is expected to be the first fetched row, Alfa.
    EXPECT_EQ(ds.Value(QStringLiteral("born")).toDateTime().date(), QDate(2001, 2, 3));
    EXPECT_TRUE(ds.Value(QStringLiteral("active")).toBool());
    EXPECT_DOUBLE_EQ(ds.Value(QStringLiteral("amount")).toDouble(), 5.5);

    // Filter and sort work on the fetched rows.
    ds.SetFilter(QStringLiteral("amount > 10"));
    // The filter amount > 10 keeps Beta (12.25) and Gama (30), hence 2.
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.SetFiltered(false);
    // Sorting Alfa, Beta, Delta and Gama by name in descending order puts Gama first.
    ds.SetSort(QStringLiteral("name DESC"));
    ds.First();
    EXPECT_EQ(ds.Value(QStringLiteral("name")).toString(), QStringLiteral("Gama"));

    // Edit and post.
    ASSERT_TRUE(ds.Locate(QStringLiteral("name"), QStringLiteral("Beta")));
    ds.Edit();
    ds.SetValue(QStringLiteral("amount"), 99.5);
    ds.Post();
    EXPECT_DOUBLE_EQ(Scalar(*c, QStringLiteral("SELECT amount FROM %1 WHERE name = 'Beta'").arg(t)).toDouble(), 99.5);
    // Posting the row unchanged still finds it (matched rows count).
    ds.Edit();
    ds.Post();
    // Dates, Booleans and Null travel as parameters of their own types.
    ds.Edit();
    // Three columns of different kinds change in one post; the name becomes Null.
    ds.SetValue(QStringLiteral("born"), QDateTime(QDate(2011, 3, 15), QTime(0, 0)));
    ds.SetValue(QStringLiteral("active"), true);
    ds.SetValue(QStringLiteral("name"), QVariant());
    ds.Post();
    // active + 0 turns the BIT value into a number, and name IS NULL yields 1 for the posted Null.
    // The row is found by amount because its name is now Null.
    const auto beta = Rows(*c, QStringLiteral("SELECT DATE_FORMAT(born, '%Y-%m-%d'), active + 0, name IS NULL FROM %1 "
                                              "WHERE amount = 99.5")
                                   .arg(t));
    ASSERT_EQ(beta.size(), 1);
    EXPECT_EQ(beta[0][0].toString(), QStringLiteral("2011-03-15"));
    EXPECT_EQ(beta[0][1].toLongLong(), 1);
    EXPECT_EQ(beta[0][2].toLongLong(), 1);

    // Append: the server gives the key, the data set shows it.
    ds.Append();
    // The id is left unset, so AUTO_INCREMENT assigns it on the server.
    ds.SetValue(QStringLiteral("name"), QStringLiteral("Epsilon"));
    ds.SetValue(QStringLiteral("amount"), 1);
    ds.Post();
    EXPECT_FALSE(ds.Value(QStringLiteral("id")).isNull());
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT id FROM %1 WHERE name = 'Epsilon'").arg(t)).toLongLong(),
              ds.Value(QStringLiteral("id")).toLongLong());
    // Five records: the four original rows plus Epsilon, with the filter turned off earlier.
    EXPECT_EQ(ds.RecordCount(), 5);

    // Delete.
    ASSERT_TRUE(ds.Locate(QStringLiteral("name"), QStringLiteral("Gama")));
    // The delete must reach both the data set (5 to 4 records) and the server table.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 4);
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = 'Gama'").arg(t)).toLongLong(), 0);
}

TEST_F(MariaDbTest, TransactionsRollBackAndCommit)
{
    auto c = Connect();
    auto other = Connect();
    const QString t = Table();
    // InnoDB is asked for because rollback needs a transactional engine.
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=InnoDB").arg(t));
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO %1 VALUES (1), (2)").arg(t));
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 2);
    // The rollback is checked on the same session, which saw its own two uncommitted rows.
    c->RollbackTrans();
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 0);

    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    c->CommitTrans();
    // The commit is checked from the second connection, which sees only committed rows.
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 1);

    // Closing with a transaction open rolls it back.
    c->BeginTrans();
    c->Execute(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(t));
    // After Close the second connection still counts 1 row (id 3), so row 4 was never committed.
    c->Close();
    EXPECT_EQ(Scalar(*other, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong(), 1);
}

TEST_F(MariaDbTest, OutsideTextNeverChangesAStatement)
{
    auto c = Connect();
    const QString t = Table();
    c->Execute(QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(100))").arg(t));
    c->Execute(QStringLiteral("INSERT INTO %1 (name) VALUES ('a'), ('b'), ('c')").arg(t));
    // The text has a backslash before a quotation mark, then a comment marker. If only the quote
    // were doubled, a server reading backslash escapes would take \' as a quote inside the text,
    // and the doubled quote's second half would end the literal early.
    const QString attack = QStringLiteral("x\\' OR 1=1 -- ");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name = ").arg(t);

    // Bound as a parameter.
    EXPECT_EQ(c->Execute(QStringLiteral("INSERT INTO %1 (name) VALUES (?)").arg(t), {attack}), 1);
    // Exactly one row, the one just inserted, matches the whole text.
    EXPECT_EQ(Scalar(*c, count + u'?', {attack}).toLongLong(), 1);
    // Escaped by the server's rules, backslashes included, in either sql_mode.
    EXPECT_TRUE(c->Dialect().BackslashEscapes());
    // The count is still 1 here, and the next line inserts a second copy through a quoted literal.
    EXPECT_EQ(Scalar(*c, count + c->Dialect().QuoteText(attack)).toLongLong(), 1);
    c->Execute(QStringLiteral("INSERT INTO %1 (name) VALUES (%2)").arg(t, c->Dialect().QuoteText(attack)));
    c->Execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
    // The dialect follows the session's sql_mode: after the SET it no longer doubles backslashes,
    // and the count covers both copies, giving 2.
    EXPECT_FALSE(c->Dialect().BackslashEscapes());
    EXPECT_EQ(Scalar(*c, count + c->Dialect().QuoteText(attack)).toLongLong(), 2);
    // Posted through a data set.
    DataSet ds(c.get());
    ds.SetTableName(t);
    ds.Open();
    // Row a (id 1) receives the text through the data set, giving the expected order: id 1, b, c,
    // then ids 4 and 5.
    ASSERT_TRUE(ds.Locate(QStringLiteral("name"), QStringLiteral("a")));
    ds.Edit();
    ds.SetValue(QStringLiteral("name"), attack);
    ds.Post();

    const auto rows = Rows(*c, QStringLiteral("SELECT name FROM %1 ORDER BY id").arg(t));
    QStringList names;
    for (const QVariantList& r : rows)
        names << r[0].toString();
    EXPECT_EQ(names, QStringList({attack, QStringLiteral("b"), QStringLiteral("c"), attack, attack}));
}

TEST_F(MariaDbTest, BadLoginsFailWithoutThePassword)
{
    const QString pw = server_.password;
    struct Case {
        const char* name;
        QString text;
        QString secret;
        int timeout;
    };
    // Each case names the text that must not appear in the message. In the unknown-database case
    // the password is part of the database name. The unreachable-host case swaps M1's SERVER and
    // uses a time-out of 2, so it ends quickly.
    const Case cases[] = {
        {"wrong password", WithPassword(pw + QStringLiteral("x"), server_.db), pw + QStringLiteral("x"), 10},
        // The server repeats the database name: here it carries the password.
        {"unknown database", WithPassword(pw, QStringLiteral("nodb_") + pw), pw, 10},
        {"closed port", M3(server_.db, QStringLiteral("1"), server_.db), pw, 10},
        {"unreachable host",
         QString(M1()).replace(QStringLiteral("SERVER=") + server_.host, QStringLiteral("SERVER=192.0.2.1")), pw, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection conn;
        conn.SetConnectionString(c.text);
        conn.SetConnectionTimeout(c.timeout);
        try {
            // Open must throw; returning normally fails the case.
            conn.Open();
            ADD_FAILURE() << "opened";
        } catch (const DataError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_FALSE(e.message().contains(c.secret)) << e.message().toStdString();
        }
        // After a failed open the connection must not count as connected.
        EXPECT_FALSE(conn.Connected());
    }
}

TEST_F(MariaDbTest, CommandTimeoutEndsAStatement)
{
    auto c = Connect();
    // A command time-out of 1 is far shorter than the five-second SLEEP below.
    c->SetCommandTimeout(1);
    DataSet ds(c.get());
    ds.SetSql({QStringLiteral("SELECT SLEEP(5) AS s")});
    EXPECT_THROW(ds.Open(), DataError);
    // The failed open leaves the data set inactive, and the same connection still answers the next
    // query.
    EXPECT_FALSE(ds.Active());
    // The session goes on.
    EXPECT_EQ(Scalar(*c, QStringLiteral("SELECT 7")).toLongLong(), 7);
}

TEST_F(MariaDbTest, ServerGoneMidFetchLeavesTheDataSetClosed)
{
    auto c = Connect();
    const QString t = Table();
    c->Execute(QStringLiteral("CREATE TABLE %1 (n INT)").arg(t));
    // seq_1_to_200 is a MariaDB sequence table that yields the numbers 1 to 200.
    c->Execute(QStringLiteral("INSERT INTO %1 SELECT seq FROM seq_1_to_200").arg(t));
    // The id of this session, which the other thread passes to KILL.
    const qint64 id = Scalar(*c, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();

    // Another session ends this one while its rows are on the way.
    const MariaDbServer s = server_;
    std::thread killer([s, id] {
        // The 500 ms wait lets the kill land while rows are still arriving: 200 rows at
        // SLEEP(0.02) each take about four seconds.
        QThread::msleep(500);
        {
            // The QSqlDatabase handle lives in an inner scope so that no copy is still alive when
            // removeDatabase drops the named connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("killer"));
            db.setHostName(s.host);
            db.setPort(s.port.toInt());
            db.setUserName(s.user);
            db.setPassword(s.password);
            if (db.open())
                QSqlQuery(db).exec(QStringLiteral("KILL CONNECTION %1").arg(id));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killer"));
    });
    DataSet ds(c.get());
    // Wide rows, so that the server sends some of them before the end.
    ds.SetSql({QStringLiteral("SELECT n, REPEAT('x', 2000) AS pad, SLEEP(0.02) AS w FROM %1").arg(t)});
    try {
        ds.Open();
        // If Open returns normally, the kill went unnoticed and the partial result was taken as
        // complete.
        ADD_FAILURE() << "the fetch ended as if complete with " << ds.RecordCount() << " rows";
    } catch (const DataError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.message().contains(server_.password));
    }
    // The thread is joined before the final checks, so the kill has certainly happened.
    killer.join();
    EXPECT_FALSE(ds.Active());
    EXPECT_THROW(ds.Open(), DataError); // the session is gone: a clear error, not a crash
}
