// Without a server: SQL Server on a closed loopback port and the Windows login where the
// machine has no Kerberos ticket fail cleanly; an Access file opens read-only and refuses writes.
#include "platform/data/connection.h"
#include "platform/data/data_error.h"
#include "platform/data/odbc_backend.h"
#include "tests/support/scratch_dir.h"
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace platform::data;

namespace {

// A loopback port that nothing listens on: bound once by the system's choice, then released.
int ClosedLoopbackPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (s >= 0)
            close(s);
        return 1; // port 1 is as good: nothing listens there either
    }
    const int port = ntohs(a.sin_port);
    close(s);
    return port;
}

// A loopback port where the system accepts connections but nobody ever answers.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 8) == 0
            && getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Opens and expects a DataError; returns its message.
QString OpenFailure(Connection& c)
{
    try {
        c.Open();
    } catch (const DataError& e) {
        EXPECT_FALSE(c.Connected());
        return e.message();
    }
    ADD_FAILURE() << "the open did not fail";
    return {};
}

} // namespace

TEST(SqlServerOpen, ClosedPortFailsWithTheDriversMessage)
{
    const QString password = QStringLiteral("Heslo.Tajne-42");
    for (const char* provider : {"SQLOLEDB.1", "SQLNCLI10.1"}) {
        SCOPED_TRACE(provider);
        Connection c;
        c.SetConnectionString(QStringLiteral("Persist Security Info=true;User ID=sa;Password=%1;Provider=%2;"
                                             "Initial Catalog=Sklad;Data Source=127.0.0.1,%3;Packet Size=4096")
                                  .arg(password, QString::fromUtf8(provider))
                                  .arg(ClosedLoopbackPort()));
        c.SetConnectionTimeout(5);
        const QString message = OpenFailure(c);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
        // The connection stays usable: a statement on it is refused, not a crash.
        EXPECT_THROW(c.Execute(QStringLiteral("SELECT 1")), DataError);
    }
}

TEST(ServerOpen, SilentServerEndsAtTheConnectionTimeout)
{
    // Without the time-out honoured these opens would wait for ever.
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    const QString strings[] = {
        QStringLiteral("Persist Security Info=true;User ID=sa;Password=Heslo.Tajne-42;Provider=SQLNCLI10.1;"
                       "Initial Catalog=Sklad;Data Source=127.0.0.1,%1;Initial File Name=\"\";Server SPN=\"\";"
                       "Auto Translate=False")
            .arg(silent.port()),
        QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 "
                       "ANSI Driver;SERVER=127.0.0.1;DATABASE=db;UID=u;PASSWORD=Heslo.Tajne-42;PORT=%1\";"
                       "Initial Catalog=db")
            .arg(silent.port()),
    };
    for (const QString& s : strings) {
        SCOPED_TRACE(s.toStdString());
        Connection c;
        c.SetConnectionString(s);
        c.SetConnectionTimeout(2);
        const QString message = OpenFailure(c);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(QStringLiteral("Heslo.Tajne-42"))) << message.toStdString();
    }
}

TEST(SqlServerOpen, WindowsLoginNeedsKerberos)
{
    if (KerberosLoginAvailable())
        GTEST_SKIP() << "this machine holds a Kerberos ticket; the refusal cannot be shown";
    Connection c;
    c.SetConnectionString(QStringLiteral("Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;"
                                         "Initial Catalog=Sklad;Data Source=127.0.0.1,%1;Packet Size=4096")
                              .arg(ClosedLoopbackPort()));
    c.SetConnectionTimeout(5);
    const QString message = OpenFailure(c);
    EXPECT_TRUE(message.contains(QStringLiteral("Integrated Security=SSPI"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Kerberos"))) << message.toStdString();
}

TEST(AccessOpen, WritesRefusedOnAnOpenFile)
{
    // A file with the Access header and empty pages: mdbtools reads it as an empty database,
    // which shows the routing by content and the refusal of writes on a real session.
    ScratchDir dir;
    QByteArray bytes = QByteArray("\x00\x01\x00\x00", 4) + "Standard Jet DB" + QByteArray(4096 - 19, '\0');
    const QString path = dir.writeBytes(QStringLiteral("empty.mdb"), bytes);
    Connection c;
    c.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None;"
                                         "Extended Properties=\"\";Persist Security Info=False")
                              .arg(path));
    ASSERT_NO_THROW(c.Open());
    EXPECT_EQ(c.Dialect().kind(), SqlDialect::Kind::Access);
    EXPECT_TRUE(c.GetTableNames().isEmpty());
    c.BeginTrans();
    for (const char* sql : {"INSERT INTO Sklad (a) VALUES (1)", "UPDATE Sklad SET a = 2", "DELETE FROM Sklad",
                            "CREATE TABLE x (a INT)", "DROP TABLE Sklad"}) {
        SCOPED_TRACE(sql);
        try {
            c.Execute(QString::fromUtf8(sql));
            ADD_FAILURE() << "the write was not refused";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
        }
    }
    c.RollbackTrans();
    // A missing file fails the open with the provider's message.
    Connection missing;
    missing.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None;"
                                               "Extended Properties=\"\";Persist Security Info=False")
                                    .arg(dir.file(QStringLiteral("missing.mdb"))));
    EXPECT_FALSE(OpenFailure(missing).isEmpty());
}
