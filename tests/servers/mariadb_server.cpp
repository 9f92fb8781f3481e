/*
 * Supplies the MariaDB test fixture. FromEnvironment reads the server's address and login from the
 * KT_MARIADB_* variables, and SetUp skips or fails the test when no port is set. The string
 * builders fill the designed connection strings with those values, and Connect opens a Connection
 * on one of them. Table hands out per-test table names and records them in tables_, which TearDown
 * drops afterwards. Rows and Scalar run a query through the backend into a CollectingSink, and a
 * namespace-scope initialiser copies the test port into MYSQL_TCP_PORT so that strings without a
 * PORT reach the same server.
 */
#include "tests/servers/mariadb_server.h"
#include "platform/data/data_error.h"

using namespace platform::data;

namespace {

// The client library reads its default port once, when it starts (before the first
// connection): the strings without a port then reach the test server.
const bool kDefaultPortSet = [] {
    // The client's default port is overridden only when the test port is known; otherwise it keeps
    // its own default.
    if (qEnvironmentVariableIsSet("KT_MARIADB_PORT"))
        qputenv("MYSQL_TCP_PORT", qgetenv("KT_MARIADB_PORT"));
    // The value is only a token: the work is the lambda's side effect, and SetUp names the
    // variable to tie it to the fixture.
    return true;
}();

} // namespace

MariaDbServer MariaDbServer::FromEnvironment()
{
    MariaDbServer s;
    s.present = qEnvironmentVariableIsSet("KT_MARIADB_PORT");
    s.host = qEnvironmentVariable("KT_MARIADB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("KT_MARIADB_PORT");
    s.user = qEnvironmentVariable("KT_MARIADB_USER");
    s.password = qEnvironmentVariable("KT_MARIADB_PASSWORD");
    s.db = qEnvironmentVariable("KT_MARIADB_DB");
    return s;
}

void MariaDbTest::SetUp()
{
    (void)kDefaultPortSet;
    server_ = MariaDbServer::FromEnvironment();
    // On CI a missing server is a fatal failure; FAIL returns from SetUp, so the skip below is
    // then not reached.
    if (!server_.present) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "CI=true but KT_MARIADB_PORT is not set: CI must start the test server "
                      "(eval \"$(bash scripts/services start)\")";
        GTEST_SKIP() << "no MariaDB server (KT_MARIADB_PORT not set); start one with "
                        "eval \"$(bash scripts/services start)\"";
    }
}

void MariaDbTest::TearDown()
{
    // There is nothing to drop when the server is absent or the test never asked Table for a name.
    if (!server_.present || tables_.isEmpty())
        return;
    try {
        auto c = Connect();
        for (const QString& t : tables_) {
            // Each recorded name is dropped both as a view and as a table, since Table hands out
            // names for both kinds.
            c->Execute(QStringLiteral("DROP VIEW IF EXISTS `%1`").arg(t));
            c->Execute(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(t));
        }
    } catch (const DataError& e) {
        ADD_FAILURE() << "clean-up failed: " << e.message().toStdString();
    }
}

QString MariaDbTest::M1() const
{
    // The marker %2 appears twice, for DATABASE and the Initial Catalog; a multi-argument arg
    // fills every occurrence of each marker.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 "
                          "ANSI Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%2")
        .arg(server_.host, server_.db, server_.user, server_.password, server_.port);
}

QString MariaDbTest::M2() const
{
    // Unlike M1 there is no PORT key, and the Extended Properties end with ";" just before the
    // closing quotation mark.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 "
                          "ANSI Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;\";Initial Catalog=%2")
        .arg(server_.host, server_.db, server_.user, server_.password);
}

QString MariaDbTest::M3(const QString& database, const QString& port, const QString& initialCatalog) const
{
    // The caller picks database, port and catalog; an empty argument leaves that key empty in the
    // string.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 "
                          "ANSI Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%6")
        .arg(server_.host, database, server_.user, server_.password, port, initialCatalog);
}

QString MariaDbTest::Kind4() const
{
    // Same shape as M1 but with the 5.1 driver name.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 "
                          "Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%2")
        .arg(server_.host, server_.db, server_.user, server_.password, server_.port);
}

QString MariaDbTest::WithPassword(const QString& password, const QString& database) const
{
    // Same shape as M1, with password and database taken from the caller for the failed-login
    // cases.
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 "
                          "ANSI Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%2")
        .arg(server_.host, database, server_.user, password, server_.port);
}

std::unique_ptr<Connection> MariaDbTest::Connect(const QString& connectionString)
{
    auto c = std::make_unique<Connection>();
    // An empty argument means M1.
    c->SetConnectionString(connectionString.isEmpty() ? M1() : connectionString);
    c->SetConnectionTimeout(10);
    // Open throws DataError on failure, so no unopened connection is ever returned.
    c->Open();
    return c;
}

QString MariaDbTest::Table(const QString& suffix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, test TextTravelsAsUtf8 with suffix "_a" gives "kt_texttravelsasutf8_a". Names
    // are bound to the test so that parallel tests on one database do not collide.
    const QString name = (QStringLiteral("kt_") + QString::fromUtf8(info->name()) + suffix).toLower();
    // Asking twice with the same suffix returns the same name, recorded only once.
    if (!tables_.contains(name))
        tables_ << name;
    return name;
}

QList<QVariantList> MariaDbTest::Rows(Connection& c, const QString& sql, const Params& params)
{
    CollectingSink sink;
    // The query goes straight to the backend, and every value lands in the sink's row lists.
    c.backend().Query(sql, params, sink);
    return sink.rows;
}

QVariant MariaDbTest::Scalar(Connection& c, const QString& sql, const Params& params)
{
    const QList<QVariantList> rows = Rows(c, sql, params);
    // Returns a null QVariant when there is no row or the first row has no column; otherwise
    // returns the first column of the first row and ignores the rest.
    return rows.isEmpty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}
