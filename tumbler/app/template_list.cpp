/*
 * Reads a recipe list line by line through AnsiReader. Each line that is not empty and does not
 * start with ";" is appended as read; this code trims nothing.
 */
#include "tumbler/app/template_list.h"
#include "platform/os/ansi_text.h"
#include "platform/os/paths.h"
#include "tumbler/app/mixer_log.h"

void ReadTemplateList(const QString& path, QStringList& list, const QString& logFileName)
{
    if (!platform::os::FileExists(path)) {
        LogEntry(logFileName, NotFoundEntry(path));
        return;
    }
    platform::os::AnsiReader reader(path);
    QString line;
    // The loop also stops at once when the reader could not open the file.
    while (reader.isOpen() && reader.readLine(line)) {
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        list.append(line);
    }
}
