// Translation of the designed connection strings for the server backends, content
// recognition of Access files, the dialects' SQL forms and message scrubbing. No server needed.
#include "platform/data/access_backend.h"
#include "platform/data/backend_registry.h"
#include "platform/data/data_error.h"
#include "platform/data/mysql_backend.h"
#include "platform/data/odbc_backend.h"
#include "platform/data/qt_sql_backend.h"
#include "tests/support/scratch_dir.h"
#include <gtest/gtest.h>

using namespace platform::data;

namespace {

// Builds the target with MakeTarget and then sets the command time-out, which the translation
// cases give separately.
ConnectionTarget Target(const QString& text, int commandTimeout = 0)
{
    ConnectionTarget t = MakeTarget(text);
    t.commandTimeout = commandTimeout;
    return t;
}

} // namespace

TEST(SqlServerOdbcString, DesignedStringsTranslate)
{
    struct Case {
        const char* adoString;
        int commandTimeout;
        const char* odbc;
    };
    // Each case pairs an ADO string and a command time-out with the expected ODBC string. SQLOLEDB
    // gives TDS_Version=7.1 and SQLNCLI10 gives 7.3. Integrated Security=SSPI becomes
    // Trusted_Connection=Yes, and Timeout appears only when the time-out is nonzero. An empty
    // Initial Catalog drops DATABASE, and a named instance without a port gets no PORT. Inside the
    // braces the password's "}" is doubled, so a;b}c becomes {a;b}}c}.
    const Case cases[] = {
        // S1: preset, Windows login
        {"Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=Sklad;"
         "Data Source=srv01;Packet Size=4096",
         0,
         "DRIVER={FreeTDS};SERVER=srv01;PORT=1433;DATABASE=Sklad;Trusted_Connection=Yes;TDS_Version=7.1;"
         "ClientCharset=UTF-8;PacketSize=4096"},
        // S2: preset, SQL login, host and port
        {"Persist Security Info=true;User ID=sa;Password=Tajne.heslo;Provider=SQLOLEDB.1;Initial Catalog=Sklad;"
         "Data Source=10.0.0.5,1533;Packet Size=4096",
         15,
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1533;DATABASE=Sklad;UID=sa;PWD=Tajne.heslo;TDS_Version=7.1;"
         "ClientCharset=UTF-8;PacketSize=4096;Timeout=15"},
        // S3: dialog, OLE DB, Windows login, named instance (the browser tells its port)
        {"Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=Mzdy;"
         "Data Source=SRV\\SQLEXPRESS;Packet Size=4096;Auto Translate=False",
         0,
         "DRIVER={FreeTDS};SERVER=SRV\\SQLEXPRESS;DATABASE=Mzdy;Trusted_Connection=Yes;TDS_Version=7.1;"
         "ClientCharset=UTF-8;PacketSize=4096"},
        // S4: dialog, OLE DB, SQL login left empty (OK without choosing an authentication)
        {"Persist Security Info=true;User ID=;Password=;Provider=SQLOLEDB.1;Initial Catalog=Mzdy;"
         "Data Source=srv01;Packet Size=4096;Auto Translate=False",
         0,
         "DRIVER={FreeTDS};SERVER=srv01;PORT=1433;DATABASE=Mzdy;UID=;PWD=;TDS_Version=7.1;ClientCharset=UTF-8;"
         "PacketSize=4096"},
        // S5: dialog, native client, Windows login, this machine
        {"Persist Security Info=false;Integrated Security=SSPI;Provider=SQLNCLI10.1;Initial Catalog=Mzdy;"
         "Data Source=(local);Initial File Name=\"\";Server SPN=\"\";Auto Translate=False",
         0,
         "DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=Mzdy;Trusted_Connection=Yes;TDS_Version=7.3;"
         "ClientCharset=UTF-8"},
        // S6: dialog, native client, SQL login; instance with an explicit port
        {"Persist Security Info=true;User ID=novak;Password=x;Provider=SQLNCLI10.1;Initial Catalog=;"
         "Data Source=tcp:db.firma.cz\\PROD,1450;Initial File Name=\"\";Server SPN=\"\";Auto Translate=False",
         0,
         "DRIVER={FreeTDS};SERVER=db.firma.cz\\PROD;PORT=1450;UID=novak;PWD=x;TDS_Version=7.3;ClientCharset=UTF-8"},
        // The mixer's kind 1 with a user; a password with ";" and "}" travels in braces
        {"Persist Security Info=true;User ID=tumbler;Password=\"a;b}c\";Provider=SQLOLEDB.1;Initial Catalog=Data;"
         "Data Source=.;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096",
         60,
         "DRIVER={FreeTDS};SERVER=localhost;PORT=1433;DATABASE=Data;UID=tumbler;PWD={a;b}}c};TDS_Version=7.1;"
         "ClientCharset=UTF-8;PacketSize=4096;Timeout=60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adoString);
        const ConnectionTarget t = Target(QString::fromUtf8(c.adoString), c.commandTimeout);
        // Every case must first be recognised as a SQL Server target.
        EXPECT_TRUE(IsSqlServerTarget(t));
        // The given driver name appears in braces as DRIVER={FreeTDS}; Packet Size is carried over
        // as PacketSize, while Auto Translate and the other keys are not.
        EXPECT_EQ(SqlServerOdbcString(t, QStringLiteral("FreeTDS")).toStdString(), c.odbc);
    }
}

TEST(SqlServerOdbcString, DataSourceForms)
{
    struct Case {
        const char* source;
        const char* host;
        const char* instance;
        int port;
    };
    // Surrounding spaces are trimmed and a "tcp:" prefix is dropped. A backslash splits off the
    // instance and a comma gives the port, with 0 meaning none was given. "(local)", "." and an
    // empty source all become localhost.
    const Case cases[] = {
        {"srv01", "srv01", "", 0},           {" srv01 ", "srv01", "", 0},
        {"srv01\\INST", "srv01", "INST", 0}, {"srv01,1500", "srv01", "", 1500},
        {"tcp:10.1.2.3,1500", "10.1.2.3", "", 1500}, {"(local)\\SQLEXPRESS", "localhost", "SQLEXPRESS", 0},
        {".", "localhost", "", 0},           {"", "localhost", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const SqlServerAddress a = ParseSqlServerDataSource(QString::fromUtf8(c.source));
        EXPECT_EQ(a.host.toStdString(), c.host);
        EXPECT_EQ(a.instance.toStdString(), c.instance);
        EXPECT_EQ(a.port, c.port);
    }
    // A port that is not a number, or one above 65535, throws DataError.
    EXPECT_THROW(ParseSqlServerDataSource(QStringLiteral("srv01,port")), DataError);
    EXPECT_THROW(ParseSqlServerDataSource(QStringLiteral("srv01,70000")), DataError);
}

TEST(SqlServerOdbcString, DriverFoundInOdbcinst)
{
    // The sample has a Driver line with spaces around "=" and both a full path and a bare file
    // name. The lookup returns the name of the section whose Driver value contains the given
    // library name.
    const QString ini = QStringLiteral("[ODBC]\nTrace=No\n\n[FreeTDS Driver]\nDescription=TDS\n"
                                       "Driver = /usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n"
                                       "Setup=libtdsS.so\n[MDBTools]\nDriver=libmdbodbc.so\n");
    EXPECT_EQ(OdbcDriverFromIni(ini, QStringLiteral("libtdsodbc")), QStringLiteral("FreeTDS Driver"));
    EXPECT_EQ(OdbcDriverFromIni(ini, QStringLiteral("libmdbodbc")), QStringLiteral("MDBTools"));
    // No section names libmyodbc, so the result is an empty string.
    EXPECT_EQ(OdbcDriverFromIni(ini, QStringLiteral("libmyodbc")), QString());
    // The machine's own odbcinst.ini names the FreeTDS and mdbtools drivers (set up by tdsodbc
    // and odbc-mdbtools).
    EXPECT_FALSE(InstalledOdbcDriver(QStringLiteral("libtdsodbc"), QString()).isEmpty());
    EXPECT_FALSE(InstalledOdbcDriver(QStringLiteral("libmdbodbc"), QString()).isEmpty());
}

TEST(MySqlLogin, DesignedStringsTranslate)
{
    struct Case {
        const char* adoString;
        const char* host;
        int port;
        const char* database;
        const char* user;
        const char* password;
    };
    // M2 has no PORT, so the port is 0. In M3 both DATABASE and PORT are empty, giving port 0 and
    // the Initial Catalog as the database. In the kind 4 case DATABASE wins over the Initial
    // Catalog.
    const Case cases[] = {
        // M1: preset with a port
        {"Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
         "SERVER=db.local;DATABASE=shop;UID=u1;PASSWORD=p1;PORT=3307\";Initial Catalog=shop",
         "db.local", 3307, "shop", "u1", "p1"},
        // M2: preset without a port (";" before the closing quotation mark)
        {"Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
         "SERVER=db.local;DATABASE=shop;UID=u1;PASSWORD=p1;\";Initial Catalog=shop",
         "db.local", 0, "shop", "u1", "p1"},
        // M3: the dialog with an empty port and an empty database: the Initial Catalog counts
        {"Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
         "SERVER=10.0.0.9;DATABASE=;UID=admin;PASSWORD=;PORT=\";Initial Catalog=archiv",
         "10.0.0.9", 0, "archiv", "admin", ""},
        // The mixer's kind 4 (MySQL ODBC 5.1 Driver), DATABASE before the Initial Catalog
        {"Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 Driver;"
         "SERVER=mix;DATABASE=zdroj;UID=tb;PASSWORD=s3cret;PORT=3310\";Initial Catalog=jiny",
         "mix", 3310, "zdroj", "tb", "s3cret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adoString);
        const ConnectionTarget t = Target(QString::fromUtf8(c.adoString));
        // ASSERT stops the test here, since reading a login from an unrecognised target would be
        // meaningless.
        ASSERT_TRUE(IsMySqlTarget(t));
        const MySqlLogin l = MySqlLoginOf(t);
        EXPECT_EQ(l.host.toStdString(), c.host);
        EXPECT_EQ(l.port, c.port);
        EXPECT_EQ(l.database.toStdString(), c.database);
        EXPECT_EQ(l.user.toStdString(), c.user);
        EXPECT_EQ(l.password.toStdString(), c.password);
    }
    // PORT=abc is not a number, so reading the login throws.
    EXPECT_THROW(MySqlLoginOf(Target(QStringLiteral(
                     "Provider=MSDASQL.1;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;PORT=abc\""))),
                 DataError);
}

TEST(ProviderRouting, ServerProvidersGoToTheirBackends)
{
    struct Case {
        const char* adoString;
        bool mysql;
        bool sqlServer;
    };
    // Under MSDASQL the driver named in the Extended Properties decides. MySQL and MariaDB driver
    // names go to the MySQL backend, with or without braces, while PostgreSQL goes to neither.
    // Only the SQLOLEDB and SQLNCLI10 providers reach SQL Server, and a Jet string for an Excel
    // file reaches neither backend.
    const Case cases[] = {
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER=MySQL ODBC 8.0 Unicode Driver;SERVER=x\"", true, false},
        {"Provider=MSDASQL;Extended Properties=\"DRIVER={MariaDB ODBC 3.1 Driver};SERVER=x\"", true, false},
        {"Provider=MSDASQL.1;Extended Properties=\"DRIVER=PostgreSQL Unicode;SERVER=x\"", false, false},
        {"Provider=SQLOLEDB.1;Data Source=x", false, true},
        {"Provider=SQLNCLI10.1;Data Source=x", false, true},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.xls;Extended Properties=Excel 8.0", false, false},
    };
    const auto mysql = MakeMySqlFactory();
    const auto sqlServer = MakeSqlServerFactory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adoString);
        const ConnectionTarget t = Target(QString::fromUtf8(c.adoString));
        EXPECT_EQ(mysql->Accepts(t), c.mysql);
        EXPECT_EQ(sqlServer->Accepts(t), c.sqlServer);
    }
    const QStringList names = RegisteredBackends();
    for (const char* n : {"MySQL", "SQL Server", "Access"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
}

TEST(AccessFiles, RecognisedByContent)
{
    ScratchDir dir;
    // The Jet and ACE headers have four bytes followed by the format text; the SQLite and zip
    // headers stand for other formats.
    const QByteArray jet = QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(200, '\0');
    const QByteArray ace = QByteArray("\x00\x01\x00\x00", 4) + "Standard ACE DB" + QByteArray(200, '\0');
    const QByteArray sqlite = QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\0');
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0');
    struct Case {
        const char* file;
        QByteArray bytes;
        bool access;
    };
    // The file extension does not decide: a Jet file named .xls is accepted, while an .mdb name
    // holding SQLite or zip bytes, or an empty file, is refused.
    const Case cases[] = {
        {"sklad.mdb", jet, true},   {"sklad.accdb", ace, true}, {"renamed.xls", jet, true},
        {"data.mdb", sqlite, false}, {"book.mdb", zip, false},  {"empty.mdb", QByteArray(), false},
    };
    const auto access = MakeAccessFactory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.writeBytes(QString::fromUtf8(c.file), c.bytes);
        // The mixer's kind 2 string for an Access file.
        const ConnectionTarget t = Target(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
                                          + QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\";"
                                                           "Persist Security Info=False"));
        // The header check and the factory must agree on every case.
        EXPECT_EQ(IsAccessHeader(t.fileHeader), c.access);
        EXPECT_EQ(access->Accepts(t), c.access);
    }
    // Not by the Jet provider: not an Access file to open.
    const QString path = dir.writeBytes(QStringLiteral("x.mdb"), jet);
    // An Access header alone is not enough; the target must also name the Jet provider.
    EXPECT_FALSE(access->Accepts(Target(QStringLiteral("Provider=SQLite;Data Source=") + path)));
}

TEST(AccessFiles, EveryWriteIsRefused)
{
    struct Case {
        const char* sql;
        bool reads;
    };
    // Leading spaces, lower case, a leading line comment or an opening parenthesis still count as
    // reads. SELECT ... INTO counts as a write because it creates a table.
    const Case cases[] = {
        {"SELECT * FROM Sklad", true},
        {"  select TOP 1 * FROM [Sklad]", true},
        {"-- note\nSELECT a FROM t", true},
        {"(SELECT a FROM t) UNION (SELECT a FROM u)", true},
        {"INSERT INTO t VALUES (1)", false},
        {"UPDATE t SET a = 1", false},
        {"DELETE FROM t", false},
        {"CREATE TABLE x (a INT)", false},
        {"DROP TABLE t", false},
        {"SELECT a INTO copy FROM t", false},
        {"ALTER TABLE t ADD b INT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(IsReadOnlyStatement(QString::fromUtf8(c.sql)), c.reads);
    }
    try {
        // The refusal must throw, and its message must say read-only and name the file.
        RefuseAccessWrite(QStringLiteral("C:\\data\\sklad.mdb"));
        FAIL() << "no refusal";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("sklad.mdb")));
    }
    EXPECT_EQ(AccessOdbcString(QStringLiteral("MDBTools"), QStringLiteral("/data/sklad.mdb")),
              QStringLiteral("DRIVER={MDBTools};DBQ=/data/sklad.mdb"));
    // A path containing ";" is wrapped in braces in DBQ, while a plain path is not.
    EXPECT_EQ(AccessOdbcString(QStringLiteral("MDBTools"), QStringLiteral("/data/a;b.mdb")),
              QStringLiteral("DRIVER={MDBTools};DBQ={/data/a;b.mdb}"));
}

TEST(ServerDialects, SqlFormsPerDatabase)
{
    using K = SqlDialect::Kind;
    const SqlDialect sqlServer(K::SqlServer), access(K::Access), mysql(K::MySql), sqlite(K::SQLite);
    // Limit to one row, as the import's destination check asks.
    EXPECT_EQ(sqlServer.LimitToOneRow(QStringLiteral("SELECT * FROM GOODS")), QStringLiteral("SELECT TOP 1 * FROM GOODS"));
    EXPECT_EQ(access.LimitToOneRow(QStringLiteral("SELECT * FROM GOODS")), QStringLiteral("SELECT TOP 1 * FROM GOODS"));
    EXPECT_EQ(mysql.LimitToOneRow(QStringLiteral("SELECT * FROM GOODS")), QStringLiteral("SELECT * FROM GOODS LIMIT 1"));
    // Identifiers.
    EXPECT_EQ(sqlServer.QuoteIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
    EXPECT_EQ(mysql.QuoteIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    // A bracketed table name gets backticks in place of its brackets, keeping the sheet name's
    // "$".
    EXPECT_EQ(mysql.TableReference(QStringLiteral("[List1$]")), QStringLiteral("`List1$`"));

    // Day.month.year texts: SQL Server gets the designed CONVERT with style 4.
    struct Case {
        const char* text;
        const char* sqlServer;
        const char* mysql;
        const char* access;
    };
    // Trace of 5.3.11: day 5, month 3, two-digit year 11 read as 2011, giving '2011-03-05' and
    // #03/05/2011#. A time gains seconds, so 18:30 becomes 18:30:00. The impossible 31.2.2011
    // stays plain quoted text for MySQL and Access, while SQL Server always gets CONVERT and the
    // server judges the date. O'Neil has its quote doubled.
    const Case cases[] = {
        {"1.1.1900", "CONVERT(datetime,'1.1.1900',4)", "'1900-01-01'", "#01/01/1900#"},
        {"24.12.2011 18:30", "CONVERT(datetime,'24.12.2011 18:30',4)", "'2011-12-24 18:30:00'", "#12/24/2011 18:30:00#"},
        {"5.3.11", "CONVERT(datetime,'5.3.11',4)", "'2011-03-05'", "#03/05/2011#"},
        {"31.2.2011", "CONVERT(datetime,'31.2.2011',4)", "'31.2.2011'", "'31.2.2011'"},
        {"O'Neil", "CONVERT(datetime,'O''Neil',4)", "'O''Neil'", "'O''Neil'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(sqlServer.DayMonthYearLiteral(t).toStdString(), c.sqlServer);
        EXPECT_EQ(mysql.DayMonthYearLiteral(t).toStdString(), c.mysql);
        EXPECT_EQ(access.DayMonthYearLiteral(t).toStdString(), c.access);
    }
}

TEST(ServerDialects, TextLiteralsNeverEndEarly)
{
    using K = SqlDialect::Kind;
    SqlDialect mysql(K::MySql), noBackslash(K::MySql);
    noBackslash.SetBackslashEscapes(false);
    const SqlDialect sqlServer(K::SqlServer), sqlite(K::SQLite);
    const QString attack = QStringLiteral("x\\' OR 1=1 -- ");
    // With backslash escapes both the backslash and the quote are doubled, so the backslash cannot
    // take the quote. Without them, and for SQL Server, only the quote is doubled.
    EXPECT_EQ(mysql.QuoteText(attack), QStringLiteral("'x\\\\'' OR 1=1 -- '"));
    EXPECT_EQ(noBackslash.QuoteText(attack), QStringLiteral("'x\\'' OR 1=1 -- '"));
    EXPECT_EQ(sqlServer.QuoteText(attack), QStringLiteral("'x\\'' OR 1=1 -- '"));
    EXPECT_EQ(sqlite.QuoteText(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    // A NUL character is written as \0 in a MySQL literal.
    EXPECT_EQ(mysql.QuoteText(QString(QChar(0))), QStringLiteral("'\\0'"));
    EXPECT_FALSE(sqlServer.BackslashEscapes());
}

TEST(ServerMessages, SecretsAreScrubbed)
{
    struct Case {
        const char* message;
        const char* expected;
    };
    // A known secret inside other text becomes ****. Password= and PWD= values are replaced up to
    // the next ";" in any letter case, even when they are not a known secret. A braced value
    // holding ";" and "}}" is removed whole, keeping what follows. "using password: YES" stays,
    // because no "=" value follows.
    const Case cases[] = {
        {"Unknown database 'x_Heslo123'", "Unknown database 'x_****'"},
        {"bad string DRIVER={FreeTDS};UID=sa;PWD=Heslo123;TDS_Version=7.1", "bad string DRIVER={FreeTDS};UID=sa;PWD=****;TDS_Version=7.1"},
        {"Password=other;x", "Password=****;x"},
        {"pwd={a;b}}c};next", "pwd=****;next"},
        {"Access denied for user 'kt'@'localhost' (using password: YES)",
         "Access denied for user 'kt'@'localhost' (using password: YES)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ScrubSecrets(QString::fromUtf8(c.message), {QStringLiteral("Heslo123")}).toStdString(), c.expected);
    }
    // Too short to tell from ordinary text: left alone.
    EXPECT_EQ(ScrubSecrets(QStringLiteral("a table"), {QStringLiteral("a")}), QStringLiteral("a table"));
}

TEST(ServerStatements, RowCountOnlyForDataChanges)
{
    struct Case {
        const char* sql;
        const char* keyword;
        bool counts;
    };
    // FirstKeyword skips leading spaces, block and line comments and an opening parenthesis, and
    // returns the keyword in upper case. Only UPDATE, INSERT, DELETE and REPLACE report a row
    // count, and empty text gives an empty keyword and no count.
    const Case cases[] = {
        {"UPDATE t SET a=1", "UPDATE", true},
        {"  insert into t values (1)", "INSERT", true},
        {"/* c */ DELETE FROM t", "DELETE", true},
        {"-- x\nREPLACE INTO t VALUES (1)", "REPLACE", true},
        {"CREATE TABLE t (a INT)", "CREATE", false},
        {"(SELECT 1)", "SELECT", false},
        {"DROP TABLE t", "DROP", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(FirstKeyword(QString::fromUtf8(c.sql)).toStdString(), c.keyword);
        EXPECT_EQ(StatementHasRowCount(QString::fromUtf8(c.sql)), c.counts);
    }
}
