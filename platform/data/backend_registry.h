#pragma once
// The provider registry: chooses the backend for a connection string. Backends register a
// factory; the first factory (in registration order) that accepts the target opens it.
//
// Routing (each factory's Accepts decides its part):
//   Provider=SQLite                      -> SQLite database file
//   Microsoft.Jet.OLEDB.4.0              -> by the Data Source file's content (SQLite, workbook, Access)
//   MSDASQL.1 + DRIVER=MySQL...          -> MariaDB/MySQL client
//   SQLOLEDB.1, SQLNCLI10.1              -> ODBC with FreeTDS
#include "platform/data/backend.h"
#include <memory>

namespace platform::data {

// Builds the target of a connection string: parses it, maps Data Source to a Linux path and
// reads the file's first bytes. Throws DataError on a malformed string.
ConnectionTarget MakeTarget(const QString& connectionString);

// Adds a factory (a factory of the same name is replaced).
void RegisterBackend(std::shared_ptr<BackendFactory> factory);
QStringList RegisteredBackends();

// Opens the backend that accepts the target; DataError naming the provider (or the file)
// when none does.
std::unique_ptr<Backend> OpenBackend(const ConnectionTarget& target);

// True when the file providers' header bytes are those of an SQLite database.
bool IsSQLiteHeader(const QByteArray& header);

} // namespace platform::data
