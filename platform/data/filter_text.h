#pragma once
// Case-insensitive text comparison for filters and sorting: simple Unicode case folding per code
// point, compared in code-point order, without building strings (ASCII takes a fast path).
#include <QChar>
#include <QStringView>
#include <string>

namespace platform::data::detail {

// Reads the code point at i of s (a surrogate pair counts as one), folded; advances i.
inline char32_t NextFolded(const QChar* s, qsizetype n, qsizetype& i)
{
    const char16_t c = s[i].unicode();
    ++i;
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? char32_t(c + 32) : char32_t(c);
    if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(s[i].unicode())) {
        const char32_t cp = QChar::surrogateToUcs4(c, s[i].unicode());
        ++i;
        return QChar::toCaseFolded(cp);
    }
    return QChar::toCaseFolded(char32_t(c));
}

// The folded code points of a text, for patterns compiled once.
inline std::u32string FoldedCodePoints(QStringView s)
{
    std::u32string out;
    out.reserve(size_t(s.size()));
    const QChar* d = s.data();
    for (qsizetype i = 0, n = s.size(); i < n;)
        out.push_back(NextFolded(d, n, i));
    return out;
}

// Orders a text against folded code points: <0, 0 or >0.
inline int CompareFolded(QStringView a, const std::u32string& b)
{
    const QChar* d = a.data();
    const qsizetype n = a.size();
    qsizetype i = 0;
    size_t k = 0;
    while (i < n && k < b.size()) {
        const char32_t x = NextFolded(d, n, i);
        const char32_t y = b[k++];
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < n)
        return 1;
    return k < b.size() ? -1 : 0;
}

// Orders two texts case-insensitively: <0, 0 or >0.
inline int CompareFolded(QStringView a, QStringView b)
{
    const QChar* da = a.data();
    const QChar* db = b.data();
    const qsizetype na = a.size(), nb = b.size();
    // Skip the common prefix unfolded; back off a high surrogate whose pair differs.
    qsizetype i = 0;
    const qsizetype common = na < nb ? na : nb;
    while (i < common && da[i] == db[i])
        ++i;
    if (i > 0 && da[i - 1].isHighSurrogate())
        --i;
    qsizetype j = i;
    while (i < na && j < nb) {
        const char16_t ca = da[i].unicode(), cb = db[j].unicode();
        if (ca < 0x80 && cb < 0x80) {
            // Both ASCII: fold the letters only.
            const char16_t fa = (ca >= u'A' && ca <= u'Z') ? char16_t(ca + 32) : ca;
            const char16_t fb = (cb >= u'A' && cb <= u'Z') ? char16_t(cb + 32) : cb;
            if (fa != fb)
                return fa < fb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        const char32_t x = NextFolded(da, na, i);
        const char32_t y = NextFolded(db, nb, j);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < na)
        return 1;
    return j < nb ? -1 : 0;
}

// True when the text begins with the folded code points.
inline bool StartsWithFolded(QStringView s, const std::u32string& p)
{
    const QChar* d = s.data();
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (char32_t y : p) {
        if (i >= n || NextFolded(d, n, i) != y)
            return false;
    }
    return true;
}

// True when the folded code points occur anywhere in the text.
inline bool ContainsFolded(QStringView s, const std::u32string& p)
{
    if (p.empty())
        return true;
    const QChar* d = s.data();
    const qsizetype n = s.size();
    const char32_t first = p[0];
    for (qsizetype start = 0; start < n;) {
        qsizetype i = start;
        const char32_t x = NextFolded(d, n, i);
        const qsizetype next = i;
        if (x == first) {
            size_t k = 1;
            while (k < p.size() && i < n && NextFolded(d, n, i) == p[k])
                ++k;
            if (k == p.size())
                return true;
            if (i >= n)
                return false; // no later start has enough text left
        }
        start = next;
    }
    return false;
}

} // namespace platform::data::detail
