/*
 * Turns a sheet's cells, or only those inside a named range, into a SheetTable. Cells are filtered
 * and put in row-major order, then the table's top-left corner and last row and column are fixed.
 * Header names are made unique, and record cells are grouped per row through the rowStart offsets.
 * Each column's kind comes from the set of cell kinds found in it. Its number format comes from
 * its first non-text cell that has a valid format index. CellAsText and DeclaredType supply the
 * text form and the SQLite type used for headers and columns.
 */
#include "platform/data/workbook_table.h"
#include "platform/os/day_serial.h"
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace platform::data {

namespace {

// Row-major order, with the row first and the column breaking ties; the header scan and the
// rowStart grouping below both rely on cells arriving in this order.
bool Before(const WorkbookCell* a, const WorkbookCell* b)
{
    return a->row != b->row ? a->row < b->row : a->col < b->col;
}

} // namespace

QString CellAsText(const WorkbookCell& c, const WorkbookData& data)
{
    switch (c.kind) {
    case CellKind::Number:
        // Shortest form that reads back to the same double, so 0.1 prints as "0.1" rather than a
        // long expansion.
        return QString::number(c.number, 'g', QLocale::FloatingPointShortest);
    case CellKind::Date: {
        const QDateTime dt = platform::os::SerialToDateTime(c.number);
        // A whole serial prints as a date alone; any fractional part, such as .5, adds the time of
        // day.
        return dt.toString(c.number == std::floor(c.number) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case CellKind::Boolean:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Text:
    case CellKind::Error:
        return data.textOf(c);
    }
    // Reached only when kind holds a value outside the enumerators.
    return data.textOf(c);
}

QString DeclaredType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
        return QStringLiteral("DOUBLE");
    case ColumnKind::Date:
        return QStringLiteral("DATETIME DOUBLE");
    case ColumnKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case ColumnKind::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

QString SheetNameOf(const QString& table)
{
    return table.endsWith(u'$') ? table.chopped(1) : table;
}

bool IsValidSheetName(const QString& name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return false;
    return true;
}

SheetTable BuildSheetTable(const WorkbookData& data, const WorkbookSheet& sheet, const WorkbookName* range, bool header)
{
    const std::vector<WorkbookCell>& all = sheet.cells;
    const std::vector<WorkbookFormat>& formats = data.formats;
    SheetTable t;
    std::vector<const WorkbookCell*> cells;
    // The full count is reserved only for the whole sheet; with a range, how many cells fall
    // inside is not known in advance.
    cells.reserve(range ? 0 : all.size());
    for (const WorkbookCell& c : all)
        if (!range || (c.row >= range->row1 && c.row <= range->row2 && c.col >= range->col1 && c.col <= range->col2))
            cells.push_back(&c);
    // The sort is skipped when the cells already arrive in order; stable_sort keeps duplicates of
    // one position in their stored order.
    if (!std::is_sorted(cells.begin(), cells.end(), Before))
        std::stable_sort(cells.begin(), cells.end(), Before);

    // Minimums start at the sheet limits and maximums at -1, so the first cell sets all four.
    int minRow = kMaxSheetRows, maxRow = -1, minCol = kMaxSheetColumns, maxCol = -1;
    for (const WorkbookCell* c : cells) {
        minRow = std::min(minRow, c->row);
        maxRow = std::max(maxRow, c->row);
        minCol = std::min(minCol, c->col);
        maxCol = std::max(maxCol, c->col);
    }
    int lastRow, lastCol;
    if (range) {
        t.originRow = range->row1;
        t.originCol = range->col1;
        // Rows end with the data; a range of whole rows is as wide as its data.
        lastRow = std::min(range->row2, std::max(maxRow, range->row1)); // empty rows at the end are left out
        // A range spanning 2000 or more columns, such as whole rows, is cut to its last column
        // with data; a narrower range keeps its stated width even when blank at the right.
        lastCol = range->col2 - range->col1 >= 2000 ? std::max(maxCol, range->col1) : range->col2;
    } else if (cells.empty()) {
        // An empty sheet without a range gives width 1 at origin 0; with a header, rowCount is 0,
        // and without one it is 1 empty record.
        lastRow = lastCol = 0;
    } else {
        t.originRow = minRow;
        t.originCol = minCol;
        lastRow = maxRow;
        lastCol = maxCol;
    }
    const int width = lastCol - t.originCol + 1;
    t.firstDataRow = header ? t.originRow + 1 : t.originRow;
    // For example, origin row 2 with a header and lastRow 10 gives firstDataRow 3 and rowCount 8.
    t.rowCount = std::max(0, lastRow - t.firstDataRow + 1);

    // Header names.
    std::vector<QString> names(static_cast<size_t>(width));
    size_t k = 0;
    if (header) {
        // Header cells are the leading run of sorted cells in originRow; when the loop ends, k
        // points at the first record cell.
        for (; k < cells.size() && cells[k]->row == t.originRow; ++k) {
            const WorkbookCell& c = *cells[k];
            // Header cells right of a cut range are ignored, as they would index past names.
            if (c.col > lastCol)
                continue;
            // An error cell leaves the name empty, so the column gets a generated F name.
            if (c.kind != CellKind::Error)
                names[size_t(c.col - t.originCol)] = CellAsText(c, data).trimmed();
        }
    } else {
        while (k < cells.size() && cells[k]->row < t.firstDataRow)
            ++k;
    }
    // taken holds every non-empty header name, lower-cased, so that generated names never collide
    // with a real one.
    QSet<QString> taken;
    for (int i = 0; i < width; ++i)
        if (!names[size_t(i)].isEmpty() && !taken.contains(names[size_t(i)].toLower()))
            taken.insert(names[size_t(i)].toLower());
    QSet<QString> seen;
    t.columns.resize(size_t(width));
    for (int i = 0; i < width; ++i) {
        QString n = names[size_t(i)];
        // Duplicates are found case-insensitively. For example, headers "Name", "name", "F2" give
        // "Name", then "F2_1" (because "F2" is taken), then "F2".
        if (n.isEmpty() || seen.contains(n.toLower())) {
            n = QStringLiteral("F%1").arg(i + 1);
            for (int extra = 1; taken.contains(n.toLower()); ++extra)
                n = QStringLiteral("F%1_%2").arg(i + 1).arg(extra);
            taken.insert(n.toLower());
        }
        seen.insert(n.toLower());
        t.columns[size_t(i)].name = n;
    }

    // Records, kinds and formats.
    std::vector<unsigned> kinds(size_t(width), 0);
    // rowCount + 1 offsets, so record r spans rowStart[r] up to rowStart[r + 1].
    t.rowStart.assign(size_t(t.rowCount) + 1, 0);
    t.cells.reserve(cells.size() - k);
    int row = 0;
    for (; k < cells.size(); ++k) {
        const WorkbookCell* c = cells[k];
        const int r = c->row - t.firstDataRow;
        // Cells below the last record or right of the last column are dropped.
        if (r >= t.rowCount || c->col > lastCol)
            continue;
        // Offsets are filled for every record skipped over. For example, cells only in records 0
        // and 2 set rowStart[1] and rowStart[2] both to 1, leaving record 1 empty.
        while (row < r)
            t.rowStart[size_t(++row)] = t.cells.size();
        t.cells.push_back(c);
        SheetColumn& col = t.columns[size_t(c->col - t.originCol)];
        if (c->kind != CellKind::Error)
            kinds[size_t(c->col - t.originCol)] |= 1u << unsigned(c->kind);
        // Only the column's first non-text cell with a format index inside data.formats sets the
        // format.
        if (!col.hasFormat && c->format >= 0 && c->format < int(formats.size()) && c->kind != CellKind::Text) {
            col.hasFormat = true;
            col.format = formats[size_t(c->format)];
        }
    }
    while (row < t.rowCount)
        t.rowStart[size_t(++row)] = t.cells.size();
    for (int i = 0; i < width; ++i) {
        const unsigned m = kinds[size_t(i)];
        ColumnKind kind = ColumnKind::Text;
        // Exactly one kind bit gives that kind; mixed kinds, or an empty column with no bits, stay
        // Text.
        if (m == 1u << unsigned(CellKind::Number))
            kind = ColumnKind::Number;
        else if (m == 1u << unsigned(CellKind::Date))
            kind = ColumnKind::Date;
        else if (m == 1u << unsigned(CellKind::Boolean))
            kind = ColumnKind::Boolean;
        t.columns[size_t(i)].kind = kind;
    }
    return t;
}

} // namespace platform::data
