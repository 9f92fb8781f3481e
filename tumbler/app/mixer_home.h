#pragma once
// The mixer's home folder and the fixed names inside it.
#include <QString>

inline const QString kRattlerDir = QStringLiteral("C:\\Rattler");
inline const QString kLogFile = QStringLiteral("TBlog.txt");
inline const QString kHelpFile = QStringLiteral("TBhelp.htm");
inline const QString kDataFilesDir = QStringLiteral("datafiles");
inline const QString kAutorunList = QStringLiteral("autorun_list.qbl");

// "C:\Rattler" when that folder exists (through the drive mapping), else the current directory.
QString DecideHomeDir();

// A name inside the home folder: joined with "\" for a drive path such as "C:\Rattler", with
// "/" (and any "\" in rel turned to "/") for a Linux folder.
QString HomePath(const QString& homeDir, const QString& rel);

struct TMixerPaths {
    QString homeDir;
    QString logFileName;     // homeDir\TBlog.txt
    QString autorunListName; // homeDir\datafiles\autorun_list.qbl
    QString dataFilesDir;    // homeDir\datafiles
    QString helpFileName;    // homeDir\TBhelp.htm
};

TMixerPaths MixerPathsOf(const QString& homeDir);
