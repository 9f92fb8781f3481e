#pragma once
// Writes an .xlsx workbook with libxlsxwriter, sheet after sheet and row after row (constant
// memory): numbers, texts, Booleans, dates with a date format, cells copied from a read
// workbook with their number format and formula, and defined names.
#include "platform/data/workbook_model.h"
#include <QHash>
#include <QString>

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_worksheet lxw_worksheet;
typedef struct lxw_format lxw_format;

namespace platform::data {

class XlsxWriter {
public:
    // Creates the file when Close succeeds; nothing is written before.
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Starts a sheet; throws DataError for a name Excel does not allow.
    void AddSheet(const QString& name, bool hidden = false);
    // Cells of the current sheet, rows in ascending order. A null format writes the general
    // format (numbers) or the default date format (dates).
    void WriteNumber(int row, int col, double value, const WorkbookFormat* format = nullptr);
    void WriteDate(int row, int col, double serial, const WorkbookFormat* format = nullptr);
    void WriteText(int row, int col, const QString& text);
    void WriteBoolean(int row, int col, bool value);
    // A cell as a reader delivered it, with its number format and formula.
    void WriteCell(const WorkbookCell& cell, const WorkbookData& data, const WorkbookSheet& sheet);
    // A workbook-level name ("Data", "'List 1'!$A$1:$C$9", without "=").
    void DefineName(const QString& name, const QString& refersTo);
    // Writes the file; throws DataError when it cannot be written.
    void Close();

private:
    lxw_format* formatFor(const WorkbookFormat* f, bool date, double value);
    void check(int error, int row, int col);

    QString path_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    QString sheetName_;
    QHash<QString, lxw_format*> formats_;
};

// Quotes a sheet name for a reference: 'List 1' (apostrophes doubled).
QString QuoteSheetName(const QString& name);

} // namespace platform::data
