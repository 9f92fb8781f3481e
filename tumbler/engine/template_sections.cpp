/*
 * Defines the template line syntax. A keyword table's positions give the section numbers, a lookup
 * finds the keyword at a line's start, a scan picks the connection kind, and ExtractItem cuts one
 * ";"-separated value out of a line from a given index.
 */
#include "tumbler/engine/template_sections.h"
#include "tumbler/engine/shake_rec.h"
#include <array>

namespace {

const std::array<QString, kSectionCount>& Keywords()
{
    // Built on the first call. Its order must match TSection, since section n is entry n-1.
    static const std::array<QString, kSectionCount> k = {
        "[SOURCETYPE]", "[SOURCEDATASOURCE]", "[SOURCECATALOG]", "[SOURCETABLE]",
        "[DESTTYPE]", "[DESTDATASOURCE]", "[DESTCATALOG]", "[DESTTABLE]",
        "[SLAVETABLES]", "[SLAVELINKS]", "[INDEXFIELDS]", "[FILTERSTRING]",
        "[QUERYSTRING]", "[EDITONFIELDS]", "[INSERTONFIELDS]", "[UNUSEDFIELDS]",
        "[MIXFIELD]", "[MIXVALUE]", "[USEFIELDLIST]", "[ALLWAYSROLLBACK]",
        "[SOURCETIMEOUT]", "[DESTTIMEOUT]", "[TIMETABLECONTROL]", "[QUERYVARDATE]",
        "[QUERYINLIST]", "[USEDUMP]", "[DUMPFIELDNAME]", "[IGNORELISTLENDIFF]",
    };
    return k;
}

} // namespace

QString SectionKeyword(int section)
{
    if (section < 1 || section > kSectionCount)
        return {};
    return Keywords()[section - 1];
}

int FindSection(const QString& line)
{
    int found = secNone;
    // The last match wins. Every keyword ends with "]", so none is a prefix of another.
    for (int i = 0; i < kSectionCount; ++i)
        if (line.startsWith(Keywords()[i]))
            found = i + 1;
    return found;
}

std::uint8_t ConnKindOf(const QString& line)
{
    // MSQ is tested before SQL because a line holding "MSQL" also holds "SQL"; such a line gives
    // ckMSQ.
    if (line.contains("MSQ"))
        return ckMSQ;
    if (line.contains("XLS"))
        return ckXLS;
    if (line.contains("MDB"))
        return ckMDB;
    if (line.contains("SQL"))
        return ckSQL;
    return ckNone;
}

TItem ExtractItem(const QString& line, int start)
{
    TItem r;
    const qsizetype len = line.size();
    // A negative start reads from index 0.
    qsizetype i = qsizetype(start) + 1;
    if (i < 0)
        i = 0;
    const qsizetype from = i;
    while (i < len && line[i] != ';')
        ++i;
    if (from < len)
        r.value = line.mid(from, i - from);
    r.end = int(std::min<qsizetype>(i, len));
    // For "=a;b" from 0: the value is "a", end is 2, and more is true. The next call from 2 gives
    // "b" with more false, as does "=a;".
    r.more = i + 1 < len;
    return r;
}
