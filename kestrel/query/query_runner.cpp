/*
 * Runs SQL text on a DataSet and reports the outcome as one of the kqr codes; it also holds shared
 * text, date and value helpers. Both runners first call Prepare, then load the new text.
 * OpensResultSet then decides between two paths: open the data set, where OpenCode counts the
 * records, or execute it, where the affected-row count picks the code. A DataError on either path
 * is shown in an info dialog built by ErrorMessage, which wraps the statement with WrapText, and
 * the runner returns kqrError. The remaining helpers work only on their arguments and share no
 * state.
 */
#include "kestrel/query/query_runner.h"
#include "platform/data/data_error.h"
#include "platform/os/day_serial.h"
#include "platform/os/regional.h"
#include "platform/ui/dialogs.h"
#include <QDateTime>

using platform::data::DataError;
using platform::data::DataSet;

namespace {

// Column at which ErrorMessage lets WrapText break the echoed query text.
constexpr int kWrapWidth = 80;

// Steps 1 to 3 of a run: closed, no filter left from the result view, no SQL text.
void Prepare(DataSet& query)
{
    query.Close();
    query.SetFiltered(false);
    query.SetFilter(QString());
    // The SQL is emptied last, so the caller's AddSql calls build the new text from nothing.
    query.ClearSql();
}

// Opens the data set and maps its record count to a code, handing the count back through count. A
// count of 0 or less gives kqrOpenedNone and 1 gives kqrOpenedOne. A count such as 120 moves the
// cursor to the first record and gives kqrOpenedMany.
quint8 OpenCode(DataSet& query, int& count)
{
    query.Open();
    count = query.RecordCount();
    if (count <= 0)
        return kqrOpenedNone;
    if (count == 1)
        return kqrOpenedOne;
    query.First();
    return kqrOpenedMany;
}

// Dialog text: the lead, then the error, then a blank line, then the query text wrapped at
// kWrapWidth and enclosed between "[query text:" and "]".
QString ErrorMessage(const QString& lead, const QString& error, const QString& text)
{
    const QString lfcr = QStringLiteral("\n\r");
    return lead + error + lfcr + lfcr + QStringLiteral("[query text:") + lfcr + WrapText(text, kWrapWidth) +
        QStringLiteral("]");
}

// Two-digit, zero-padded decimal: 7 gives "07", 12 stays "12".
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

bool OpensResultSet(const QString& text) { return text.startsWith(QLatin1String("SELECT")); }

quint8 OpenOrExecXSimpleQuery(DataSet& query, const QString& statement)
{
    Prepare(query);
    query.AddSql(statement);
    try {
        if (OpensResultSet(statement)) {
            int count = 0;
            return OpenCode(query, count);
        }
        // Execute's result is taken as the affected-row count; a negative count falls through to
        // kqrError without any dialog.
        const qint64 n = query.Execute();
        if (n == 1)
            return kqrExecOne;
        if (n > 1)
            return kqrExecMany;
        if (n == 0)
            return kqrExecNone;
        return kqrError;
    } catch (const DataError& e) {
        platform::ui::Dialogs().Info(ErrorMessage(
            QStringLiteral("Chyba OpenOrExecXSimpleQuery:\n\r\n\r"), e.message(), statement));
        return kqrError;
    }
}

// Unlike the simple runner, hands back the record count or affected rows and maps a negative row
// count to kqrExecNoCount.
quint8 OpenOrExecMemoQuery(DataSet& query, const QStringList& lines, int& recordCount, qint64& rowsAffected)
{
    recordCount = 0;
    rowsAffected = 0;
    Prepare(query);
    QString text;
    // Each line goes to the query separately, while text gathers the same lines with CR LF for the
    // SELECT test and the error dialog.
    for (const QString& line : lines) {
        query.AddSql(line);
        text += line + QStringLiteral("\r\n");
    }
    try {
        if (OpensResultSet(text))
            return OpenCode(query, recordCount);
        rowsAffected = query.Execute();
        if (rowsAffected == 1)
            return kqrExecOne;
        if (rowsAffected > 1)
            return kqrExecMany;
        if (rowsAffected == 0)
            return kqrExecNone;
        return kqrExecNoCount;
    } catch (const DataError& e) {
        platform::ui::Dialogs().Info(ErrorMessage(
            QStringLiteral("Při provádění příkazu došlo k chybě:\n\r\n\r"), e.message(), text));
        return kqrError;
    }
}

// Counts characters since the last line feed, and once the count reaches width, breaks after the
// next blank, comma or semicolon. With width 5, "ab cd efgh, x" becomes "ab cd " CR LF "efgh," CR
// LF " x". A CR counts as an ordinary character.
QString WrapText(const QString& text, int width)
{
    QString out;
    // Room for about one inserted break per 40 characters; only a capacity hint.
    out.reserve(text.size() + text.size() / 40);
    int counter = 0;
    for (QChar c : text) {
        out += c;
        if (c == u'\n')
            counter = 0;
        else
            ++counter;
        if (counter >= width && (c == u' ' || c == u',' || c == u';')) {
            out += QStringLiteral("\r\n");
            counter = 0;
        }
    }
    return out;
}

QString DateStamp(int format, double dateTime)
{
    if (dateTime <= 100.0)
        return QStringLiteral("N/A");
    const QDateTime dt = platform::os::SerialToDateTime(dateTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString dd = Two(d.day()), mm = Two(d.month()), hh = Two(t.hour()), nn = Two(t.minute());
    const QString yyyy = QString::number(d.year());
    const QString yy = yyyy.mid(2, 2);
    switch (format) {
    case 0: return yyyy + u'/' + mm;
    case 1: return mm + u'.' + yy;
    case 2: return dd + u'.' + mm + u'.' + yy;
    case 3: return dd + mm + yy;
    case 4:
    case 8: return yy + mm + dd;
    case 5: return dd + u'.' + mm + u' ' + hh + u':' + nn;
    case 6: return dd + u'.' + mm + u'.' + yy + u' ' + hh + u':' + nn;
    case 7: return hh + u':' + nn;
    case 9: return yy + mm + dd + u' ' + hh + u':' + nn;
    default: return QString();
    }
}

void ReplaceAll(QString& text, const QString& searched, const QString& replacement)
{
    // An empty search text leaves text unchanged.
    if (searched.isEmpty())
        return;
    text.replace(searched, replacement);
}

TCharSet MakeCharSet(QStringView chars)
{
    TCharSet set;
    for (QChar c : chars)
        if (c.unicode() < 256)
            set.set(c.unicode());
    return set;
}

void KeepCharSet(QString& text, const TCharSet& allowed)
{
    QString out;
    out.reserve(text.size());
    // Characters above 255 always pass because the set cannot hold them; the result replaces text
    // only at the end.
    for (QChar c : text)
        if (c.unicode() > 255 || allowed.test(c.unicode()))
            out += c;
    text = out;
}

double VariantToReal(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::QString: {
        double v = 0;
        if (platform::os::Regional::Current().TryStrToFloat(value.toString(), v))
            return v;
        throw VariantConvertError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
    }
    case QMetaType::QDateTime: return platform::os::DateTimeToSerial(value.toDateTime());
    case QMetaType::QDate: return platform::os::DateToSerial(value.toDate());
    default: break;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok)
        throw VariantConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                                      .arg(QString::fromLatin1(value.typeName())));
    return v;
}
