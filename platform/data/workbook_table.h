#pragma once
// How the cells of a sheet (or of a named range) become a table: the header row, the column
// names, the column kinds and number formats, and the records. See workbook_backend.h for
// the rules.
#include "platform/data/workbook_model.h"
#include <span>

namespace platform::data {

enum class ColumnKind { Number, Date, Boolean, Text };

struct SheetColumn {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    bool hasFormat = false;
    WorkbookFormat format; // number format of the column's first value
};

struct SheetTable {
    int originRow = 0, originCol = 0; // top-left cell (the header when there is one)
    int firstDataRow = 0;
    int rowCount = 0;
    std::vector<SheetColumn> columns;
    std::vector<const WorkbookCell*> cells; // cells of the records, in row order
    std::vector<size_t> rowStart;           // rowCount + 1 offsets into cells
    std::span<const WorkbookCell* const> rowCells(int r) const
    {
        return {cells.data() + rowStart[size_t(r)], rowStart[size_t(r) + 1] - rowStart[size_t(r)]};
    }
};

// range: a defined name's range, or null for the whole sheet.
SheetTable BuildSheetTable(const WorkbookData& data, const WorkbookSheet& sheet, const WorkbookName* range, bool header);

// The declared SQLite type of a column kind: REAL affinity for numbers and dates, so a date
// column keeps day serials.
QString DeclaredType(ColumnKind kind);
// A cell's value as text (mixed columns, header names).
QString CellAsText(const WorkbookCell& cell, const WorkbookData& data);

// The sheet a table name stands for ("List1$" -> "List1").
QString SheetNameOf(const QString& table);
// 1 to 31 characters, none of []:*?/\ and no apostrophe at either end.
bool IsValidSheetName(const QString& name);

} // namespace platform::data
