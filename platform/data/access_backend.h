#pragma once
// Access files (.mdb, .accdb) behind the Jet provider, recognised by content, read through
// mdbtools' ODBC driver. Read-only: every statement that would write is refused.
#include "platform/data/backend.h"
#include <memory>

namespace platform::data {

// True when the file's first bytes are those of an Access database ("Standard Jet DB" or
// "Standard ACE DB" at offset 4).
bool IsAccessHeader(const QByteArray& header);
// True for a statement that only reads (SELECT, or nothing but blanks and comments).
bool IsReadOnlyStatement(const QString& sql);
// The refusal of a writing statement on an Access file; DataError naming the file.
[[noreturn]] void RefuseAccessWrite(const QString& file);
// The DSN-less ODBC string for mdbtools: "DRIVER={driver};DBQ=path".
QString AccessOdbcString(const QString& driver, const QString& filePath);

std::shared_ptr<BackendFactory> MakeAccessFactory();

} // namespace platform::data
