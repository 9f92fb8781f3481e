/*
 * Plain helpers for the table browser that build combo items and status texts and fill or read the
 * checkable field list; none keep state.
 */
#include "kestrel/tables/table_texts.h"
#include "platform/os/paths.h"
#include <QListWidget>

QStringList TableComboItems(const QStringList& names, bool workbook)
{
    QStringList items;
    items.reserve(names.size());
    for (const QString& n : names)
        items << ((workbook && n.contains(QLatin1Char('$'))) ? QLatin1Char('[') + n + QLatin1Char(']') : n);
    return items;
}

// 41 items give 42 lines, more items stay at 42, and an empty list gives 1.
int TableDropDownLines(int itemCount) { return itemCount > 41 ? 42 : itemCount + 1; }

QString ListedStatus(int nameCount) { return QStringLiteral(" NEČINNÝ [%1]").arg(nameCount); }

QString OpenedStatus(const QString& table, int records, int fields)
{
    return QStringLiteral(" %1 * záznamů: %2, položek: %3").arg(table).arg(records).arg(fields);
}

QString PositionStatus(const QString& table, int recNo, int recordCount, bool filtered, bool withNameWhenEmpty)
{
    // A count of zero or less ignores recNo and filtered.
    if (recordCount <= 0)
        return withNameWhenEmpty ? QLatin1Char(' ') + table + QStringLiteral(" (žádné záznamy)")
                                 : QStringLiteral(" (žádné záznamy)");
    QString s = QLatin1Char(' ') + table + QStringLiteral(" * %1. záznam z %2 dostupných").arg(recNo).arg(recordCount);
    if (filtered)
        s += QStringLiteral(" [filtered]");
    return s;
}

QString WorkbookLabel(const QString& path)
{
    // The drive comes from the mapped path, while the file name is taken from the path as given.
    return platform::os::DisplayDrive(platform::os::MapPath(path)) + QStringLiteral("\\\\..\\") +
           platform::os::FileNamePart(path);
}

bool AnyChecked(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void FillFieldList(QListWidget* list, const QStringList& names)
{
    list->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}
