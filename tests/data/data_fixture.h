#pragma once
// A real SQLite database in a temporary folder, opened through the data layer.
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "tests/support/scratch_dir.h"
#include <gtest/gtest.h>
#include <memory>

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = scratch.file("test.db");
        conn.SetConnectionString("Provider=SQLite;Data Source=" + path);
        conn.Open();
    }
    void exec(const QString& sql) { conn.Execute(sql); }
    // A data set on the connection, opened over a table or a statement.
    std::unique_ptr<platform::data::DataSet> openTable(const QString& table)
    {
        auto ds = std::make_unique<platform::data::DataSet>(&conn);
        ds->SetTableName(table);
        ds->Open();
        return ds;
    }
    std::unique_ptr<platform::data::DataSet> openQuery(const QString& sql)
    {
        auto ds = std::make_unique<platform::data::DataSet>(&conn);
        ds->AddSql(sql);
        ds->Open();
        return ds;
    }
    // The values of one column over all records in the current order, as display texts.
    static QStringList column(platform::data::DataSet& ds, const QString& field)
    {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.Text(field);
        return out;
    }

    ScratchDir scratch;
    QString path;
    platform::data::Connection conn;
};
