#pragma once
// A mixer home for one test: drive C maps to a scratch folder (with or without Rattler), the
// current directory is another scratch folder, and the clock can be fixed.
#include "../support/scratch_dir.h"
#include "platform/os/ansi_text.h"
#include "platform/os/day_serial.h"
#include "platform/os/paths.h"
#include <QDir>
#include <QFile>
#include <QStringList>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class HomeScope {
public:
    explicit HomeScope(bool withRattler = false)
        : oldDrive_(qEnvironmentVariable("KS_DRIVE_C")), hadDrive_(qEnvironmentVariableIsSet("KS_DRIVE_C")),
          oldDir_(QDir::currentPath())
    {
        QDir(scratch.path()).mkpath(QStringLiteral("c"));
        QDir(scratch.path()).mkpath(QStringLiteral("cwd"));
        if (withRattler)
            QDir(scratch.path()).mkpath(QStringLiteral("c/Rattler"));
        qputenv("KS_DRIVE_C", scratch.file(QStringLiteral("c")).toUtf8());
        QDir::setCurrent(scratch.file(QStringLiteral("cwd")));
    }
    ~HomeScope()
    {
        platform::os::SetClock({});
        QDir::setCurrent(oldDir_);
        if (hadDrive_)
            qputenv("KS_DRIVE_C", oldDrive_.toUtf8());
        else
            qunsetenv("KS_DRIVE_C");
    }

    // The Linux folder the mixer takes as its home.
    QString home(bool rattler = false) const
    {
        return scratch.file(rattler ? QStringLiteral("c/Rattler") : QStringLiteral("cwd"));
    }

    void FixClock(const QDateTime& moment)
    {
        platform::os::SetClock([moment] { return moment; });
    }

    // Writes a windows-1250 text file with CR LF line ends; creates its folder.
    static void WriteLines(const QString& path, const QStringList& lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        platform::os::WriteAnsiLines(path, lines);
    }

    // The log's entries: the file split at CR LF (it must end with one).
    static QStringList LogLines(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = platform::os::DecodeAnsi(f.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        else
            lines.append(QStringLiteral("<no CR LF at the end>"));
        return lines;
    }

    ScratchDir scratch;

private:
    QString oldDrive_;
    bool hadDrive_;
    QString oldDir_;
};
