#pragma once
// Registers the workbook backend: the Jet provider whose Data Source is an Excel workbook
// (.xlsx read-write, .xls read-only), recognised by the file's content.
namespace platform::data {

void RegisterWorkbookBackends();

} // namespace platform::data
