/*
 * Builds the text of each log entry and passes finished entries to AppendLogLine. Each builder
 * depends only on its arguments, so entry texts can be checked without touching a file. Moments
 * are formatted by DateTimeText with its first argument false.
 */
#include "tumbler/app/mixer_log.h"
#include "tumbler/util/date_texts.h"
#include "tumbler/util/log_append.h"

void LogEntry(const QString& logFileName, const QString& text)
{
    AppendLogLine(logFileName, text); // a failed write is dropped as designed
}

QString StartedEntry(bool autoMode, const QDateTime& moment)
{
    return QStringLiteral("Tumbler started at ") + DateTimeText(false, moment)
        + (autoMode ? QStringLiteral(" [AUTO mode]") : QStringLiteral(" [USER mode]"));
}

QString StoppedEntry(const QDateTime& moment)
{
    return QStringLiteral("Tumbler stopped at ") + DateTimeText(false, moment);
}

QString CloseEntry(const QDateTime& moment)
{
    return QStringLiteral("Tumbler close at ") + DateTimeText(false, moment);
}

QString NotFoundEntry(const QString& path)
{
    return QStringLiteral("error: ") + path + QStringLiteral(" not found");
}

QString SelectedEntry(const QString& path)
{
    return path + QStringLiteral(" selected");
}

QString AddedEntry(int count)
{
    return QString::number(count) + QStringLiteral(" template(s) added into list");
}

// Counts are written edit first, then insert. Entry "a.qbt" with eCount 3, iCount 2, mixed 4 and
// result 8 gives "shake a.qbt: E/I 3/2 rec(s), 4 mixed [", then ByteToHex(8), then "]".
QString ShakeEntry(const QString& entry, int eCount, int iCount, int mixedCount, std::uint8_t result)
{
    return QStringLiteral("shake ") + entry + QStringLiteral(": E/I ") + QString::number(eCount) + '/'
        + QString::number(iCount) + QStringLiteral(" rec(s), ") + QString::number(mixedCount)
        + QStringLiteral(" mixed [") + ByteToHex(result) + ']';
}

QString DumpEntry(const QString& dumpText)
{
    return QStringLiteral("[dump: ") + dumpText + ']';
}
