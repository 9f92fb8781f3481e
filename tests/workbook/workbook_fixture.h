/*
 * Provides fixtures for workbook tests. JetString builds the connection string for a workbook
 * path. MakeWorkbook and MakeStandard write .xlsx files through libxlsxwriter, while MakePackage
 * zips hand-written XML parts with libzip. Select runs a query straight on a connection's backend
 * into a RowStore. Errors while writing are reported as non-fatal gtest expectations, so the test
 * goes on and fails again later if it reads a broken file.
 */
#pragma once
// Small workbooks built with libxlsxwriter, and the connection string the programs use for them.
#include "platform/data/backend_registry.h"
#include "platform/data/connection.h"
#include "platform/data/data_error.h"
#include "platform/data/row_store.h"
#include "tests/support/scratch_dir.h"
#include <QDate>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace wbtest {

// The extended properties default to the value shown and can be replaced per test.
inline QString JetString(const QString& path, const QString& extended = QStringLiteral("Excel 8.0"))
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties=" + extended
         + ";Persist Security Info=False";
}

// Builds a workbook: the callback fills it; the file is closed afterwards.
inline QString MakeWorkbook(const QString& path, const std::function<void(lxw_workbook*)>& fill, bool constantMemory = false)
{
    lxw_workbook_options opt{};
    // In constant-memory mode libxlsxwriter flushes each row as later rows are written, so fill
    // must write rows in ascending order.
    opt.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &opt);
    fill(wb);
    // workbook_close writes the file and frees wb. Its result is only checked, so path is returned
    // even when the write failed.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

// A package written by hand: one sheet with the given sheetData content, optional shared
// strings and styles parts, and workbookPr attributes.
inline QString MakePackage(const QString& path, const QString& sheetData, const QString& sharedStrings = {},
                           const QString& styles = {}, const QString& workbookPr = {})
{
    int err = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    auto add = [&](const char* name, const QString& text) {
        // zip_source_buffer with freep 0 neither copies nor frees the bytes, and libzip reads them
        // at zip_close. Each buffer is therefore kept in a static list that lives until the
        // program ends.
        QByteArray* keep = new QByteArray(text.toUtf8());
        zip_source_t* s = zip_source_buffer(z, keep->constData(), zip_uint64_t(keep->size()), 0);
        EXPECT_GE(zip_file_add(z, name, s, ZIP_FL_OVERWRITE), 0);
        static std::vector<std::unique_ptr<QByteArray>> held;
        held.emplace_back(keep);
    };
    // The namespaces go on every part's root element. The single sheet is named S and linked as
    // rId1 to worksheets/sheet1.xml.
    const QString ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // workbookPr is inserted verbatim inside the element, so it must be empty or well-formed
    // attribute text.
    add("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook " + ns + "><workbookPr " + workbookPr
                               + "/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    add("xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet " + ns + "><sheetData>" + sheetData
                                        + "</sheetData></worksheet>");
    // The shared strings and styles parts are added only when given, so a package can lack either
    // one.
    if (!sharedStrings.isEmpty())
        add("xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + ns + ">" + sharedStrings + "</sst>");
    if (!styles.isEmpty())
        add("xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet " + ns + ">" + styles + "</styleSheet>");
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

// Counts days from 30 December 1899, so 1 January 1900 gives 2 and 10 March 2011 gives 40612.
inline double Serial(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

// Runs a SELECT on a connection and returns the rows as a store.
inline platform::data::RowStore Select(platform::data::Connection& c, const QString& sql, const platform::data::Params& p = {})
{
    platform::data::RowStore rows;
    // The query goes straight to the backend, which fills rows in place; no data set or cursor is
    // involved.
    c.backend().Query(sql, p, rows);
    return rows;
}

// The standard test workbook: sheet List1 (ID, Name, Amount, Date, Paid) with three rows,
// sheet Data (a text column) and a defined name Range1 over List1!A1:B3.
inline QString MakeStandard(const QString& path)
{
    return MakeWorkbook(path, [](lxw_workbook* wb) {
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_worksheet* s = workbook_add_worksheet(wb, "List1");
        const char* head[] = {"ID", "Name", "Amount", "Date", "Paid"};
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(s, 0, lxw_col_t(c), head[c], nullptr);
        const char* names[] = {"Alfa", "Beta", "Gama"};
        const double amounts[] = {10.5, 20, 30.25};
        for (int r = 0; r < 3; ++r) {
            worksheet_write_number(s, lxw_row_t(r + 1), 0, r + 1, nullptr);
            worksheet_write_string(s, lxw_row_t(r + 1), 1, names[r], nullptr);
            worksheet_write_number(s, lxw_row_t(r + 1), 2, amounts[r], nullptr);
            // Dates are written as serial numbers carrying a day.month.year display format; row 1
            // gets 40612.
            worksheet_write_number(s, lxw_row_t(r + 1), 3, Serial(2011, 3, 10 + r), date);
            // Paid is true for the first and third data rows and false for the middle one.
            worksheet_write_boolean(s, lxw_row_t(r + 1), 4, r != 1, nullptr);
        }
        lxw_worksheet* d = workbook_add_worksheet(wb, "Data");
        worksheet_write_string(d, 0, 0, "Text", nullptr);
        worksheet_write_string(d, 1, 0, "one", nullptr);
        // Range1 covers the header and the first two data rows of the ID and Name columns.
        workbook_define_name(wb, "Range1", "=List1!$A$1:$B$3");
    });
}

} // namespace wbtest
