#pragma once
// The table browser's texts and rules as plain functions: the items of the table combo, its
// drop-down height, the filter text of a clicked cell, the status texts of the table area and
// the connection label of a workbook.
#include <QString>
#include <QStringList>

class QListWidget;

// The combo items for the table names: for a workbook a name holding "$" goes in brackets.
QStringList TableComboItems(const QStringList& names, bool workbook);
// Drop-down lines: one more than the items, at most 42.
int TableDropDownLines(int itemCount);

// Second panel of tblSB.
QString ListedStatus(int nameCount);                                  // " NEČINNÝ [n]"
QString OpenedStatus(const QString& table, int records, int fields);  // " T * záznamů: r, položek: f"
// The position: " T * n. záznam z c dostupných" (+ " [filtered]"); an empty table gives
// " T (žádné záznamy)", or " (žádné záznamy)" when withNameWhenEmpty is false.
QString PositionStatus(const QString& table, int recNo, int recordCount, bool filtered, bool withNameWhenEmpty);

// The label of a workbook connection: drive ("D:") + "\\..\" + file name.
QString WorkbookLabel(const QString& path);

// Clears the check list and fills it with the names, unchecked.
void FillFieldList(QListWidget* list, const QStringList& names);
// True when the list has at least one checked item.
bool AnyChecked(const QListWidget* list);
