#include "platform/data/mysql_backend.h"
#include "platform/data/data_error.h"
#include "platform/data/qt_sql_backend.h"
#include <QSqlField>
#include <QSqlQuery>

namespace platform::data {

namespace {

// Field type numbers of the MySQL protocol that the Qt driver reports as the field's type id.
constexpr int kMySqlDecimal = 0;
constexpr int kMySqlBit = 16;
constexpr int kMySqlNewDecimal = 246;

// A name without its enclosing quotes (back-quotes, brackets or double quotes).
QString Unquoted(const QString& name)
{
    const QString t = name.trimmed();
    if (t.size() >= 2) {
        const QChar a = t.front(), b = t.back();
        if ((a == u'`' && b == u'`') || (a == u'[' && b == u']') || (a == u'"' && b == u'"'))
            return t.mid(1, t.size() - 2);
    }
    return t;
}

class MySqlBackend final : public QtSqlBackend {
public:
    explicit MySqlBackend(const MySqlLogin& login)
        : QtSqlBackend(QStringLiteral("QMYSQL"), SqlDialect(SqlDialect::Kind::MySql), {login.password})
    {
        // The driver holds a whole result before the first row, so a connection lost in the
        // middle of a fetch fails the statement instead of ending it early.
        forwardOnly_ = false;
    }

    void Open(const MySqlLogin& login, int connectTimeout, int commandTimeout)
    {
        db_.setHostName(login.host.isEmpty() ? QStringLiteral("localhost") : login.host);
        if (login.port > 0)
            db_.setPort(login.port);
        db_.setDatabaseName(login.database);
        db_.setUserName(login.user);
        db_.setPassword(login.password);
        // Affected rows count the rows a statement matched, as the other databases count them
        // (an UPDATE that writes a row's own values back still reports it).
        QStringList options{QStringLiteral("CLIENT_FOUND_ROWS")};
        if (connectTimeout > 0)
            options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeout);
        if (commandTimeout > 0) {
            // A server that stops answering: the statement's own limit is set below; this
            // one ends the wait for a reply a little later.
            options << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(commandTimeout + 10)
                    << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(commandTimeout + 10);
        }
        db_.setConnectOptions(options.join(u';'));
        OpenDatabase();

        QSqlQuery q(db_);
        Run(q, QStringLiteral("SELECT @@SESSION.sql_mode, VERSION(), @@SESSION.character_set_client"), {});
        if (q.next()) {
            readMode(q.value(0).toString());
            mariaDb_ = q.value(1).toString().contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
            // Text travels as UTF-8 whatever the server's default.
            if (!q.value(2).toString().startsWith(QStringLiteral("utf8"))) {
                QSqlQuery names(db_);
                Run(names, QStringLiteral("SET NAMES utf8mb4"), {});
            }
        }
        q.finish();
        SetCommandTimeout(commandTimeout);
    }

    QStringList TableNames() override
    {
        return QueryTexts(QStringLiteral(
            "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_TYPE IN ('BASE TABLE', 'VIEW', 'SYSTEM VERSIONED') ORDER BY TABLE_NAME"));
    }

    QStringList PrimaryKey(const QString& table) override
    {
        QString schema, name = Unquoted(table);
        const QString t = table.trimmed();
        const qsizetype dot = t.indexOf(u'.');
        if (dot > 0 && !dialect().IsQuoted(t)) {
            schema = Unquoted(t.left(dot));
            name = Unquoted(t.mid(dot + 1));
        }
        const QString sql = QStringLiteral(
            "SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE CONSTRAINT_NAME = 'PRIMARY' "
            "AND TABLE_SCHEMA = %1 AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION");
        if (schema.isEmpty())
            return QueryTexts(sql.arg(QStringLiteral("DATABASE()")), {name});
        return QueryTexts(sql.arg(QStringLiteral("?")), {schema, name});
    }

    void SetCommandTimeout(int seconds) override
    {
        if (seconds < 0)
            return;
        QSqlQuery q(db_);
        // MariaDB limits every statement; MySQL only its SELECTs (in milliseconds).
        const QString sql = mariaDb_ ? QStringLiteral("SET SESSION max_statement_time = %1").arg(seconds)
                                     : QStringLiteral("SET SESSION max_execution_time = %1").arg(qint64(seconds) * 1000);
        q.exec(sql); // a server without the setting keeps no limit
    }

protected:
    FieldType ColumnType(const QSqlField& field) const override
    {
        const int t = field.typeID();
        if (t == kMySqlBit)
            return field.length() == 1 ? FieldType::Boolean : FieldType::Integer;
        if (t == kMySqlDecimal || t == kMySqlNewDecimal)
            return FieldType::Float;
        return QtSqlBackend::ColumnType(field);
    }

    bool IsBitColumn(const QSqlField& field) const override { return field.typeID() == kMySqlBit; }

    void AfterExecute(const QString& sql) override
    {
        // A statement may change the sql_mode, and with it how string literals are read.
        if (FirstKeyword(sql) == QLatin1String("SET")) {
            const QStringList mode = QueryTexts(QStringLiteral("SELECT @@SESSION.sql_mode"));
            if (!mode.isEmpty())
                readMode(mode.front());
        }
    }

private:
    void readMode(const QString& sqlMode)
    {
        dialect_.SetBackslashEscapes(!sqlMode.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive));
    }

    bool mariaDb_ = true;
};

class MySqlFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("MySQL"); }
    bool Accepts(const ConnectionTarget& t) const override { return IsMySqlTarget(t); }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        const MySqlLogin login = MySqlLoginOf(t);
        auto backend = std::make_unique<MySqlBackend>(login);
        backend->Open(login, t.connectTimeout, t.commandTimeout);
        return backend;
    }
};

} // namespace

bool IsMySqlTarget(const ConnectionTarget& t)
{
    if (!t.provider.startsWith(QStringLiteral("MSDASQL"), Qt::CaseInsensitive))
        return false;
    const QString driver = t.extended.value(QStringLiteral("DRIVER"));
    return driver.contains(QStringLiteral("MySQL"), Qt::CaseInsensitive)
        || driver.contains(QStringLiteral("MariaDB"), Qt::CaseInsensitive);
}

MySqlLogin MySqlLoginOf(const ConnectionTarget& t)
{
    MySqlLogin login;
    login.host = t.extended.value(QStringLiteral("SERVER")).trimmed();
    const QString port = t.extended.value(QStringLiteral("PORT")).trimmed();
    login.port = 0;
    if (!port.isEmpty()) {
        bool ok = false;
        login.port = port.toInt(&ok);
        if (!ok || login.port <= 0 || login.port > 65535)
            throw DataError(QStringLiteral("Invalid port number '%1'.").arg(port));
    }
    login.database = t.extended.value(QStringLiteral("DATABASE")).trimmed();
    if (login.database.isEmpty())
        login.database = t.pairs.value(QStringLiteral("Initial Catalog")).trimmed();
    login.user = t.user;
    login.password = t.password;
    return login;
}

std::shared_ptr<BackendFactory> MakeMySqlFactory() { return std::make_shared<MySqlFactory>(); }

} // namespace platform::data
