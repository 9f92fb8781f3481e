#pragma once
// Text tests of the mixer: digits only, characters from a set, with an optional length rule.
#include <QString>

// Length rule (applies only when n > 0): '>' the length is at least n, '=' exactly n,
// '<' at most n; an empty text fails any rule.
bool IsDigitText(const QString& text, QChar mode, int n);
bool CharsInSet(const QString& text, const QString& set, QChar mode, bool required, int n);
