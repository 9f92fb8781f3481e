#pragma once
// The SQLite backend (sqlite3 C API): Provider=SQLite, and the Jet provider when the Data
// Source file is an SQLite database.
#include "platform/data/backend.h"
#include <memory>

struct sqlite3;

namespace platform::data {

std::shared_ptr<BackendFactory> MakeSQLiteFactory();

// Library-wide SQLite settings; call before opening a handle of one's own.
void ConfigureSQLite();

// Wraps an open SQLite handle, which the backend takes over and closes: for backends that
// keep their data in an in-memory SQLite database (workbooks).
std::unique_ptr<Backend> MakeSQLiteBackend(sqlite3* db, int commandTimeout);

} // namespace platform::data
