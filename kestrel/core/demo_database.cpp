/*
 * Returns the first demo database file found in the demo folder two levels above exeDir, trying
 * demo.sqlite before kestrel_demo.sqlite.
 */
#include "kestrel/core/demo_database.h"
#include <QDir>
#include <QFileInfo>

QString DemoDatabasePath(const QString& exeDir)
{
    const QString demo = QDir::cleanPath(exeDir + QStringLiteral("/../../demo"));
    for (const char* name : {"demo.sqlite", "kestrel_demo.sqlite"}) {
        const QString p = demo + u'/' + QLatin1String(name);
        if (QFileInfo::exists(p))
            return p;
    }
    return demo + QStringLiteral("/kestrel_demo.sqlite");
}
