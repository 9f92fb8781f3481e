/*
 * Maps drive-letter and relative paths onto absolute Linux paths, and answers file questions about
 * the mapped path. Every query except the plain split functions goes through MapPath, which takes
 * a drive root from DriveRoot or the current directory. DisplayDrive goes the other way and picks
 * the drive whose root holds a Linux path.
 */
#include "platform/os/paths.h"
#include <QDir>
#include <QFileInfo>

namespace platform::os {

namespace {

bool HasDrive(const QString& p)
{
    // Only an ASCII letter followed by ":" counts as a drive.
    return p.size() >= 2 && p[1] == ':' && p[0].isLetter() && p[0].unicode() < 128;
}

QString Slashes(QString p)
{
    p.replace('\\', '/');
    return p;
}

} // namespace

QString DriveRoot(QChar letter)
{
    const QChar up = letter.toUpper();
    // The variable name uses the upper-case letter, so "d:" and "D:" read the same KS_DRIVE_D.
    const QByteArray var = "KS_DRIVE_" + QByteArray(1, char(up.unicode()));
    QString root = qEnvironmentVariable(var.constData());
    if (root.isEmpty())
        root = (up == 'C') ? QDir::homePath() : "/mnt/" + QString(up.toLower());
    return QDir::cleanPath(root);
}

QString MapPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (HasDrive(path)) {
        // Leading separators after the drive are dropped, so "D:\data\x.txt" and "D:data/x.txt"
        // both become the root of D plus "/data/x.txt", and "D:" alone gives the root itself.
        QString rest = Slashes(path.mid(2));
        while (rest.startsWith('/'))
            rest.remove(0, 1);
        const QString root = DriveRoot(path[0]);
        return QDir::cleanPath(rest.isEmpty() ? root : root + '/' + rest);
    }
    const QString p = Slashes(path);
    if (p.startsWith('/'))
        return QDir::cleanPath(p);
    // Any other path without a leading "/" is joined to the current directory; cleanPath resolves
    // "." and "..".
    return QDir::cleanPath(QDir::currentPath() + '/' + p);
}

QString FileNamePart(const QString& path)
{
    // lastIndexOf returns -1 when the separator is absent, so i is -1 only when neither separator
    // occurs.
    const int i = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    if (i < 0)
        return HasDrive(path) ? path.mid(2) : path;
    return path.mid(i + 1);
}

QString FolderPart(const QString& path)
{
    const int i = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    if (i < 0)
        return HasDrive(path) ? path.left(2) : QString();
    return path.left(i + 1);
}

QString DisplayDrive(const QString& linuxPath)
{
    const QString p = QDir::cleanPath(Slashes(linuxPath));
    // The drive with the longest root containing the path wins (C's root is usually below /home).
    QString best;
    int bestLen = -1;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString root = DriveRoot(QChar(c));
        // A root of "/" contains every absolute path. Otherwise the path must equal the root or
        // continue with "/", so "/mnt/data" does not match the root "/mnt/d".
        const bool inside = (root == "/") ? p.startsWith('/') : (p == root || p.startsWith(root + '/'));
        // The comparison is strict, so on equal root lengths the earlier letter is kept.
        if (inside && root.size() > bestLen) {
            best = QString(QChar(c)) + ':';
            bestLen = root.size();
        }
    }
    return best;
}

bool FileExists(const QString& path)
{
    QFileInfo fi(MapPath(path));
    return fi.exists() && !fi.isDir();
}

bool FolderExists(const QString& path)
{
    return QFileInfo(MapPath(path)).isDir();
}

qint64 FileSize(const QString& path)
{
    QFileInfo fi(MapPath(path));
    return (fi.exists() && !fi.isDir()) ? fi.size() : -1;
}

QDateTime FileAge(const QString& path)
{
    QFileInfo fi(MapPath(path));
    return fi.exists() ? fi.lastModified() : QDateTime();
}

bool ForceFolders(const QString& path)
{
    const QString p = MapPath(path);
    // mkpath also succeeds when the folder exists; the isDir check rejects a file of that name.
    return !p.isEmpty() && QDir().mkpath(p) && QFileInfo(p).isDir();
}

QString CurrentDir()
{
    return QDir::currentPath();
}

bool SetCurrentDir(const QString& path)
{
    return QDir::setCurrent(MapPath(path));
}

} // namespace platform::os
