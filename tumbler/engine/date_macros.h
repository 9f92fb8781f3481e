#pragma once
// Date macros of [QUERYVARDATE] entries.
#include <QString>

enum : int {
    dmNone = 0,
    dmPrevMonthMDB = 1,
    dmPrevMonthSQL,
    dmThisMonthMDB,
    dmThisMonthSQL,
    dmFromTMonthMDB,
    dmFromTMonthSQL,
    dmUntilTMonthMDB,
    dmUntilTMonthSQL,
    dmFromNowMDB,
    dmFromNowSQL,
    dmUntilNowMDB,
    dmUntilNowSQL, // 12
};

// Macro number 1..12 of a text; the last of the twelve names (in table order) found decides.
int DateMacroOf(const QString& text);
