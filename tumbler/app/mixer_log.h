#pragma once
// The entries of the mixer's log file "TBlog.txt". Entries that cannot be written are dropped
// without a message.
#include <QDateTime>
#include <QString>
#include <cstdint>

void LogEntry(const QString& logFileName, const QString& text);

// "Tumbler started at dd.mm.yyyy hh:nn:ss [USER mode]" / "[AUTO mode]".
QString StartedEntry(bool autoMode, const QDateTime& moment);
QString StoppedEntry(const QDateTime& moment); // "Tumbler stopped at ..."
QString CloseEntry(const QDateTime& moment);   // "Tumbler close at ..."
QString NotFoundEntry(const QString& path);    // "error: <path> not found"
QString SelectedEntry(const QString& path);    // "<path> selected"
QString AddedEntry(int count);                 // "<n> template(s) added into list"
// "shake orders.qbt: E/I 120/120 rec(s), 118 mixed [08]"
QString ShakeEntry(const QString& entry, int eCount, int iCount, int mixedCount, std::uint8_t result);
QString DumpEntry(const QString& dumpText);    // "[dump: <text>]"

inline const QString kStartMark = QStringLiteral("#");
inline const QString kEndOfShake = QStringLiteral("end of shake");
inline const QString kCloseMark = QStringLiteral("*");
