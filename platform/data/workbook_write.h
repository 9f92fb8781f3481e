#pragma once
// Writing a workbook back: every sheet in order, unchanged sheets copied cell by cell from
// the file as it is (values, number formats, formulas), changed ones from their tables. The
// new file is written beside the old one, flushed to disk and renamed over it, so a failed
// or interrupted write leaves the old workbook as it was.
#include "platform/data/workbook_model.h"
#include <QHash>

struct sqlite3;

namespace platform::data {

struct SheetPlan {
    QString table;             // the table in the in-memory database
    QString sheet;             // the sheet it becomes
    bool hidden = false;
    bool header = true;        // a row of column names above the records
    bool copyOriginal = false; // copy the sheet from the existing file
    bool defineName = false;   // add a workbook name (the table's name) for the written range
    int originRow = 0, originCol = 0;
    QHash<QString, WorkbookFormat> formats; // number format per column (lower-case name)
};

// Throws DataError; the file is untouched then.
void WriteWorkbookFile(const QString& path, sqlite3* db, const std::vector<SheetPlan>& plan,
                       const std::vector<WorkbookName>& names);

} // namespace platform::data
