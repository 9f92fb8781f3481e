#pragma once
// Literal forms of a connection's SQL dialect for StvValueToSqlText.
#include "tumbler/util/stv_values.h"

namespace platform::data {
class SqlDialect;
}

// Date literals and text quoting as the dialect writes them (the dialect is copied).
SqlLiteralStyle SqlLiteralStyleOf(const platform::data::SqlDialect& dialect);
