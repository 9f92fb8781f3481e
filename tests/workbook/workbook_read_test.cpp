// Opening workbooks: table names, header rules, column kinds, cell kinds, and the SQL that
// runs against sheets.
#include "platform/data/value_convert.h"
#include "platform/data/workbook_model.h"
#include "platform/data/workbook_sql.h"
#include "platform/data/xlsx_reader.h"
#include "tests/workbook/compound_file.h"
#include "tests/workbook/workbook_fixture.h"
#include <QFile>

using namespace platform::data;
using namespace wbtest;

namespace {

// Each test gets its own scratch folder and connection. open builds the connection string from a
// workbook path and extended properties and opens it, so a test calls it once, after the file
// exists.
class WorkbookRead : public ::testing::Test {
protected:
    ScratchDir dir;
    Connection conn;
    // The default extended properties hold no HDR option, and the tests that use it read the first
    // row as headers.
    void open(const QString& path, const QString& extended = QStringLiteral("Excel 8.0"))
    {
        conn.SetConnectionString(JetString(path, extended));
        conn.Open();
    }
};

TEST_F(WorkbookRead, TablesAreSheetsWithDollarThenDefinedNames)
{
    open(MakeStandard(dir.file("std.xlsx")));
    // Sheets, each with a trailing $, come before defined names, which have none.
    EXPECT_EQ(conn.GetTableNames(), (QStringList{"List1$", "Data$", "Range1"}));
    // A defined name reads its range: header row A1:B1, two records.
    RowStore r = Select(conn, "SELECT * FROM Range1");
    ASSERT_EQ(r.ColumnCount(), 2);
    EXPECT_EQ(r.column(0).info.field.name, "ID");
    EXPECT_EQ(r.RowCount(), 2);
    // Records and columns are zero-based: (1, 1) is the second record's second field.
    EXPECT_EQ(r.textAt(1, 1), QStringLiteral("Beta"));
}

TEST_F(WorkbookRead, ColumnKindsAreInferredFromTheCells)
{
    // The lambda fills a libxlsxwriter workbook. MakeWorkbook writes it to the path and returns
    // that path, which open takes.
    open(MakeWorkbook(dir.file("kinds.xlsx"), [](lxw_workbook* wb) {
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format_index(date, 14); // built-in short date
        lxw_format* custom = workbook_add_format(wb);
        format_set_num_format(custom, "[Red]\"d\"0.00"); // letters only in quotes and brackets
        lxw_worksheet* s = workbook_add_worksheet(wb, "K");
        const char* head[] = {"Num", "Dat", "Bool", "Txt", "Mixed", "Empty", "Quoted"};
        for (int c = 0; c < 7; ++c)
            worksheet_write_string(s, 0, lxw_col_t(c), head[c], nullptr);
        worksheet_write_string(s, 2, 5, "", nullptr); // an empty string still leaves the column empty of values
        // Rows 1 and 2 give two records. Column A gets 1.5 and 3.0, column B noon of 1 and 2
        // January 2020, and column C true then false.
        for (int r = 1; r <= 2; ++r) {
            worksheet_write_number(s, lxw_row_t(r), 0, r * 1.5, nullptr);
            worksheet_write_number(s, lxw_row_t(r), 1, Serial(2020, 1, r) + 0.5, date);
            worksheet_write_boolean(s, lxw_row_t(r), 2, r == 1, nullptr);
            worksheet_write_string(s, lxw_row_t(r), 3, r == 1 ? "a" : "b", nullptr);
            worksheet_write_number(s, lxw_row_t(r), 6, 7, custom);
        }
        // Column E holds the number 12.5 in row 1 and the text x in row 2, so no single numeric
        // kind fits it.
        worksheet_write_number(s, 1, 4, 12.5, nullptr);
        worksheet_write_string(s, 2, 4, "x", nullptr);
    }));
    RowStore r = Select(conn, "SELECT * FROM [K$]");
    ASSERT_EQ(r.ColumnCount(), 7);
    // Format 14 makes column B DateTime. Column G stays Float even though its format code carries
    // a d.
    EXPECT_EQ(r.type(0), FieldType::Float);
    EXPECT_EQ(r.type(1), FieldType::DateTime);
    EXPECT_EQ(r.type(2), FieldType::Boolean);
    EXPECT_EQ(r.type(3), FieldType::Text);
    EXPECT_EQ(r.type(4), FieldType::Text);
    EXPECT_EQ(r.type(6), FieldType::Float);
    // Record 1 of column A is 2 * 1.5 = 3.0.
    EXPECT_DOUBLE_EQ(r.realAt(1, 0), 3.0);
    EXPECT_DOUBLE_EQ(r.realAt(0, 1), Serial(2020, 1, 1) + 0.5);
    // Booleans read as 1 and 0 through intAt.
    EXPECT_EQ(r.intAt(0, 2), 1);
    EXPECT_EQ(r.intAt(1, 2), 0);
    EXPECT_EQ(r.textAt(0, 4), QStringLiteral("12.5")); // a mixed column reads as text
    EXPECT_EQ(r.textAt(1, 4), QStringLiteral("x"));
}

TEST_F(WorkbookRead, HeaderRules)
{
    // Data starting at C3; an empty header, a repeated one (case-insensitive), a numeric one,
    // and a header "F2" that a generated name must not repeat.
    open(MakeWorkbook(dir.file("head.xlsx"), [](lxw_workbook* wb) {
        // The headers sit on row index 2 from column index 2 (C3), and the values under them on
        // row index 3.
        lxw_worksheet* s = workbook_add_worksheet(wb, "H");
        worksheet_write_string(s, 2, 2, "Name", nullptr);
        // D3 empty
        worksheet_write_string(s, 2, 4, "name", nullptr);
        worksheet_write_number(s, 2, 5, 2011, nullptr);
        worksheet_write_string(s, 2, 6, "F2", nullptr);
        for (int c = 2; c <= 6; ++c)
            worksheet_write_number(s, 3, lxw_col_t(c), c, nullptr);
        worksheet_write_number(s, 5, 3, 99, nullptr); // row 5 empty in between: a record of nulls
        lxw_worksheet* e = workbook_add_worksheet(wb, "Empty");
        (void)e;
    }));
    RowStore r = Select(conn, "SELECT * FROM [H$]");
    QStringList names;
    for (int i = 0; i < r.ColumnCount(); ++i)
        names << r.column(i).info.field.name;
    // A generated name is F plus the one-based table column. The empty D3 would be F2, which G3
    // already holds, so it becomes F2_1. The repeated name in E3 becomes F3, and the number 2011
    // serves as text.
    EXPECT_EQ(names, (QStringList{"Name", "F2_1", "F3", "2011", "F2"}));
    // There are three records: the values row, the empty row, and the row holding 99 in column D,
    // which is table column 1.
    ASSERT_EQ(r.RowCount(), 3);
    EXPECT_TRUE(r.isNull(1, 0));
    EXPECT_DOUBLE_EQ(r.realAt(2, 1), 99);
    // An empty sheet is a table with one column F1 and no records.
    RowStore e = Select(conn, "SELECT * FROM [Empty$]");
    EXPECT_EQ(e.ColumnCount(), 1);
    EXPECT_EQ(e.column(0).info.field.name, "F1");
    EXPECT_EQ(e.RowCount(), 0);
}

TEST_F(WorkbookRead, WithoutHeaderEveryRowIsARecord)
{
    // The extended properties are quoted because they contain a semicolon.
    open(MakeStandard(dir.file("nohdr.xlsx")), "\"Excel 8.0;HDR=No\"");
    RowStore r = Select(conn, "SELECT F1, F2 FROM [List1$]");
    // The header row is record 0 here, so four records come back and F2 of the first one is Name.
    EXPECT_EQ(r.RowCount(), 4);
    EXPECT_EQ(r.textAt(0, 1), QStringLiteral("Name"));
}

TEST_F(WorkbookRead, SelectWithBracketsWhereSumTopAndDates)
{
    open(MakeStandard(dir.file("sql.xlsx")));
    // Paid = True compares against the Boolean column, so only paid records are summed.
    RowStore s = Select(conn, "SELECT sum(Amount) as CS FROM [List1$] WHERE Paid = True");
    ASSERT_EQ(s.RowCount(), 1);
    EXPECT_DOUBLE_EQ(s.realAt(0, 0), 40.75);

    // A text column cannot be added, as with the Jet provider.
    EXPECT_THROW(Select(conn, "SELECT sum(Name) as CS FROM [List1$]"), DataError);
    // An aggregate over no matching rows gives one record holding null, not an empty result.
    RowStore none = Select(conn, "SELECT sum(Amount) as CS FROM [List1$] WHERE ID > 99");
    EXPECT_TRUE(none.isNull(0, 0));

    // TOP 1 with ORDER BY DESC keeps the record with the largest Amount above 15.
    RowStore o = Select(conn, "SELECT TOP 1 [Name] FROM [List1$] WHERE Amount > 15 ORDER BY Amount DESC");
    ASSERT_EQ(o.RowCount(), 1);
    EXPECT_EQ(o.textAt(0, 0), QStringLiteral("Gama"));

    // Dates compare with day numbers (as a date restriction appends them) and #literals#.
    const double first = Serial(2011, 3, 11);
    // QString::arg formats the bounds as day serials, covering 11 to 16 March 2011 inclusive.
    RowStore d = Select(conn, QString("SELECT Name FROM [List1$] WHERE (Date between %1 AND %2)").arg(first).arg(first + 5));
    EXPECT_EQ(d.RowCount(), 2);
    // #03/12/2011# is read month first, as 12 March 2011.
    RowStore l = Select(conn, "SELECT Name FROM [List1$] WHERE Date = #03/12/2011#");
    ASSERT_EQ(l.RowCount(), 1);
    EXPECT_EQ(l.textAt(0, 0), QStringLiteral("Gama"));
    // Parameters carrying dates meet the same serials.
    RowStore p = Select(conn, "SELECT Name FROM [List1$] WHERE Date = ?", {QDateTime(QDate(2011, 3, 10), QTime(0, 0))});
    ASSERT_EQ(p.RowCount(), 1);
    EXPECT_EQ(p.textAt(0, 0), QStringLiteral("Alfa"));
    EXPECT_EQ(p.RowCount(), 1);
}

// Each case pairs Jet SQL with the text JetSqlToSQLite must return. TOP n moves to a LIMIT before
// any trailing semicolon, DISTINCTROW becomes DISTINCT, and #date# literals become serials.
// #1/2/2011# gives the same day as #2011-01-02 12:00:00# minus its 0.5, so the short form is month
// first. Text in quotes or brackets and a TOP inside a subquery stay as written.
TEST(WorkbookSql, JetFormsBecomeSQLiteForms)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {"SELECT TOP 1 * FROM [List1$] ORDER BY a", "SELECT * FROM [List1$] ORDER BY a LIMIT 1"},
        {"select distinct top 5 a from t;", "select distinct a from t LIMIT 5;"},
        {"SELECT * FROM t WHERE d > #1/2/2011#", "SELECT * FROM t WHERE d > 40545"},
        {"SELECT '#1/2/2011#', [TOP 1] FROM t", "SELECT '#1/2/2011#', [TOP 1] FROM t"},
        {"SELECT DISTINCTROW a FROM t", "SELECT DISTINCT a FROM t"},
        {"SELECT * FROM t WHERE x IN (SELECT TOP 1 y FROM u)", "SELECT * FROM t WHERE x IN (SELECT TOP 1 y FROM u)"},
        {"UPDATE t SET d = #2011-01-02 12:00:00#", "UPDATE t SET d = 40545.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JetSqlToSQLite(c.in), c.out) << c.in.toStdString();
}

TEST(WorkbookCells, DateFormatsAndReferences)
{
    // The true cases carry date or time letters, plain or escaped with a backslash, even after a
    // bracketed prefix. The false ones have letters only in quotes or brackets, an exponent E, or
    // the word General.
    EXPECT_TRUE(IsDateFormatCode("dd.mm.yyyy"));
    EXPECT_TRUE(IsDateFormatCode("[$-405]d\\.m\\.yyyy h:mm"));
    EXPECT_TRUE(IsDateFormatCode("hh:mm:ss"));
    EXPECT_FALSE(IsDateFormatCode("#,##0.00\\ \"Kč\""));
    EXPECT_FALSE(IsDateFormatCode("[Red]0.00;[Blue]-0.00"));
    EXPECT_FALSE(IsDateFormatCode("0.00E+00"));
    EXPECT_FALSE(IsDateFormatCode("General"));
    // 14, 22, 45 and 47 are expected to be dates, and their outer neighbours 13, 23, 44 and 48 are
    // not.
    for (int id : {14, 22, 45, 47})
        EXPECT_TRUE(IsBuiltinDateFormat(id)) << id;
    for (int id : {0, 2, 13, 23, 44, 48})
        EXPECT_FALSE(IsBuiltinDateFormat(id)) << id;
    int r = 0, c = 0;
    // References are zero-based and may carry $. AB is 1 * 26 + 2 = 28, so column 27, and row 12
    // gives 11.
    ASSERT_TRUE(ParseCellReference(u"$AB$12", r, c));
    EXPECT_EQ(r, 11);
    EXPECT_EQ(c, 27);
    EXPECT_EQ(ColumnLetters(27), "AB");
    // XFE is one column past XFD, the last of 16384. Rows 0 and 1048577 fall outside 1 to 1048576,
    // and a bare number has no column.
    EXPECT_FALSE(ParseCellReference(u"XFE1", r, c));
    EXPECT_FALSE(ParseCellReference(u"A0", r, c));
    EXPECT_FALSE(ParseCellReference(u"A1048577", r, c));
    EXPECT_FALSE(ParseCellReference(u"12", r, c));
}

TEST_F(WorkbookRead, FormulasErrorsLongTextsAndInlineStrings)
{
    // This is 40000 copies of one letter, of which only the first 32767 are written further down.
    const QString longText(40000, QChar(u'ž'));
    open(MakeWorkbook(dir.file("cells.xlsx"), [&](lxw_workbook* wb) {
        lxw_worksheet* s = workbook_add_worksheet(wb, "C");
        worksheet_write_string(s, 0, 0, "Val", nullptr);
        worksheet_write_string(s, 0, 1, "Txt", nullptr);
        // Formula cells carry cached results: 3 as a number, and ab and the error text #DIV/0! as
        // strings.
        worksheet_write_formula_num(s, 1, 0, "=1+2", nullptr, 3);
        worksheet_write_formula_str(s, 1, 1, "=\"a\"&\"b\"", nullptr, "ab");
        worksheet_write_formula_str(s, 2, 0, "=1/0", nullptr, "#DIV/0!");
        // _x000D_ is the OOXML escape for a carriage return and is expected back as \r.
        worksheet_write_string(s, 2, 1, "x_x000D_y", nullptr);
    }, true)); // constant memory: inline strings
    RowStore r = Select(conn, "SELECT * FROM [C$]");
    ASSERT_EQ(r.RowCount(), 2);
    EXPECT_EQ(r.textAt(0, 1), QStringLiteral("ab"));
    EXPECT_EQ(r.textAt(1, 1), QStringLiteral("x\ry"));
    // The error's cached value is a text here (formula string result): a mixed column reads as text.
    EXPECT_EQ(r.textAt(0, 0), QStringLiteral("3"));

    // A long text is kept whole.
    const QString path = dir.file("long.xlsx");
    MakeWorkbook(path, [&](lxw_workbook* wb) {
        lxw_worksheet* s = workbook_add_worksheet(wb, "L");
        worksheet_write_string(s, 0, 0, "T", nullptr);
        // libxlsxwriter refuses more than 32767 characters; write the limit.
        worksheet_write_string(s, 1, 0, longText.left(32767).toUtf8().constData(), nullptr);
    });
    // ReadXlsxFile reads the file without a connection, listing each sheet's cells in order. Cell
    // 1 is the long text under header T.
    WorkbookData data = ReadXlsxFile(path);
    ASSERT_EQ(data.sheets.size(), 1u);
    ASSERT_EQ(data.sheets[0].cells.size(), 2u);
    // size counts UTF-16 units, and ž is one unit, so all 32767 characters survive.
    EXPECT_EQ(data.textOf(data.sheets[0].cells[1]).size(), 32767);
}

TEST_F(WorkbookRead, HandMadePackageCellKinds)
{
    // Error cells read as Null; rows and cells without references follow on; phonetic runs
    // are left out of rich texts; a 1904 workbook's dates are moved to the 1900 system;
    // "d" cells hold ISO dates; a custom date format and a non-date format are told apart.
    const QString path = MakePackage(dir.file("hand.xlsx"),
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>B</t></is></c>"
        "<c t=\"inlineStr\"><is><t>C</t></is></c><c t=\"inlineStr\"><is><t>D</t></is></c></row>"
        "<row><c r=\"A2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c s=\"1\"><v>1</v></c>"
        "<c t=\"s\"><v>1</v></c><c t=\"d\"><v>2011-03-10T12:00:00</v></c></row>"
        "<row><c r=\"A3\"><v>5</v></c><c r=\"B3\" s=\"2\"><v>2.5</v></c><c r=\"C3\" s=\"1\"/></row>",
        "<si><t>A</t></si><si><r><t>ka</t></r><rPh><t>KA</t></rPh><r><t>na</t></r></si>",
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"d\\.m\\.yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"[Red]0.00\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>",
        "date1904=\"1\"");
    // The s attributes index cellXfs, so s=1 is the d\.m\.yyyy format 164 and s=2 the [Red]0.00
    // format 165. date1904 makes serial 1 mean 2 January 1904.
    open(path);
    RowStore r = Select(conn, "SELECT * FROM [S$]");
    ASSERT_EQ(r.ColumnCount(), 4);
    ASSERT_EQ(r.RowCount(), 2);
    // A2's error is null, so column A holds only the number 5 and stays Float.
    EXPECT_TRUE(r.isNull(0, 0));
    EXPECT_DOUBLE_EQ(r.realAt(1, 0), 5);
    EXPECT_EQ(r.type(0), FieldType::Float);
    // B2 is a date (custom format) in a column with a plain number: mixed, read as text.
    EXPECT_EQ(r.type(1), FieldType::Text);
    // B2 comes out as ISO date text because its column also holds 2.5 in B3.
    EXPECT_EQ(r.textAt(0, 1), QStringLiteral("1904-01-02"));
    EXPECT_EQ(r.textAt(1, 1), QStringLiteral("2.5"));
    // The rPh phonetic run KA is dropped, and the two r runs join into kana.
    EXPECT_EQ(r.textAt(0, 2), QStringLiteral("kana"));
    EXPECT_EQ(r.type(3), FieldType::DateTime);
    // The t="d" cell holds ISO text that becomes a serial, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(r.realAt(0, 3), Serial(2011, 3, 10) + 0.5);

    // The same cells through the reader: the error keeps its code.
    WorkbookData data = ReadXlsxFile(path);
    ASSERT_EQ(data.sheets.size(), 1u);
    // Cells 0 to 3 are the header row, so cell 4 is A2 and cell 5 is B2.
    EXPECT_EQ(data.sheets[0].cells[4].kind, CellKind::Error);
    EXPECT_EQ(data.textOf(data.sheets[0].cells[4]), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(data.sheets[0].cells[5].kind, CellKind::Date);
    // B2's 1904 serial 1 plus the 1462 days between the two systems gives 1463 in the 1900 system.
    EXPECT_DOUBLE_EQ(data.sheets[0].cells[5].number, 1 + 1462);
}

TEST_F(WorkbookRead, DamagedCellsAreReported)
{
    // Each case is one broken sheet and a phrase the DataError message must contain. A1 refers to
    // shared string 7 when none with that index exists, 1A puts digits before letters, rows count
    // from 1, abc is no number, and the last row lacks its closing </c>.
    const struct {
        const char* sheetData;
        const char* expect;
    } cases[] = {
        {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", "missing shared string"},
        {"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", "bad cell reference"},
        {"<row r=\"0\"><c><v>1</v></c></row>", "bad row number"},
        {"<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>", "holds no number"},
        {"<row r=\"1\"><c r=\"A1\"><v>1</v></row>", "damaged"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own file.
        const QString p = MakePackage(dir.file(QString("bad%1.xlsx").arg(i++)), c.sheetData);
        try {
            ReadXlsxFile(p);
            // Reaching this line means the damaged sheet was accepted.
            ADD_FAILURE() << c.sheetData;
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(c.expect)) << e.message().toStdString();
        }
    }
}

TEST_F(WorkbookRead, BadInputGivesClearErrors)
{
    // A valid workbook whose bytes are cut in half serves as the truncated case.
    const QByteArray good = ScratchDir::readBytes(MakeStandard(dir.file("good.xlsx")));
    // The zip signature followed by 300 x bytes begins like a package but holds no archive. The
    // notbook bytes start empty and are filled in below.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expect;
    } cases[] = {
        {"truncated.xlsx", good.left(good.size() / 2), "damaged"},
        {"garbage.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(300, 'x'), "damaged"},
        {"notbook.xlsx", QByteArray(), "no xl/workbook.xml"},
    };
    {
        // A valid zip without the workbook part.
        const QString p = dir.file("plain.zip");
        lxw_workbook* wb = workbook_new(p.toUtf8().constData());
        workbook_add_worksheet(wb, "x");
        workbook_close(wb);
        QByteArray b = ScratchDir::readBytes(p);
        // The renamed part keeps its length, so the zip offsets stay valid and the archive opens
        // without xl/workbook.xml. replace changes every occurrence of the name.
        b.replace("xl/workbook.xml", "xl/workbook.xmX");
        cases[2].bytes = b;
    }
    for (const Case& c : cases) {
        // Each case gets its own file and a fresh connection, and the message must name both the
        // fault and the file path.
        const QString p = dir.writeBytes(c.name, c.bytes);
        Connection k;
        k.SetConnectionString(JetString(p));
        try {
            k.Open();
            ADD_FAILURE() << c.name << " opened";
        } catch (const DataError& e) {
            EXPECT_TRUE(e.message().contains(c.expect)) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
        }
    }
}

TEST_F(WorkbookRead, SheetWiderThanATableIsRefusedClearly)
{
    const QString p = MakeWorkbook(dir.file("wide.xlsx"), [](lxw_workbook* wb) {
        lxw_worksheet* s = workbook_add_worksheet(wb, "W");
        worksheet_write_string(s, 0, 0, "A", nullptr);
        // Column index 16383 is XFD, so the sheet spans 16384 columns, above the 2000 in the
        // expected message.
        worksheet_write_string(s, 0, 16383, "XFD", nullptr);
    });
    try {
        open(p);
        ADD_FAILURE() << "opened";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("16384 columns; at most 2000")) << e.message().toStdString();
    }
}

TEST_F(WorkbookRead, PasswordProtectedWorkbookIsRefusedClearly)
{
    // An encrypted package is a compound file holding EncryptionInfo and EncryptedPackage.
    const QString p = dir.writeBytes("secret.xlsx", QByteArray());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // With these two streams the compound file has the shape of an encrypted package, and Open
    // must refuse it with a message mentioning a password.
    f.write(MakeCompoundFile(QStringList{"EncryptionInfo", "EncryptedPackage"}));
    f.close();
    Connection k;
    k.SetConnectionString(JetString(p));
    try {
        k.Open();
        ADD_FAILURE() << "opened";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("password")) << e.message().toStdString();
    }
    // A compound file that is no workbook (a document) is not taken for one.
    const QString doc = dir.file("doc.xls");
    QFile g(doc);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // A compound file whose only stream is WordDocument gets the unrecognized-format message, not
    // the password one.
    g.write(MakeCompoundFile(QStringList{"WordDocument"}));
    g.close();
    Connection d;
    d.SetConnectionString(JetString(doc));
    try {
        d.Open();
        ADD_FAILURE() << "opened";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("Unrecognized database format")) << e.message().toStdString();
    }
}

} // namespace
