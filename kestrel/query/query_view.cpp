/*
 * Builds the result view's position texts, splits editor text into lines and makes a cell filter;
 * nothing here keeps state.
 */
#include "kestrel/query/query_view.h"
#include "platform/data/data_set.h"

QString QueryPositionText(int recNo, int recordCount, const QString& suffix)
{
    return QStringLiteral(" %1. záznam z %2").arg(recNo).arg(recordCount) + suffix;
}

QString QueryPositionText(const platform::data::DataSet& ds, const QString& suffix)
{
    return QueryPositionText(ds.RecNo(), ds.RecordCount(), suffix);
}

QStringList EditorLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // "a\r\nb\r\n" gives "a" and "b"; a lone "\n" gives one empty line, since only one trailing
    // empty piece is dropped.
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

QString CellFilterText(const QString& field, const QString& value)
{
    QString quoted = value;
    // Doubling apostrophes keeps the value inside the quoted literal: it's becomes 'it''s'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return field + QStringLiteral(" = '") + quoted + u'\'';
}
