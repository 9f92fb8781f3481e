/*
 * Wraps one backend session with its settings, login prompt, transaction flag and list of attached
 * clients. Open builds a target from the connection string, optionally asks the installed login
 * handler for credentials, and takes the backend that OpenBackend picks. Close and destruction
 * first notify every attached client, then drop the session. Calls that need the session go
 * through backend(), which throws while closed.
 */
#include "platform/data/connection.h"
#include "platform/data/backend_registry.h"
#include "platform/data/data_error.h"
#include <algorithm>

namespace platform::data {

namespace {
LoginHandler& Handler()
{
    // One process-wide handler; an empty handler makes every login prompt fail.
    static LoginHandler handler;
    return handler;
}
} // namespace

void SetLoginHandler(LoginHandler handler) { Handler() = std::move(handler); }
const LoginHandler& CurrentLoginHandler() { return Handler(); }

Connection::~Connection()
{
    // The list is copied because a client may Detach itself during the callback, which would
    // change the vector mid-loop.
    const auto clients = clients_;
    for (auto* c : clients)
        c->ConnectionDestroyed(this);
    // Clients are told before the session is released, so they can still use it while handling the
    // notice.
    backend_.reset();
}

void Connection::SetCommandTimeout(int seconds)
{
    commandTimeout_ = seconds;
    if (backend_)
        backend_->SetCommandTimeout(seconds);
}

void Connection::Open()
{
    // Reopening goes through Close, so clients hear of the old session's end and any open
    // transaction is rolled back.
    if (backend_)
        Close();
    ConnectionTarget target = MakeTarget(connectionString_);
    target.connectTimeout = connectionTimeout_;
    target.commandTimeout = commandTimeout_;
    // The handler receives the string's user and password as starting values and may change both.
    if (loginPrompt_) {
        const LoginHandler& ask = Handler();
        QString user = target.user, password = target.password;
        if (!ask || !ask(user, password))
            throw DataError(QStringLiteral("Login cancelled by the user."));
        target.user = user;
        target.password = password;
    }
    backend_ = OpenBackend(target);
    // A new session starts outside any transaction.
    inTransaction_ = false;
}

void Connection::Close()
{
    if (!backend_)
        return;
    const auto clients = clients_;
    for (auto* c : clients)
        c->ConnectionClosing(this);
    if (inTransaction_) {
        // A failing rollback is ignored so that closing always completes and releases the session.
        try {
            backend_->Rollback();
        } catch (const DataError&) {
        }
        inTransaction_ = false;
    }
    backend_.reset();
}

Backend& Connection::backend()
{
    if (!backend_)
        throw DataError(QStringLiteral("Operation is not allowed when the connection is closed."));
    return *backend_;
}

QStringList Connection::GetTableNames() { return backend().TableNames(); }

void Connection::BeginTrans()
{
    // The flag is set only after Begin returns, so a Begin that throws leaves it unchanged; commit
    // and rollback clear it the same way.
    backend().Begin();
    inTransaction_ = true;
}

void Connection::CommitTrans()
{
    backend().Commit();
    inTransaction_ = false;
}

void Connection::RollbackTrans()
{
    backend().Rollback();
    inTransaction_ = false;
}

qint64 Connection::Execute(const QString& sql, const Params& params)
{
    return backend().Execute(sql, params);
}

const SqlDialect& Connection::Dialect() const
{
    // A static fallback gives callers a valid dialect reference even while closed.
    static const SqlDialect fallback(SqlDialect::Kind::SQLite);
    return backend_ ? backend_->dialect() : fallback;
}

void Connection::Attach(ConnectionClient* client)
{
    // Attaching the same client twice keeps a single entry, so it is notified once.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void Connection::Detach(ConnectionClient* client)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

} // namespace platform::data
