#pragma once
// The recognition gate and the safety scan over the SQL editor's lines.
#include <QString>
#include <QStringList>

// True when the first line names a known statement keyword (after upper-casing it).
bool IsKnownStatement(const QStringList& lines);

// Counts of lines holding each keyword (a line counts once).
struct TSafetyCounts {
    int S = 0, U = 0, D = 0, W = 0, C = 0;
};
// 0 = none; 1 = data change without WHERE; 2 = with an unrestricted nested SELECT;
// 3 = a structure change. Later rules override earlier ones.
struct TSafetyScan {
    TSafetyCounts counts;
    int verdict = 0;
};
TSafetyScan ScanStatementSafety(const QStringList& lines);
// The question asked for a verdict (empty for none).
QString SafetyWarningText(int verdict);
// True when the statement may run: no verdict, or any answer but No to its question.
bool CheckStatementSafety(const QStringList& lines);
