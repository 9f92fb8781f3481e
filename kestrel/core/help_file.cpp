#include "kestrel/core/help_file.h"
#include "platform/os/paths.h"

QString AsciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

HelpFileChoice FindHelpFile(const QString& currentDir)
{
    const QString home = QStringLiteral("C:\\KS_KESTREL\\KSKHelp\\KESTREL.htm");
    if (platform::os::FileExists(home))
        return {home, {}};
    const QString local = currentDir + QStringLiteral("\\KESTREL.htm");
    if (platform::os::FileExists(local))
        return {local, {}};
    return {{}, QStringLiteral("Soubor nápovědy nebyl nalezen!\r\n[") + AsciiUpper(local) + u']'};
}
