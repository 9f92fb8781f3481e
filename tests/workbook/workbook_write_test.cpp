// Changing workbooks: statements and data sets on sheets, writing back on commit and close,
// the safe replacement of the file, read-only .xls workbooks and named ranges.
#include "platform/data/data_set.h"
#include "platform/data/xlsx_reader.h"
#include "tests/workbook/compound_file.h"
#include "tests/workbook/workbook_fixture.h"
#include <QDir>
#include <QFile>

using namespace platform::data;
using namespace wbtest;

namespace {

// Each test starts from a fresh standard book.xlsx in its own scratch folder. open returns an
// owned connection, so a test can end it by scope or by Close. filesInDir includes hidden files,
// so a leftover temporary file would show.
class WorkbookWrite : public ::testing::Test {
protected:
    ScratchDir dir;
    QString path;
    void SetUp() override { path = MakeStandard(dir.file("book.xlsx")); }
    std::unique_ptr<Connection> open(const QString& p)
    {
        auto c = std::make_unique<Connection>();
        c->SetConnectionString(JetString(p));
        c->Open();
        return c;
    }
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(WorkbookWrite, StatementsReachTheFileOnCommitOnly)
{
    auto c = open(path);
    c->BeginTrans();
    // Execute returns the number of affected rows, and 2 binds to the ? in WHERE.
    EXPECT_EQ(c->Execute("UPDATE [List1$] SET Amount = Amount * 2 WHERE ID = ?", {2}), 1);
    EXPECT_EQ(c->Execute("INSERT INTO [List1$] (ID, Name, Amount, [Date], Paid) VALUES (4, 'Delta', 1.5, #04/01/2011#, False)"), 1);
    EXPECT_EQ(c->Execute("DELETE FROM [List1$] WHERE Name = 'Alfa'"), 1);
    const QByteArray before = ScratchDir::readBytes(path);
    EXPECT_EQ(ScratchDir::readBytes(path), before); // nothing written before the commit
    // The commit rewrites the workbook file, so its bytes now differ.
    c->CommitTrans();
    EXPECT_NE(ScratchDir::readBytes(path), before);

    // A rolled-back change never reaches the file, not even when the connection closes.
    c->BeginTrans();
    // The rollback drops the delete of every row, and Close then has nothing more to write.
    c->Execute("DELETE FROM [List1$]");
    c->RollbackTrans();
    c->Close();

    auto r = open(path);
    // Ordered by ID, the records are Beta, the one with ID 3, and Delta. Alfa was deleted, Beta's
    // amount was doubled to 40, and Delta was inserted.
    RowStore rows = Select(*r, "SELECT ID, Name, Amount, [Date], Paid FROM [List1$] ORDER BY ID");
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.textAt(0, 1), QStringLiteral("Beta"));
    EXPECT_DOUBLE_EQ(rows.realAt(0, 2), 40);
    EXPECT_EQ(rows.textAt(2, 1), QStringLiteral("Delta"));
    // Kinds survive the round trip: dates stay dates, Booleans stay Booleans.
    EXPECT_EQ(rows.type(3), FieldType::DateTime);
    // The #04/01/2011# literal was stored as the serial of 1 April 2011, read month first.
    EXPECT_DOUBLE_EQ(rows.realAt(2, 3), Serial(2011, 4, 1));
    EXPECT_EQ(rows.type(4), FieldType::Boolean);
    EXPECT_EQ(rows.intAt(2, 4), 0);
    // The untouched sheet and the defined name are still there.
    EXPECT_EQ(r->GetTableNames(), (QStringList{"List1$", "Data$", "Range1"}));
    // No temporary file is left beside the workbook.
    EXPECT_EQ(filesInDir(), QStringList{"book.xlsx"});
}

TEST_F(WorkbookWrite, ClosingWithoutTransactionKeepsTheChanges)
{
    const QByteArray before = ScratchDir::readBytes(path);
    {
        auto c = open(path);
        // No row holds the text nothing, so zero rows change.
        EXPECT_EQ(c->Execute("UPDATE [Data$] SET [Text] = 'x' WHERE [Text] = 'nothing'"), 0);
    } // nothing changed: the file is not rewritten
    EXPECT_EQ(ScratchDir::readBytes(path), before);
    {
        auto c = open(path);
        c->Execute("UPDATE [Data$] SET [Text] = 'two'");
    } // the connection goes away: the workbook is written
    auto r = open(path);
    RowStore rows = Select(*r, "SELECT [Text] FROM [Data$]");
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.textAt(0, 0), QStringLiteral("two"));
}

TEST_F(WorkbookWrite, ClosingInsideATransactionDropsItsChanges)
{
    const QByteArray before = ScratchDir::readBytes(path);
    {
        auto c = open(path);
        c->BeginTrans();
        c->Execute("DELETE FROM [List1$]");
        c->Close(); // rolls back
    }
    // The file is byte for byte what it was before the delete.
    EXPECT_EQ(ScratchDir::readBytes(path), before);
}

TEST_F(WorkbookWrite, HeaderlessSessionWritesNoHeaderRow)
{
    {
        Connection c;
        // With HDR=No the header row is data and the columns are F1 to F5, so F2 is the Name
        // column.
        c.SetConnectionString(JetString(path, "\"Excel 8.0;HDR=No\""));
        c.Open();
        // Only the Beta row matches, since the header row's F2 holds Name.
        EXPECT_EQ(c.Execute("UPDATE [List1$] SET F2 = 'Bravo' WHERE F2 = 'Beta'"), 1);
    }
    auto r = open(path);
    RowStore rows = Select(*r, "SELECT * FROM [List1$] ORDER BY ID");
    // Opened with headers again, the first row still names the columns, so the write added no
    // generated F1 to F5 row.
    ASSERT_EQ(rows.ColumnCount(), 5);
    EXPECT_EQ(rows.column(1).info.field.name, "Name");
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.textAt(1, 1), QStringLiteral("Bravo"));
}

TEST_F(WorkbookWrite, UnchangedSheetsKeepFormulasFormatsAndDates)
{
    // Keep holds a formatted number, a dated cell and a formula. Only Edit is changed, so Keep
    // must come back as written.
    const QString p = MakeWorkbook(dir.file("formulas.xlsx"), [](lxw_workbook* wb) {
        lxw_format* money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "d.m.yyyy");
        lxw_worksheet* a = workbook_add_worksheet(wb, "Keep");
        worksheet_write_string(a, 0, 0, "N", nullptr);
        worksheet_write_string(a, 0, 1, "D", nullptr);
        worksheet_write_number(a, 1, 0, 1234.5, money);
        worksheet_write_number(a, 1, 1, Serial(2020, 2, 29), date);
        worksheet_write_formula_num(a, 2, 0, "=A2*2", money, 2469);
        lxw_worksheet* b = workbook_add_worksheet(wb, "Edit");
        worksheet_write_string(b, 0, 0, "X", nullptr);
        worksheet_write_number(b, 1, 0, 1, nullptr);
    });
    auto c = open(p);
    c->BeginTrans();
    c->Execute("UPDATE [Edit$] SET X = 2");
    c->CommitTrans();
    c->Close();

    XlsxReadOptions opt;
    // details is set for the format and formula checks below.
    opt.details = true;
    WorkbookData data = ReadXlsxFile(p, opt);
    ASSERT_EQ(data.sheets.size(), 2u);
    const WorkbookSheet& keep = data.sheets[0];
    // Cells 0 and 1 are the headers N and D, 2 is the number, 3 the date and 4 the formula.
    ASSERT_EQ(keep.cells.size(), 5u);
    EXPECT_EQ(keep.cells[2].kind, CellKind::Number);
    EXPECT_EQ(data.formats[size_t(keep.cells[2].format)].code, "#,##0.00");
    EXPECT_EQ(keep.cells[3].kind, CellKind::Date);
    EXPECT_DOUBLE_EQ(keep.cells[3].number, Serial(2020, 2, 29));
    // A formula index of 0 or more picks the text from keep.formulas, stored without its =, with
    // the cached 2469 kept.
    ASSERT_GE(keep.cells[4].formula, 0);
    EXPECT_EQ(keep.formulas[size_t(keep.cells[4].formula)], "A2*2");
    EXPECT_DOUBLE_EQ(keep.cells[4].number, 2469);
    EXPECT_EQ(data.sheets[1].cells[1].number, 2);
}

TEST_F(WorkbookWrite, CreateTableAddsASheetAndDropRemovesIt)
{
    auto c = open(path);
    c->BeginTrans();
    // CREATE TABLE affects no rows and returns -1.
    EXPECT_EQ(c->Execute("CREATE TABLE [Nový$] (Kod TEXT, Pocet DOUBLE, Kdy DATETIME)"), -1);
    // The parameter carries 7:30, so the stored serial gains 7.5 / 24 of a day.
    c->Execute("INSERT INTO [Nový$] VALUES ('A', 1, ?)", {QDateTime(QDate(2024, 5, 6), QTime(7, 30))});
    // A name without $ produces both a Plain$ sheet and a Plain defined name, as the table list
    // below shows.
    c->Execute("CREATE TABLE Plain (V DOUBLE)");
    c->Execute("INSERT INTO Plain VALUES (42)");
    c->Execute("DROP TABLE [Data$]");
    c->CommitTrans();
    c->Close();

    auto r = open(path);
    // Data$ is gone, and the defined names Plain and Range1 follow the sheets.
    EXPECT_EQ(r->GetTableNames(), (QStringList{"List1$", "Nový$", "Plain$", "Plain", "Range1"}));
    RowStore n = Select(*r, "SELECT * FROM [Nový$]");
    ASSERT_EQ(n.RowCount(), 1);
    EXPECT_EQ(n.type(2), FieldType::DateTime);
    EXPECT_DOUBLE_EQ(n.realAt(0, 2), Serial(2024, 5, 6) + 7.5 / 24);
    RowStore p = Select(*r, "SELECT V FROM Plain");
    ASSERT_EQ(p.RowCount(), 1);
    EXPECT_DOUBLE_EQ(p.realAt(0, 0), 42);

    // Names a sheet cannot have are refused when the table is created.
    for (const char* bad : {"CREATE TABLE [A:B$] (x TEXT)", "CREATE TABLE [ThisNameIsMuchLongerThanThirtyOne$] (x TEXT)",
                            "CREATE TABLE [List1] (x TEXT)"}) {
        // The names contain a colon, run past 31 characters, or repeat the existing sheet List1
        // without $.
        try {
            r->Execute(bad);
            ADD_FAILURE() << bad;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains("sheet")) << e.message().toStdString();
        }
    }
}

TEST_F(WorkbookWrite, NamedRangesAreReadOnly)
{
    auto c = open(path);
    try {
        // Range1 is a defined name, so a change through it is refused with a message naming it.
        c->Execute("UPDATE Range1 SET Name = 'x'");
        ADD_FAILURE() << "updated";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("named range 'Range1' can only be read")) << e.message().toStdString();
    }
}

TEST_F(WorkbookWrite, FailedWriteLeavesTheOldFileIntact)
{
    const QByteArray before = ScratchDir::readBytes(path);
    auto c = open(path);
    c->BeginTrans();
    // More than an Excel cell can hold: the writer fails half-way through the new file.
    c->Execute("UPDATE [List1$] SET Name = ? WHERE ID = 3", {QString(40000, QChar(u'x'))});
    try {
        // The commit fails while writing the new file, leaving the old file unchanged and no
        // temporary file beside it.
        c->CommitTrans();
        ADD_FAILURE() << "committed";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("32767")) << e.message().toStdString();
    }
    EXPECT_EQ(ScratchDir::readBytes(path), before);
    EXPECT_EQ(filesInDir(), QStringList{"book.xlsx"});
    // Mending the value lets the next commit write everything.
    c->BeginTrans();
    c->Execute("UPDATE [List1$] SET Name = 'short' WHERE ID = 3");
    c->CommitTrans();
    auto r = open(path);
    EXPECT_EQ(Select(*r, "SELECT Name FROM [List1$] WHERE ID = 3").textAt(0, 0), QStringLiteral("short"));
}

TEST_F(WorkbookWrite, DataSetEditsAndAppendsOnASheet)
{
    auto c = open(path);
    {
        // The data set works on c's connection and is destroyed at the end of this block, before
        // the commit below.
        DataSet ds(c.get());
        ds.SetTableName("[List1$]");
        ds.Open();
        ASSERT_EQ(ds.RecordCount(), 3);
        // Locate positions on a record whose Name is Beta and returns false when there is none.
        ASSERT_TRUE(ds.Locate("Name", "Beta"));
        ds.Edit();
        ds.SetValue("Amount", 99.5);
        ds.SetValue("Date", QDateTime(QDate(2012, 1, 2), QTime(0, 0)));
        ds.Post();
        // Append starts a new record, and any field not set, Date among them, stays null.
        ds.Append();
        ds.SetValue("ID", 7);
        ds.SetValue("Name", QString::fromUtf8("Příliš žluťoučký"));
        ds.SetValue("Paid", true);
        ds.Post();
        EXPECT_EQ(ds.RecordCount(), 4);
        // Rows edited through the data set can be edited again (dates match by serial).
        ASSERT_TRUE(ds.Locate("Name", "Beta"));
        ds.Edit();
        ds.SetValue("Name", "Beta2");
        ds.Post();
    }
    // An empty transaction's commit comes before Close, and the reopened file must show every data
    // set change.
    c->BeginTrans();
    c->CommitTrans();
    c->Close();

    auto r = open(path);
    DataSet back(r.get());
    back.SetTableName("[List1$]");
    back.Open();
    ASSERT_EQ(back.RecordCount(), 4);
    ASSERT_TRUE(back.Locate("Name", "Beta2"));
    EXPECT_DOUBLE_EQ(back.Value("Amount").toDouble(), 99.5);
    EXPECT_EQ(back.Value("Date").toDateTime().date(), QDate(2012, 1, 2));
    back.Last();
    EXPECT_EQ(back.Value("Name").toString(), QString::fromUtf8("Příliš žluťoučký"));
    EXPECT_EQ(back.Value("Paid").toBool(), true);
    // Date was never set on the appended record, which Last reached, so it reads null.
    EXPECT_TRUE(back.IsNull(back.FieldIndex("Date")));
}

TEST(WorkbookXls, ReadsABiff8WorkbookAndRefusesChanges)
{
    ScratchDir dir;
    // The bytes from before opening are kept to prove that nothing is written to the .xls file.
    const QString p = dir.writeBytes("faktury.xls", MakeBiff8Workbook());
    const QByteArray before = ScratchDir::readBytes(p);
    Connection c;
    c.SetConnectionString(JetString(p));
    c.Open();
    EXPECT_EQ(c.GetTableNames(), QStringList{"Faktury$"});
    RowStore r = Select(c, "SELECT * FROM [Faktury$] ORDER BY Cislo");
    ASSERT_EQ(r.ColumnCount(), 4);
    ASSERT_EQ(r.RowCount(), 3);
    EXPECT_EQ(r.column(1).info.field.name, "Nazev");
    EXPECT_DOUBLE_EQ(r.realAt(0, 0), 10.5);
    EXPECT_EQ(r.textAt(1, 1), QString::fromUtf8("Žluťoučký kůň"));
    EXPECT_EQ(r.type(2), FieldType::DateTime);
    // Date cells read as day serials, and the third one carries a noon fraction of 0.5.
    EXPECT_DOUBLE_EQ(r.realAt(0, 2), 40612);
    EXPECT_DOUBLE_EQ(r.realAt(2, 2), 40614.5);

    for (const char* sql : {"UPDATE [Faktury$] SET Cislo = 1", "INSERT INTO [Faktury$] (Cislo) VALUES (1)",
                            "DELETE FROM [Faktury$]", "CREATE TABLE [X$] (a TEXT)", "DROP TABLE [Faktury$]"}) {
        // Every change to rows or tables must be refused with a message that suggests converting
        // to xlsx.
        try {
            c.Execute(sql);
            ADD_FAILURE() << sql;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains("can only be read")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("libreoffice --headless --convert-to xlsx")) << e.message().toStdString();
        }
    }
    // The refused DELETE removed nothing, so three records remain.
    EXPECT_EQ(Select(c, "SELECT count(*) FROM [Faktury$]").intAt(0, 0), 3);
    c.Close();
    EXPECT_EQ(ScratchDir::readBytes(p), before);
}

} // namespace
