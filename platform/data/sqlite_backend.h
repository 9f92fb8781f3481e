#pragma once
// The SQLite backend (sqlite3 C API): Provider=SQLite, and the Jet provider when the Data
// Source file is an SQLite database.
#include "platform/data/backend.h"
#include <memory>

namespace platform::data {

std::shared_ptr<BackendFactory> MakeSQLiteFactory();

} // namespace platform::data
