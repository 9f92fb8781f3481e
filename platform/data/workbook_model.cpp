/*
 * Helpers shared by the workbook readers: telling whether a number format shows a date or time,
 * and converting between 0-based column numbers or cells and A1 style text.
 */
#include "platform/data/workbook_model.h"

namespace platform::data {

bool IsBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// The first date letter outside quoted, bracketed and escaped parts decides: "0.00" and "[Red]0"
// give false, and "dd/mm" gives true at its first d.
bool IsDateFormatCode(const QString& code)
{
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == u'"') { // quoted text
            // Stops on the closing quote, which the loop's ++i then passes; an unclosed quote
            // swallows the rest of the code.
            ++i;
            while (i < n && code[i] != u'"')
                ++i;
            continue;
        }
        if (c == u'[') { // colour, condition or locale
            while (i < n && code[i] != u']')
                ++i;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') { // escaped, padding, repeat: skip the next character
            ++i;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u's':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Bijective base 26: col 27 makes n 28, giving r 1 ("B"), then n 1, r 0 ("A"), so "AB"; a negative
// col gives an empty string.
QString ColumnLetters(int col)
{
    QString s;
    int n = col + 1;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

bool ParseCellReference(QStringView ref, int& row, int& col)
{
    qsizetype i = 0;
    const qsizetype n = ref.size();
    if (i < n && ref[i] == u'$')
        ++i;
    qint64 c = 0;
    const qsizetype letters = i;
    while (i < n && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        // Bounds are checked inside each loop so that long letter or digit runs cannot overflow;
        // on false, row and col are left untouched, and "$B$12" gives row 11, col 1.
        if (c > kMaxSheetColumns)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < n && ref[i] == u'$')
        ++i;
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < n && ref[i] >= u'0' && ref[i] <= u'9') {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxSheetRows)
            return false;
        ++i;
    }
    if (i == digits || i != n || r < 1)
        return false;
    row = int(r - 1);
    col = int(c - 1);
    return true;
}

} // namespace platform::data
