/*
 * Appends one line to a log file and, on any failure, puts the file back as it was.
 */
#include "tumbler/util/log_append.h"
#include "platform/os/ansi_text.h"
#include "platform/os/paths.h"
#include <QFile>

bool AppendLogLine(const QString& fileName, const QString& text)
{
    using namespace platform::os;
    const qint64 before = FileSize(fileName); // -1: the file does not exist yet
    AnsiWriter w;
    bool ok = w.open(fileName, AnsiWriter::Append);
    if (ok) {
        ok = w.writeLine(text);
        ok = w.close() && ok;
    }
    // A file that did not exist before is removed; otherwise it is cut back to its earlier size.
    if (!ok && FileExists(fileName)) {
        // Undo a partial write.
        const QString path = MapPath(fileName);
        if (before < 0)
            QFile::remove(path);
        else if (FileSize(fileName) != before)
            QFile::resize(path, before);
    }
    return ok;
}
