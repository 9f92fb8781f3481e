#pragma once
// Drive-letter paths of settings, recipes and fixed names, mapped onto Linux.
// "X:\a\b" is the root of drive X + "/a/b": drive C is the home directory, any other
// letter /mnt/<letter>; KS_DRIVE_<LETTER> overrides either. "\" and "/" both separate.
// A path without a drive is relative to the current directory.
#include <QDateTime>
#include <QString>

namespace platform::os {

QString DriveRoot(QChar letter);
// The Linux path for a designed path (absolute, cleaned, "/" separators).
QString MapPath(const QString& path);
// The last component of a path, after the last "\" or "/".
QString FileNamePart(const QString& path);
// The folder part of a path, with its trailing separator ("C:\a\" for "C:\a\b.txt").
QString FolderPart(const QString& path);
// The drive of a Linux path for display: "C:" when drive C's root contains it, else "".
QString DisplayDrive(const QString& linuxPath);

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// Size in bytes, -1 when the file does not exist.
qint64 FileSize(const QString& path);
// Last modification time, invalid when the file does not exist.
QDateTime FileAge(const QString& path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool ForceFolders(const QString& path);
QString CurrentDir();
bool SetCurrentDir(const QString& path);

} // namespace platform::os
