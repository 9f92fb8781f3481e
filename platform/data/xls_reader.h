#pragma once
// Reads an .xls workbook (BIFF8 in an OLE2 compound file) into cells with FreeXL. The format
// is only read; a workbook protected by a password is refused with a clear error. FreeXL
// hands dates over as their formatted day, so a cell shown with a date-only format reads
// without its time of day.
#include "platform/data/workbook_model.h"

namespace platform::data {

// Throws DataError with a readable message when the file cannot be read.
WorkbookData ReadXlsFile(const QString& path);

} // namespace platform::data
