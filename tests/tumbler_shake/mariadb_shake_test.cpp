// All or nothing on a MariaDB destination (the server of scripts/services).
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "tests/tumbler_shake/shake_fixture.h"

using namespace platform::data;

namespace {

// Runs shakes against a MariaDB server given by the KT_MARIADB_* variables. Its own Connection
// creates, fills, reads back and drops the tables.
class MariaDbShakeTest : public ShakeTest {
protected:
    QString host, port, user, password, db;

    void SetUp() override
    {
        // Without a port the test is skipped locally but fails when CI is true, so a CI run cannot
        // pass just by skipping.
        if (!qEnvironmentVariableIsSet("KT_MARIADB_PORT")) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "CI=true but KT_MARIADB_PORT is not set: CI must start the test server";
            GTEST_SKIP() << "no MariaDB server (KT_MARIADB_PORT not set); start one with "
                            "eval \"$(bash scripts/services start)\"";
        }
        host = qEnvironmentVariable("KT_MARIADB_HOST", "127.0.0.1");
        port = qEnvironmentVariable("KT_MARIADB_PORT");
        user = qEnvironmentVariable("KT_MARIADB_USER");
        password = qEnvironmentVariable("KT_MARIADB_PASSWORD");
        db = qEnvironmentVariable("KT_MARIADB_DB");
        conn.SetConnectionString(ShakeString());
        conn.Open();
        // Tables left by an earlier run are dropped before each test, so the CREATE TABLE
        // statements start from nothing.
        DropTables();
    }
    void TearDown() override
    {
        // Tables are dropped only when the connection opened; a skipped SetUp never connected.
        if (conn.Connected())
            DropTables();
    }
    QString ShakeString() const
    {
        // Has the same MySQL ODBC form that open_test expects ShakeConnectionString to build for
        // ckMSQ, with the database also used as the initial catalog.
        return QString("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 Driver;"
                       "SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%2")
            .arg(host, db, user, password, port);
    }
    void DropTables()
    {
        for (const char* t : {"kt_shake_src", "kt_shake_dst", "kt_shake_src_items", "kt_shake_dst_items"})
            conn.Execute(QString("DROP TABLE IF EXISTS %1").arg(t));
    }
    QStringList Rows(const QString& select)
    {
        DataSet ds(&conn);
        ds.SetSql({select});
        ds.Open();
        QStringList rows;
        // Each row becomes its cells joined by '|'. NULL is shown as <null>, so it differs from
        // empty text.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList cells;
            for (int i = 0; i < ds.FieldCount(); ++i)
                cells << (ds.IsNull(i) ? QStringLiteral("<null>") : ds.Text(i));
            rows << cells.join(u'|');
        }
        return rows;
    }
    QStringList Side(const char* kind) const
    {
        const QString k = kind;
        // Builds the TYPE, DATASOURCE and CATALOG lines for SOURCE or DEST. DATASOURCE carries
        // host, user, password, port and database in that order, separated by ';'.
        return {QString("[%1TYPE];MSQ").arg(k), QString("[%1DATASOURCE];%2;%3;%4;%5;%6").arg(k, host, user, password, port, db),
                QString("[%1CATALOG];%2").arg(k, db)};
    }

    Connection conn;
};

TEST_F(MariaDbShakeTest, AllwaysRollbackLeavesNoRowOfTheRecipe)
{
    conn.Execute("CREATE TABLE kt_shake_src (OrderNo INT PRIMARY KEY, Customer VARCHAR(40), Amount INT) ENGINE=InnoDB");
    // The CHECK on Amount is what makes one source row fail to insert into the destination.
    conn.Execute("CREATE TABLE kt_shake_dst (OrderNo INT PRIMARY KEY, Customer VARCHAR(40), Amount INT, "
                 "CHECK (Amount >= 0)) ENGINE=InnoDB");
    conn.Execute("CREATE TABLE kt_shake_src_items (ItemId INT AUTO_INCREMENT PRIMARY KEY, Customer VARCHAR(40), Qty INT) ENGINE=InnoDB");
    conn.Execute("CREATE TABLE kt_shake_dst_items (ItemId INT AUTO_INCREMENT PRIMARY KEY, Customer VARCHAR(40), Qty INT) ENGINE=InnoDB");
    for (int i = 1; i <= 100; ++i) {
        // Text links with an apostrophe and a backslash.
        const QString customer = QString("O'Neil\\%1").arg(i);
        // Order 60 gets Amount -1, the only value the destination's CHECK rejects; every source
        // order has two item rows with Qty i and i + 1.
        conn.Execute("INSERT INTO kt_shake_src VALUES (?, ?, ?)", {i, customer, i == 60 ? -1 : i});
        conn.Execute("INSERT INTO kt_shake_src_items (Customer, Qty) VALUES (?, ?), (?, ?)", {customer, i, customer, i + 1});
        // Odd orders already exist in the destination with Amount 0 and one item of Qty 0, so 50
        // masters are edited and 50 are inserted, one of which fails.
        if (i % 2) {
            conn.Execute("INSERT INTO kt_shake_dst VALUES (?, ?, 0)", {i, customer});
            conn.Execute("INSERT INTO kt_shake_dst_items (Customer, Qty) VALUES (?, 0)", {customer});
        }
    }
    const QStringList before = Rows("SELECT * FROM kt_shake_dst ORDER BY OrderNo")
        + Rows("SELECT * FROM kt_shake_dst_items ORDER BY ItemId");

    const QStringList lines = Side("SOURCE") + Side("DEST")
        + QStringList{"[SOURCETABLE];kt_shake_src", "[DESTTABLE];kt_shake_dst", "[EDITONFIELDS];OrderNo",
                      "[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Customer;Customer",
                      "[MIXFIELD];Amount;Amount", "[SLAVETABLES];kt_shake_dst_items;kt_shake_src_items",
                      "[SLAVELINKS];Customer;Customer;Customer;Customer;STVSTRING", "[INDEXFIELDS];;ItemId;;",
                      "[USEDUMP]"};
    // With [ALLWAYSROLLBACK] all rows are processed and then undone. 99 orders were mixed, the
    // dump records the failed insert of order 60, and both destination tables read back exactly as
    // before.
    ShakeOutcome o = Run(WriteTemplate("t.qbt", lines + QStringList{"[ALLWAYSROLLBACK]"}));
    EXPECT_EQ(o.result, srRolledBack) << o.dump.toStdString();
    EXPECT_EQ(o.mixed, 99);
    EXPECT_TRUE(o.dump.contains("\r\nI:60 02\r\n"));
    EXPECT_EQ(Rows("SELECT * FROM kt_shake_dst ORDER BY OrderNo") + Rows("SELECT * FROM kt_shake_dst_items ORDER BY ItemId"),
              before);

    // Without the switch: 99 masters with their two new slave rows each, the old ones deleted.
    o = Run(WriteTemplate("t.qbt", lines));
    // Without the switch the failure of order 60 is still reported, but the other 99 masters and
    // their slave rows are kept.
    EXPECT_EQ(o.result, srInsertFailed) << o.dump.toStdString();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kt_shake_dst"), QStringList({"99"}));
    // 198 item rows means two per kept master. No row with Qty 0 remains, so each old slave row
    // was replaced rather than kept beside the new ones.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kt_shake_dst_items WHERE Customer LIKE 'O''Neil%'"), QStringList({"198"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM kt_shake_dst_items WHERE Qty = 0"), QStringList({"0"}));
    // In MariaDB text, the doubled backslash matches the single backslash stored in O'Neil\7,
    // whose two items have Qty 7 and 8.
    EXPECT_EQ(Rows("SELECT Qty FROM kt_shake_dst_items WHERE Customer = 'O''Neil\\\\7' ORDER BY Qty"),
              QStringList({"7", "8"}));
}

} // namespace
