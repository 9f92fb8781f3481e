#pragma once
// SQLite databases, recipe templates and row dumps for the mixer's engine tests.
#include "tests/support/scratch_dir.h"
#include "tumbler/engine/shake.h"
#include "tumbler/engine/shake_dm.h"
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// Runs statements on an SQLite database file (created when missing).
void SqlExec(const QString& dbPath, const QStringList& statements);
// Every row of a statement as "v1|v2|..." (display texts, NULL as "<null>").
QStringList SqlRows(const QString& dbPath, const QString& select);
QString SqlScalar(const QString& dbPath, const QString& select);

// The connection lines of a template moving rows between two SQLite files (kind MDB).
QStringList SqliteTemplateHead(const QString& srcDb, const QString& srcTable, const QString& destDb,
                               const QString& destTable);

struct ShakeOutcome {
    std::uint8_t result = 0;
    QString dump;
    int mixed = 0, iCount = 0, eCount = 0;
    QList<int> gauge;
};

class ShakeTest : public ::testing::Test {
protected:
    ScratchDir dir;
    TshakeDM dm;
    QString src = dir.file("src.db");
    QString dst = dir.file("dst.db");

    // Writes a template (windows-1250, CR LF) and returns its path.
    QString WriteTemplate(const QString& name, const QStringList& lines);
    ShakeOutcome Run(const QString& templatePath);
    // The standard pair: Orders(OrderNo PK, Customer, Amount, Note) in both files;
    // source rows 1..n, destination rows given.
    void MakeOrders(int sourceRows, const QStringList& destInserts = {});
    QStringList Head(const QString& table = QStringLiteral("Orders"))
    {
        return SqliteTemplateHead(src, table, dst, table);
    }
};
