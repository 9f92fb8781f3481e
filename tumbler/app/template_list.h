#pragma once
// Reading a recipe list (*.qbl) into the list of templates to run.
#include <QString>
#include <QStringList>

// Appends every line of the list file that is neither empty nor a comment (";" in column 1),
// unchanged, to list. A missing file logs "error: <path> not found" and leaves list as it was;
// a file that cannot be read adds nothing.
void ReadTemplateList(const QString& path, QStringList& list, const QString& logFileName);
