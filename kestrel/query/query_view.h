#pragma once
// Texts of the result view that more than one handler writes.
#include <QString>
#include <QStringList>

namespace platform::data {
class DataSet;
}

// Suffixes of the position text.
inline const QString kSuffixAvailable = QStringLiteral(" dostupných");
inline const QString kSuffixAvailableFiltered = QStringLiteral(" dostupných [filtered]");
inline const QString kNoRecordsText = QStringLiteral(" (žádné záznamy)");

// " 3. záznam z 120" + suffix.
QString QueryPositionText(int recNo, int recordCount, const QString& suffix = {});
QString QueryPositionText(const platform::data::DataSet& ds, const QString& suffix = {});
// The editor's lines as the editor counts them: none for an empty text, no extra empty line
// after a final line break.
QStringList EditorLines(const QString& text);
// A ready-made filter: field = 'value' with apostrophes doubled.
QString CellFilterText(const QString& field, const QString& value);
