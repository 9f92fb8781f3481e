#pragma once
// Reads an .xlsx workbook (an Office Open XML zip package) into cells: sheets in workbook
// order, shared and inline strings, numbers, Booleans, errors, dates recognised by their
// number format (built-in date formats and format codes with date or time letters), cached
// values of formula cells, and the workbook-level defined names that name one range.
// Throws DataError with a readable message on a damaged or unsupported package.
#include "platform/data/workbook_model.h"
#include <QByteArray>
#include <QSet>

namespace platform::data {

struct XlsxReadOptions {
    bool details = false;               // keep formula texts (for rewriting unchanged sheets)
    qint64 maxEntryBytes = qint64(1) << 30; // largest part of the package read (uncompressed)
    QSet<QString> onlySheets;           // when not empty, cells of the other sheets are skipped
};

WorkbookData ReadXlsxFile(const QString& path, const XlsxReadOptions& options = {});
WorkbookData ReadXlsxBuffer(const QByteArray& data, const XlsxReadOptions& options = {});

// True when a zip package holds xl/workbook.xml (false also when it cannot be opened).
bool XlsxHasWorkbookPart(const QString& path);

} // namespace platform::data
