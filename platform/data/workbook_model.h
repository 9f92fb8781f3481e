#pragma once
// The cells of a workbook as the readers deliver them (.xlsx and .xls alike): sheets in
// workbook order, each a list of non-empty cells in row order, plus the workbook-level
// defined names. Rows and columns count from 0.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::data {

enum class CellKind : unsigned char { Number, Text, Boolean, Date, Error };

struct WorkbookCell {
    int row = 0;
    int col = 0;
    int format = -1;   // index into WorkbookData::formats, -1 for the general format
    int formula = -1;  // index into the sheet's formulas (only when the reader was asked for details)
    int text = -1;     // Text, Error (the code such as "#DIV/0!"): index into WorkbookData::strings
    CellKind kind = CellKind::Number;
    double number = 0; // Number, Boolean (0/1), Date (day serial, 1900 system)
};

struct WorkbookSheet {
    QString name;
    bool hidden = false;
    std::vector<WorkbookCell> cells;
    std::vector<QString> formulas; // formula texts without "="
};

// A workbook-level defined name that refers to one range of one sheet.
struct WorkbookName {
    QString name;
    QString sheet;          // sheet name, unquoted
    int row1 = 0, col1 = 0; // top-left
    int row2 = 0, col2 = 0; // bottom-right (inclusive)
    QString refersTo;       // the formula as written, without "="
};

// A cell's number format: a built-in index or a format code of the workbook.
struct WorkbookFormat {
    int builtinId = 0; // used when code is empty
    QString code;
};

struct WorkbookData {
    std::vector<WorkbookSheet> sheets;
    std::vector<WorkbookName> names;
    std::vector<WorkbookFormat> formats;
    std::vector<QString> strings; // texts of the cells (shared strings first)

    const QString& textOf(const WorkbookCell& c) const
    {
        static const QString none;
        return c.text >= 0 && size_t(c.text) < strings.size() ? strings[size_t(c.text)] : none;
    }
    int addString(const QString& s)
    {
        strings.push_back(s);
        return int(strings.size() - 1);
    }
};

// True when a number format code shows a date or a time: day, month, year, hour or second
// letters outside quoted texts, [colour] brackets and escaped characters.
bool IsDateFormatCode(const QString& code);
// True for the built-in date and time formats (14-22, 45-47).
bool IsBuiltinDateFormat(int id);

// "A1" style reference of a 0-based cell, and the column letters alone.
QString ColumnLetters(int col);
// Reads "B12" (or "$B$12") into 0-based row and column; false when it is not a cell reference.
bool ParseCellReference(QStringView ref, int& row, int& col);

constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

} // namespace platform::data
