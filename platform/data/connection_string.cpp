/*
 * Splits text into ordered key/value pairs at ";" and at the first "=" of each part, unquoting
 * values in double or single quotes, and writes the pairs back in the same form. Parse fills the
 * one pair list that value, contains, nested, set and toString then read or change. Key lookups
 * ignore case, and where a key repeats, the last matching pair is the one read and replaced.
 */
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"

namespace platform::data {

ConnectionString ConnectionString::Parse(const QString& text)
{
    ConnectionString cs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Key: up to "=" or ";".
        qsizetype k = i;
        while (k < n && text[k] != u'=' && text[k] != u';')
            ++k;
        const QString key = text.mid(i, k - i).trimmed();
        // Reaching the end or a ";" before any "=" means this part has no value.
        if (k >= n || text[k] == u';') {
            // A part without "=": kept as a key with an empty value (empty parts are skipped).
            if (!key.isEmpty())
                cs.pairs_.append({key, QString()});
            i = k + 1;
            continue;
        }
        i = k + 1; // after "="
        // Only blanks are skipped here, so a quote must follow "=" and those blanks directly to
        // open a quoted value.
        while (i < n && text[i] == u' ')
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar q = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == q) {
                    // Two quotes of the opening kind stand for one, so key="a""b" yields a"b; the
                    // other quote character is copied as is.
                    if (i + 1 < n && text[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                throw DataError(QStringLiteral("Connection string: missing closing quote in the value of '%1'.").arg(key));
            // Anything between the closing quote and the next ";" is kept.
            qsizetype e = i;
            while (e < n && text[e] != u';')
                ++e;
            // Text after the closing quote is appended trimmed, so x="ab" cd; yields "abcd".
            value += text.mid(i, e - i).trimmed();
            i = e + 1;
        } else {
            qsizetype e = i;
            while (e < n && text[e] != u';')
                ++e;
            value = text.mid(i, e - i).trimmed();
            i = e + 1;
        }
        if (!key.isEmpty())
            cs.pairs_.append({key, value});
    }
    return cs;
}

QString ConnectionString::value(const QString& key) const
{
    // The scan runs backward so the last duplicate wins: "A=1;a=2" gives value("A") == "2".
    for (qsizetype i = pairs_.size() - 1; i >= 0; --i)
        if (pairs_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return pairs_[i].second;
    return {};
}

bool ConnectionString::contains(const QString& key) const
{
    for (const auto& p : pairs_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ConnectionString ConnectionString::nested(const QString& key) const
{
    // An absent key gives an empty value, which parses to a string with no pairs.
    return Parse(value(key));
}

void ConnectionString::set(const QString& key, const QString& value)
{
    // Only the last match is replaced, the one value() returns; earlier duplicates keep their old
    // values, and a new key is appended at the end.
    for (qsizetype i = pairs_.size() - 1; i >= 0; --i)
        if (pairs_[i].first.compare(key, Qt::CaseInsensitive) == 0) {
            pairs_[i].second = value;
            return;
        }
    pairs_.append({key, value});
}

QString ConnectionString::toString() const
{
    QStringList parts;
    for (const auto& [k, v] : pairs_) {
        // A value starting with a single quote is double-quoted, because Parse would otherwise
        // read it as a quoted value; leading or trailing blanks need quotes because Parse trims
        // unquoted values.
        const bool quote = v.contains(u';') || v.contains(u'"') || v.startsWith(u' ') || v.startsWith(u'\'')
            || v.endsWith(u' ');
        if (quote) {
            QString q = v;
            q.replace(u'"', QStringLiteral("\"\""));
            parts << k + QStringLiteral("=\"") + q + u'"';
        } else {
            parts << k + u'=' + v;
        }
    }
    return parts.join(u';');
}

} // namespace platform::data
