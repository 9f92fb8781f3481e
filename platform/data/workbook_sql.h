#pragma once
// The Jet forms that statements against a workbook use, turned into the SQLite forms the
// workbook backend runs: "SELECT [DISTINCT] TOP n ..." becomes "SELECT ... LIMIT n",
// DISTINCTROW becomes DISTINCT, and #date# literals (month/day/year or year-month-day, with
// an optional time) become day serials, the numbers a workbook keeps its dates as.
// Strings, [names], quoted names and comments are left alone.
#include <QString>

namespace platform::data {

QString JetSqlToSQLite(const QString& sql);

// A #...# literal's text read as a day serial; false when it is no date.
bool ParseJetDateLiteral(const QString& text, double& serial);

} // namespace platform::data
