/*
 * Picks the home folder, the named folder when it exists and otherwise the current one, and builds
 * the mixer's file paths inside it with HomePath.
 */
#include "tumbler/app/mixer_home.h"
#include "platform/os/paths.h"

QString DecideHomeDir()
{
    if (platform::os::FolderExists(kRattlerDir))
        return kRattlerDir;
    return platform::os::CurrentDir();
}

QString HomePath(const QString& homeDir, const QString& rel)
{
    // A ':' as the second character marks a drive path, joined with '\' as is; other homes get '/'
    // separators.
    const bool drivePath = homeDir.size() >= 2 && homeDir[1] == ':';
    if (drivePath)
        return homeDir + '\\' + rel;
    QString r = rel;
    r.replace('\\', '/');
    return homeDir.endsWith('/') ? homeDir + r : homeDir + '/' + r;
}

TMixerPaths MixerPathsOf(const QString& homeDir)
{
    TMixerPaths p;
    p.homeDir = homeDir;
    p.logFileName = HomePath(homeDir, kLogFile);
    p.dataFilesDir = HomePath(homeDir, kDataFilesDir);
    p.autorunListName = HomePath(homeDir, kDataFilesDir + '\\' + kAutorunList);
    p.helpFileName = HomePath(homeDir, kHelpFile);
    return p;
}
