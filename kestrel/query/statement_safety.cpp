/*
 * Screens SQL editor lines before they run. IsKnownStatement checks the first line for a statement
 * keyword. ScanStatementSafety counts, line by line, which risky keywords occur and turns the
 * counts into a verdict. CheckStatementSafety asks the question from SafetyWarningText when the
 * verdict is nonzero. Keywords are matched with a trailing blank, so a keyword at a line's end or
 * followed by a tab does not count.
 */
#include "kestrel/query/statement_safety.h"
#include "platform/ui/dialogs.h"
#include <QLocale>

namespace {

// Only a..z become A..Z; every other character stays.
QString AsciiUpper(const QString& line)
{
    QString out = line;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

bool Has(const QString& upper, const char* keyword) { return upper.contains(QLatin1String(keyword)); }

} // namespace

bool IsKnownStatement(const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    // Only the first line is examined; QLocale upper-casing may also change non-ASCII letters,
    // unlike AsciiUpper in the scan.
    const QString first = QLocale().toUpper(lines.first());
    for (const char* k : {"SELECT ", "UPDATE ", "INTO ", "INSERT ", "DELETE ", "CREATE ", "DROP ", "ALTER "})
        if (Has(first, k))
            return true;
    return false;
}

TSafetyScan ScanStatementSafety(const QStringList& lines)
{
    TSafetyScan r;
    TSafetyCounts& n = r.counts;
    for (const QString& line : lines) {
        const QString u = AsciiUpper(line);
        // Each bool adds 1, so a line counts at most once per keyword however often it holds it.
        n.S += Has(u, "SELECT ");
        n.U += Has(u, "UPDATE ");
        n.D += Has(u, "DELETE ");
        n.W += Has(u, "WHERE ");
        n.C += Has(u, "DROP ") || Has(u, "ALTER ") || Has(u, "CREATE ");
    }
    const bool change = n.U > 0 || n.D > 0;
    // Example: "UPDATE t SET x = 1" then "WHERE id IN (SELECT id FROM u)" gives U=1, S=1, W=1.
    // Rule 1 is skipped because W is 1, and rule 2 sets verdict 2 because W<=S.
    if (change && n.W == 0)
        r.verdict = 1;
    if (change && n.S > 0 && n.W <= n.S)
        r.verdict = 2;
    if (n.C > 0)
        r.verdict = 3;
    return r;
}

QString SafetyWarningText(int verdict)
{
    switch (verdict) {
    case 1:
        return QStringLiteral("Query patrně obsahuje příkaz DELETE nebo UPDATE\r\nbez omezujících podmínek (klauzule "
                              "WHERE);\r\nto může být velmi nebezpečné.\r\n\r\nOpravdu chceš tento příkaz provést?");
    case 2:
        return QStringLiteral("Query patrně obsahuje složený příkaz pro úpravu dat\r\ns vnořeným neomezeným příkazem "
                              "SELECT (bez klauzule WHERE);\r\nto může být velmi nebezpečné.\r\n\r\nOpravdu chceš "
                              "tento příkaz provést?");
    case 3:
        return QStringLiteral("Query obsahuje příkaz pro změnu struktury databáze\r\n(CREATE, ALTER nebo DROP);\r\nto "
                              "může způsobit nežádoucí a nevratné změny dat.\r\n\r\nOpravdu chceš tento příkaz "
                              "provést?");
    default: return QString();
    }
}

bool CheckStatementSafety(const QStringList& lines)
{
    const int verdict = ScanStatementSafety(lines).verdict;
    // A zero verdict runs without asking; otherwise the Confirm answer decides.
    if (verdict == 0)
        return true;
    return platform::ui::Dialogs().Confirm(SafetyWarningText(verdict));
}
