#pragma once
// The OLE2 compound file (the container of .xls workbooks and of password-protected .xlsx
// packages): recognising it and listing the names of its streams.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::data {

// True when the bytes start with the compound file signature D0 CF 11 E0 A1 B1 1A E1.
bool IsCompoundFileHeader(const QByteArray& header);
// True when the bytes start a zip package ("PK\3\4").
bool IsZipHeader(const QByteArray& header);

// Names of the streams and storages in the compound file's directory; empty when the file
// cannot be read as a compound file.
QStringList CompoundStreamNames(const QString& path);

} // namespace platform::data
