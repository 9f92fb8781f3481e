#pragma once
// The workbench's help document: the designed home folder first, then the current folder.
#include <QString>

struct HelpFileChoice {
    QString path;    // the designed path of the file found, empty when none
    QString message; // the message when neither file exists
};

// Looks for "C:\KS_KESTREL\KSKHelp\KESTREL.htm", then currentDir + "\KESTREL.htm".
HelpFileChoice FindHelpFile(const QString& currentDir);

// Upper-cases ASCII letters a to z only (accents and other letters stay).
QString AsciiUpper(const QString& text);
