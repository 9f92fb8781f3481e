/*
 * Checks a text against an optional length rule and then its characters. LengthRuleFails is shared
 * by both tests, and with n at 0 or below it never fails, so an empty text passes IsDigitText. An
 * unknown mode passes any non-empty text.
 */
#include "tumbler/util/text_tests.h"

namespace {

bool LengthRuleFails(const QString& text, QChar mode, int n)
{
    if (n <= 0)
        return false;
    const qsizetype len = text.size();
    return text.isEmpty() || (mode == '>' && len < n) || (mode == '=' && len != n)
        || (mode == '<' && len > n);
}

} // namespace

bool IsDigitText(const QString& text, QChar mode, int n)
{
    if (LengthRuleFails(text, mode, n))
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool CharsInSet(const QString& text, const QString& set, QChar mode, bool required, int n)
{
    if (LengthRuleFails(text, mode, n))
        return false;
    if (required && text.isEmpty())
        return false;
    for (QChar c : text)
        if (!set.contains(c))
            return false;
    return true;
}
