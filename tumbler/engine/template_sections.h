#pragma once
// Line syntax of recipe templates: section keywords, connection kinds and values.
#include <QString>
#include <cstdint>

// Section numbers: the keyword's position in the keyword table (1..28), 0 for none.
enum TSection : int {
    secNone = 0,
    secSourceType = 1,
    secSourceDataSource,
    secSourceCatalog,
    secSourceTable,
    secDestType,
    secDestDataSource,
    secDestCatalog,
    secDestTable,
    secSlaveTables,
    secSlaveLinks,
    secIndexFields,
    secFilterString,
    secQueryString,
    secEditOnFields,
    secInsertOnFields,
    secUnusedFields,
    secMixField,
    secMixValue,
    secUseFieldList,
    secAllwaysRollback,
    secSourceTimeout,
    secDestTimeout,
    secTimeTableControl,
    secQueryVarDate,
    secQueryInList,
    secUseDump,
    secDumpFieldName,
    secIgnoreListLenDiff,
};
constexpr int kSectionCount = 28;

// The keyword of section 1..28 ("[SOURCETYPE]" ...); empty for any other number.
QString SectionKeyword(int section);

// The section whose keyword begins the line (case-sensitive, column 1), 0 when none.
int FindSection(const QString& line);

// Connection kind found anywhere in the line: MSQ 4, XLS 3, MDB 2, SQL 1, else 0.
std::uint8_t ConnKindOf(const QString& line);

struct TItem {
    QString value;
    int end = 0;       // index of the ";" that ended the value, or past the line's end
    bool more = false; // that ";" is not the last character of the line
};

// The value that starts right after index start (0-based; the character at start is
// skipped) and runs to the next ";" or the end of the line.
TItem ExtractItem(const QString& line, int start);
