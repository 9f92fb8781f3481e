#pragma once
// Reads an .xlsx workbook (an Office Open XML zip package, unpacked with libzip) into cells:
// sheets in workbook order, shared and inline strings, numbers, Booleans, errors, dates
// recognised by their number format (built-in date formats and format codes with date or
// time letters), cached values of formula cells, and the workbook-level defined names that
// name one range. The small parts are read with QXmlStreamReader, the worksheets and shared
// strings with the fast scanner of xlsx_scan.h. Throws DataError with a readable message on
// a damaged or unsupported package.
#include "platform/data/workbook_model.h"
#include <QByteArray>
#include <QHash>
#include <QSet>

namespace platform::data {

struct XlsxReadOptions {
    bool details = false;               // keep formula texts (for rewriting unchanged sheets)
    qint64 maxEntryBytes = qint64(1) << 30; // largest part of the package read (uncompressed)
    QSet<QString> onlySheets;           // when not empty, cells of the other sheets are skipped
};

WorkbookData ReadXlsxFile(const QString& path, const XlsxReadOptions& options = {});
WorkbookData ReadXlsxBuffer(const QByteArray& data, const XlsxReadOptions& options = {});
// The same over parts already unpacked (by name, such as "xl/workbook.xml"): for tests and fuzzing.
WorkbookData ReadXlsxParts(const QHash<QString, QByteArray>& parts, const XlsxReadOptions& options = {});

// True when a zip package holds xl/workbook.xml (false also when it cannot be opened).
bool XlsxHasWorkbookPart(const QString& path);

} // namespace platform::data
