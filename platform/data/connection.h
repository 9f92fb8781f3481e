#pragma once
// A database connection as the programs use it: connection string, time-outs, login prompt,
// open/close, table names, transactions and the SQL dialect of the database.
#include "platform/data/backend.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::data {

// Asks for user and password when a connection opens with its login prompt on; returns false
// when the user cancels. platform/ui installs the dialog; without a handler the prompt fails.
using LoginHandler = std::function<bool(QString& user, QString& password)>;
void SetLoginHandler(LoginHandler handler);
const LoginHandler& CurrentLoginHandler();

class Connection;

// A data set bound to a connection hears when the connection closes or goes away.
class ConnectionClient {
public:
    virtual ~ConnectionClient() = default;
    virtual void ConnectionClosing(Connection* connection) = 0;
    virtual void ConnectionDestroyed(Connection* connection) = 0;
};

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetConnectionString(const QString& text) { connectionString_ = text; }
    const QString& ConnectionString() const { return connectionString_; }
    void SetConnectionTimeout(int seconds) { connectionTimeout_ = seconds; }
    int ConnectionTimeout() const { return connectionTimeout_; }
    void SetCommandTimeout(int seconds);
    int CommandTimeout() const { return commandTimeout_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }
    bool LoginPrompt() const { return loginPrompt_; }

    // Opens with the current string (closing first when open); throws DataError with the
    // provider's message; a cancelled login prompt fails the open.
    void Open();
    // Closes the bound data sets, rolls back an open transaction and closes the session.
    void Close();
    bool Connected() const { return backend_ != nullptr; }

    // User tables without system tables, in the provider's order.
    QStringList GetTableNames();
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return inTransaction_; }
    // Runs a statement without result; affected rows or -1.
    qint64 Execute(const QString& sql, const Params& params = {});

    // The dialect of the open database (SQLite's when closed).
    const SqlDialect& Dialect() const;
    // The open session; throws DataError when closed.
    Backend& backend();

    void Attach(ConnectionClient* client);
    void Detach(ConnectionClient* client);

private:
    QString connectionString_;
    int connectionTimeout_ = 15;
    int commandTimeout_ = 30;
    bool loginPrompt_ = false;
    bool inTransaction_ = false;
    std::unique_ptr<Backend> backend_;
    std::vector<ConnectionClient*> clients_;
};

} // namespace platform::data
