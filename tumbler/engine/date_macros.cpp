/*
 * Finds a date macro in a text by substring search over twelve names. The result is the table
 * index plus one, and a later name in the table wins. A text containing PREVMONTH_MDB and
 * THISMONTH_SQL gives 4.
 */
#include "tumbler/engine/date_macros.h"

int DateMacroOf(const QString& text)
{
    static const char* const names[] = {
        "PREVMONTH_MDB", "PREVMONTH_SQL", "THISMONTH_MDB", "THISMONTH_SQL",
        "FROMTMONTH_MDB", "FROMTMONTH_SQL", "UNTILTMONTH_MDB", "UNTILTMONTH_SQL",
        "FROMNOW_MDB", "FROMNOW_SQL", "UNTILNOW_MDB", "UNTILNOW_SQL",
    };
    int macro = dmNone;
    for (int i = 0; i < 12; ++i)
        if (text.contains(QLatin1String(names[i])))
            macro = i + 1;
    return macro;
}
