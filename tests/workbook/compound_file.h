#pragma once
// Hand-made test files: an OLE2 compound file with the given streams, and a small BIFF8
// (.xls) workbook inside one.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace wbtest {

// Streams are stored in regular sectors; shorter ones are padded with zero bytes to 4096.
QByteArray MakeCompoundFile(const QList<QPair<QString, QByteArray>>& streams);
inline QByteArray MakeCompoundFile(const QStringList& names)
{
    QList<QPair<QString, QByteArray>> s;
    for (const QString& n : names)
        s.append({n, QByteArray(16, '\x01')});
    return MakeCompoundFile(s);
}

// A BIFF8 workbook with the sheet "Faktury": Cislo (numbers), Nazev (texts, one in Czech),
// Datum (dates, built-in formats 14 and 22), Zaplaceno (Booleans); three records.
QByteArray MakeBiff8Workbook();

} // namespace wbtest
