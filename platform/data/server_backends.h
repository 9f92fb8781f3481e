#pragma once
// The backends for databases on servers and Access files: MariaDB/MySQL, SQL Server (ODBC
// with FreeTDS) and Access (mdbtools ODBC, read-only).
namespace platform::data {

// Registers the three factories with the provider registry.
void RegisterServerBackends();

} // namespace platform::data
