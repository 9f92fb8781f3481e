// A real (if small) Access 97 file read through mdbtools: table names, rows and field types
// come through the Access backend, and writes are refused before they reach the driver.
#include "platform/data/connection.h"
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include "tests/servers/jet3_file.h"
#include "tests/support/scratch_dir.h"
#include <gtest/gtest.h>

using namespace platform::data;

namespace {

// Counts the rows of a result.
struct CountingSink final : RowSink {
    int rows = 0;
    void SetColumns(const QList<ColumnInfo>&) override {}
    void BeginRow() override { ++rows; }
    void AddNull() override {}
    void AddInt(qint64) override {}
    void AddFloat(double) override {}
    void AddDateTime(double) override {}
    void AddText(QStringView) override {}
    void AddUtf8(const char*, qsizetype) override {}
    void AddBlob(const char*, qsizetype) override {}
    void AddVariant(const QVariant&) override {}
    void EndRow() override {}
};

QString AccessString(const QString& path)
{
    // The mixer's kind 2 string.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Share Deny None;"
                          "Extended Properties=\"\";Persist Security Info=False")
        .arg(path);
}

} // namespace

TEST(AccessFile, ReadsTablesAndRows)
{
    ScratchDir dir;
    const QString path = dir.writeBytes(
        QStringLiteral("sklad.mdb"),
        MakeJet3Database("Sklad", {{1, "Hrebik", 2.5, QDate(2011, 3, 15)},
                                   {2, "Kladivo", 199.0, QDate(1999, 12, 31)},
                                   {3, QByteArray(), 0.25, QDate()}}));
    Connection c;
    c.SetConnectionString(AccessString(path));
    ASSERT_NO_THROW(c.Open());
    EXPECT_EQ(c.GetTableNames(), QStringList{QStringLiteral("Sklad")});

    DataSet ds(&c);
    ds.SetSql({QStringLiteral("SELECT * FROM Sklad")});
    ASSERT_NO_THROW(ds.Open());
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldNames(), QStringList({QStringLiteral("ID"), QStringLiteral("NAZEV"), QStringLiteral("CENA"),
                                            QStringLiteral("DATUM")}));
    ds.First();
    EXPECT_EQ(ds.Value(QStringLiteral("ID")).toLongLong(), 1);
    EXPECT_EQ(ds.Value(QStringLiteral("NAZEV")).toString(), QStringLiteral("Hrebik"));
    EXPECT_DOUBLE_EQ(ds.Value(QStringLiteral("CENA")).toDouble(), 2.5);
    EXPECT_EQ(ds.Value(QStringLiteral("DATUM")).toDateTime().date(), QDate(2011, 3, 15));
    ds.Last();
    EXPECT_TRUE(ds.IsNull(ds.FieldIndex(QStringLiteral("NAZEV"))));
    EXPECT_TRUE(ds.IsNull(ds.FieldIndex(QStringLiteral("DATUM"))));

    // The driver binds no parameters: they go in as literals, and a quote cannot end one.
    struct Probe {
        const char* value;
        int rows;
    };
    for (const Probe& p : {Probe{"Hrebik", 1}, Probe{"x' OR 'a'='a", 0}, Probe{"Kladivo", 1}}) {
        SCOPED_TRACE(p.value);
        CountingSink sink;
        c.backend().Query(QStringLiteral("SELECT * FROM Sklad WHERE NAZEV = ?"), {QString::fromUtf8(p.value)}, sink);
        EXPECT_EQ(sink.rows, p.rows);
    }

    // An edit through the data set fails (the file is read-only, and mdbtools' SQL cannot even
    // check the row); the rows stay as they were.
    ds.Close();
    ds.SetTableName(QStringLiteral("Sklad"));
    ds.Open();
    ds.First();
    ds.Edit();
    ds.SetValue(QStringLiteral("CENA"), 3.0);
    EXPECT_THROW(ds.Post(), DataError);
    try {
        c.Execute(QStringLiteral("UPDATE Sklad SET CENA = 3 WHERE ID = 1"));
        ADD_FAILURE() << "the update was not refused";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("read-only"))) << e.message().toStdString();
    }
    ds.Cancel();
    EXPECT_DOUBLE_EQ(ds.Value(QStringLiteral("CENA")).toDouble(), 2.5);
}
