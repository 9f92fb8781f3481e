#pragma once
// Appends one line (windows-1250, CR LF) to a log file.
#include <QString>

// Creates the file when it does not exist. false on any error, the file left as it was.
bool AppendLogLine(const QString& fileName, const QString& text);
