/*
 * Rewrites Jet SQL for SQLite in one pass: a #...# literal that parses as a date or time becomes
 * its day-serial number, and DISTINCTROW becomes DISTINCT. A TOP n right after the first
 * statement's SELECT, or SELECT DISTINCT or ALL, is removed and re-added as LIMIT n at that
 * statement's end. Quoted parts and comments are copied unchanged, while parenthesis depth and
 * top-level words are counted to find where TOP may stand.
 */
#include "platform/data/workbook_sql.h"
#include "platform/os/day_serial.h"
#include <QDateTime>

namespace platform::data {

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Skips a quoted part starting at i (the opening character); returns the index after it.
qsizetype SkipQuoted(const QString& s, qsizetype i, QChar close)
{
    // A doubled closing character is an escape and does not end the part, except for ]; an
    // unclosed part runs to the end of the text.
    const qsizetype n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == close) {
            if (close != u']' && i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

} // namespace

// Every date form is tried with every time form, then the time-only forms; the first valid parse
// wins. A two-digit year read below 1930 moves forward a century, so 1929 becomes 2029 while 1930
// stays.
bool ParseJetDateLiteral(const QString& text, double& serial)
{
    const QString t = text.simplified();
    static const char* const dateForms[] = {"M/d/yyyy", "yyyy-MM-dd", "M/d/yy"};
    static const char* const timeForms[] = {"", " H:mm:ss", " H:mm", " h:mm:ss AP", " h:mm AP"};
    for (const char* d : dateForms)
        for (const char* tm : timeForms) {
            const QString form = QString::fromLatin1(d) + QString::fromLatin1(tm);
            QDateTime dt = QDateTime::fromString(t, form);
            if (dt.isValid()) {
                if (QByteArray(d) == "M/d/yy" && dt.date().year() < 1930)
                    dt = dt.addYears(100);
                serial = platform::os::DateTimeToSerial(dt);
                return true;
            }
        }
    for (const char* tm : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(tm));
        if (time.isValid()) {
            // A time alone has no date part: 12:00 gives 43200000 / 86400000 = 0.5.
            serial = time.msecsSinceStartOfDay() / 86400000.0;
            return true;
        }
    }
    return false;
}

QString JetSqlToSQLite(const QString& sql)
{
    const qsizetype n = sql.size();
    // Text with none of these markers is returned as is; TOP also matches inside words such as
    // STOP, which only costs the full pass.
    if (!sql.contains(u'#') && !sql.contains(QStringLiteral("TOP"), Qt::CaseInsensitive)
        && !sql.contains(QStringLiteral("DISTINCTROW"), Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(n + 16);
    int depth = 0;
    int words = 0;              // words seen at depth 0 in the first statement
    bool firstIsSelect = false; // the first statement starts with SELECT
    bool inFirst = true;
    QString limit;              // "n" of TOP n, appended at the end of the first statement
    qsizetype i = 0;
    // Trailing whitespace is removed first so that LIMIT lands before the semicolon: "SELECT TOP 5
    // * FROM t;" becomes "SELECT * FROM t LIMIT 5;".
    auto endFirst = [&]() {
        if (inFirst && !limit.isEmpty()) {
            while (out.endsWith(u' ') || out.endsWith(u'\n') || out.endsWith(u'\r') || out.endsWith(u'\t'))
                out.chop(1);
            out += QStringLiteral(" LIMIT ") + limit;
        }
        inFirst = false;
    };
    while (i < n) {
        const QChar c = sql[i];
        // A quoted part counts as one word, so a TOP after a quoted name is not taken as the
        // select's TOP.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const qsizetype e = SkipQuoted(sql, i, c == u'[' ? QChar(u']') : c);
            out += QStringView(sql).mid(i, e - i);
            i = e;
            ++words;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype e = sql.indexOf(u'\n', i);
            e = e < 0 ? n : e;
            out += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            out += QStringView(sql).mid(i, e - i);
            i = e;
            continue;
        }
        if (c == u'#') {
            const qsizetype e = sql.indexOf(u'#', i + 1);
            double serial = 0;
            // The literal needs a closing # within 48 characters and text that parses; otherwise
            // only this # is copied and scanning goes on after it.
            if (e > i && e - i < 48 && ParseJetDateLiteral(sql.mid(i + 1, e - i - 1), serial)) {
                out += QString::number(serial, 'g', 17);
                i = e + 1;
                ++words;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (c == u';' && depth == 0) {
            endFirst();
        }
        if (IsWordChar(c)) {
            qsizetype e = i;
            while (e < n && IsWordChar(sql[e]))
                ++e;
            const QStringView word = QStringView(sql).mid(i, e - i);
            if (word.compare(QLatin1StringView("DISTINCTROW"), Qt::CaseInsensitive) == 0) {
                out += QStringLiteral("DISTINCT");
                i = e;
                ++words;
                continue;
            }
            // TOP is looked for only at depth 0 in the first statement, so one inside a subquery
            // is left as written.
            if (inFirst && depth == 0) {
                if (words == 0)
                    firstIsSelect = word.compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0;
                // SELECT [DISTINCT|ALL] TOP n
                const bool topPlace = firstIsSelect && limit.isEmpty()
                                      && (words == 1 || (words == 2 && (out.trimmed().endsWith(QStringLiteral("DISTINCT"), Qt::CaseInsensitive)
                                                                        || out.trimmed().endsWith(QStringLiteral("ALL"), Qt::CaseInsensitive))));
                // TOP counts as the second word, or as the third after DISTINCT or ALL already
                // written; DISTINCTROW is written as DISTINCT, so SELECT DISTINCTROW TOP 3 also
                // qualifies.
                if (topPlace && word.compare(QLatin1StringView("TOP"), Qt::CaseInsensitive) == 0) {
                    qsizetype j = e;
                    while (j < n && sql[j].isSpace())
                        ++j;
                    qsizetype k = j;
                    while (k < n && sql[k].isDigit())
                        ++k;
                    // Only digits followed by a non-word character count; "TOP 5x" or "TOP n" fall
                    // through, and TOP is copied as an ordinary word.
                    if (k > j && (k == n || !IsWordChar(sql[k]))) {
                        limit = sql.mid(j, k - j);
                        i = k;
                        while (i < n && sql[i].isSpace())
                            ++i;
                        ++words;
                        continue;
                    }
                }
            }
            out += word;
            i = e;
            ++words;
            continue;
        }
        out += c;
        ++i;
    }
    if (inFirst)
        endFirst();
    return out;
}

} // namespace platform::data
