#pragma once
// An Excel workbook opened as a database. The workbook is loaded into an in-memory SQLite
// database, one table per sheet ("List1$") and one per workbook-level defined name ("Data",
// read-only), and every statement runs there (Jet forms such as TOP n and #dates# are turned
// into SQLite's). Changed sheets are written back to the file when a transaction commits and
// when the session closes with no transaction open, into a new file beside the old one that
// then replaces it. An .xls workbook is only read: any change is refused.
//
// Reading a sheet: the first row holding a value gives the column names (an empty or
// repeated name becomes F<n>, n the column's number in the table); the used columns and rows
// below it are the records, empty rows inside included. A column whose values are all
// numbers is a number column, all dates a date column (dates are day serials, so they
// compare with day numbers), all Booleans a Boolean column; any other column, mixed ones
// included, is a text column (numbers in their shortest form, dates as yyyy-mm-dd hh:mm:ss,
// Booleans TRUE/FALSE). Error cells read as Null; formula cells give their cached values.
// With HDR=No in the extended properties every row is a record and the columns are F1...
// sum() refuses text values (a type mismatch, as with the Jet provider) instead of adding 0.
//
// A defined name's table is read when the workbook opens and cannot be changed. When the file
// is written, unchanged sheets are copied with their values, number formats and plain
// formulas; a changed sheet is written from its table (values and the number format of each
// column's first value; its formulas become values). Fonts, widths, merged cells, charts and
// chart sheets are not kept. A text over 32767 characters cannot be written: the commit fails
// and the old file stays. Two sessions on one workbook do not see each other's changes.
#include "platform/data/backend.h"
#include "platform/data/workbook_model.h"

namespace platform::data {

struct WorkbookSource {
    QString path;        // the workbook file
    QString displayName; // the data source as written, for messages
    bool readOnly = false;
    bool header = true;
    int commandTimeout = 30;
};

// Builds the session over cells already read; throws DataError.
std::unique_ptr<Backend> OpenWorkbookBackend(const WorkbookSource& source, WorkbookData data);

} // namespace platform::data
