#pragma once
// The MariaDB server started by scripts/services for the tests, read from the environment
// (KT_MARIADB_HOST, _PORT, _USER, _PASSWORD, _DB). Tests that need it are skipped when it is
// not there, and fail instead when CI=true (CI must start it).
#include "platform/data/backend.h"
#include "platform/data/connection.h"
#include <gtest/gtest.h>
#include <memory>

struct MariaDbServer {
    QString host, port, user, password, db;
    bool present = false;
    static MariaDbServer FromEnvironment();
};

// Collects the rows of a statement as QVariants (texts, qint64, double, QByteArray; dates as
// day serials).
class CollectingSink final : public platform::data::RowSink {
public:
    QList<platform::data::ColumnInfo> columns;
    QList<QVariantList> rows;
    void SetColumns(const QList<platform::data::ColumnInfo>& c) override { columns = c; }
    void BeginRow() override { rows.append(QVariantList()); }
    void AddNull() override { rows.back().append(QVariant()); }
    void AddInt(qint64 v) override { rows.back().append(v); }
    void AddFloat(double v) override { rows.back().append(v); }
    void AddDateTime(double v) override { rows.back().append(v); }
    void AddText(QStringView v) override { rows.back().append(v.toString()); }
    void AddUtf8(const char* d, qsizetype n) override { rows.back().append(QString::fromUtf8(d, n)); }
    void AddBlob(const char* d, qsizetype n) override { rows.back().append(QByteArray(d, n)); }
    void AddVariant(const QVariant& v) override { rows.back().append(v); }
    void EndRow() override {}
};

class MariaDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The designed strings filled with the test server's values.
    QString M1() const; // preset with a port
    QString M2() const; // preset without a port (reaches the server through MYSQL_TCP_PORT)
    QString M3(const QString& database, const QString& port, const QString& initialCatalog) const;
    QString Kind4() const; // the mixer's MySQL source/destination
    QString WithPassword(const QString& password, const QString& database) const;

    std::unique_ptr<platform::data::Connection> Connect(const QString& connectionString = {});
    // A table name of this test (tests run in parallel on one database).
    QString Table(const QString& suffix = QString());
    // Runs a statement with parameters and returns its rows.
    static QList<QVariantList> Rows(platform::data::Connection& c, const QString& sql,
                                    const platform::data::Params& params = {});
    static QVariant Scalar(platform::data::Connection& c, const QString& sql,
                           const platform::data::Params& params = {});

    MariaDbServer server_;
    QStringList tables_;
};
