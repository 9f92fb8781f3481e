/*
 * Turns a recipe template file into a TShakeRec. LoadShakeTemplate reads the file line by line,
 * skips empty lines and those starting with ";", and hands every other line to ParseTemplateLine.
 * ParseTemplateLine finds the keyword at the line's start and pulls the values after it with a
 * ValueReader, which steps from one ";" to the next. After the last line, the loader derives the
 * has* flags and adds bits for inconsistent settings, the schedule check and missing required
 * content.
 */
#include "tumbler/engine/template_loader.h"
#include "platform/os/ansi_text.h"
#include "platform/os/paths.h"
#include "tumbler/engine/schedule.h"
#include "tumbler/engine/template_sections.h"
#include "tumbler/util/stv_values.h"
#include "tumbler/util/text_tests.h"

namespace {

// Reads the values of one section line in order.
class ValueReader {
public:
    // line_ is a reference, so the line must outlive the reader. pos_ starts on the character
    // after the keyword, which ExtractItem skips: "[SOURCETABLE]=T1" yields "T1".
    ValueReader(const QString& line, int separator) : line_(line), pos_(separator) {}

    QString next()
    {
        // Each call resumes at the ";" that ended the previous value. Calls past the last value
        // give empty text, so sections reading a fixed number of values leave the missing ones
        // empty.
        const TItem item = ExtractItem(line_, pos_);
        pos_ = item.end;
        more_ = item.more;
        return item.value;
    }
    // More values follow the last one read (true before the first).
    bool more() const { return more_; }

private:
    const QString& line_;
    int pos_;
    bool more_ = true;
};

// [SOURCEDATASOURCE] / [DESTDATASOURCE]: the first value always, the others while more follow.
void ReadDataSource(ValueReader& r, QString* const fields[5])
{
    *fields[0] = r.next();
    // A line with two values sets the data source and user ID and leaves the password, port and
    // catalog as they were.
    for (int i = 1; i < 5 && r.more(); ++i)
        *fields[i] = r.next();
}

template <std::size_t N>
void ReadList(ValueReader& r, int& count, std::array<QString, N>& list)
{
    // count carries over between lines, so a repeated section appends until N entries and drops
    // the rest. The first value is always taken, so a section line without values adds an empty
    // entry.
    while (count < int(N) && r.more()) {
        list[count] = Str50(r.next());
        ++count;
    }
}

QString Timeout(const QString& value)
{
    return IsDigitText(value, '=', 0) ? value : QStringLiteral("60");
}

} // namespace

bool ParseTemplateLine(const QString& line, TShakeRec& rec)
{
    const int section = FindSection(line);
    if (section == secNone)
        return false;
    ValueReader r(line, int(SectionKeyword(section).size()));
    switch (section) {
    case secSourceType:
        // The kind is searched in the whole line, not in a value.
        rec.srcType = ConnKindOf(line);
        break;
    case secDestType:
        rec.destType = ConnKindOf(line);
        break;
    case secSourceDataSource: {
        QString* const f[5] = {&rec.srcDataSource, &rec.srcUserID, &rec.srcPassword,
                               &rec.srcPort, &rec.srcInitCatalog};
        ReadDataSource(r, f);
        break;
    }
    case secDestDataSource: {
        QString* const f[5] = {&rec.destDataSource, &rec.destUserID, &rec.destPassword,
                               &rec.destPort, &rec.destInitCatalog};
        ReadDataSource(r, f);
        break;
    }
    case secSourceCatalog: rec.srcCatalog = r.next(); break;
    case secSourceTable: rec.srcTable = Str50(r.next()); break;
    case secDestCatalog: rec.destCatalog = r.next(); break;
    case secDestTable: rec.destTable = Str50(r.next()); break;
    case secSlaveTables:
        rec.destSlaveTable = Str50(r.next());
        rec.srcSlaveTable = Str50(r.next());
        break;
    case secSlaveLinks:
        rec.destMasterLink = Str50(r.next());
        rec.destSlaveLink = Str50(r.next());
        rec.srcMasterLink = Str50(r.next());
        rec.srcSlaveLink = Str50(r.next());
        rec.linkType = std::uint8_t(StvTypeOf(Str50(r.next())));
        break;
    case secIndexFields:
        // Every slot is written, so a line with fewer values clears the remaining index fields.
        for (QString& f : rec.indexFields)
            f = Str50(r.next());
        break;
    case secFilterString: rec.filterString = r.next(); break;
    case secQueryString: rec.queryString = r.next(); break;
    case secEditOnFields: ReadList(r, rec.editOnCount, rec.editOnFields); break;
    case secInsertOnFields: ReadList(r, rec.insertOnCount, rec.insertOnFields); break;
    case secUnusedFields: ReadList(r, rec.unusedCount, rec.unusedFields); break;
    case secMixField:
    case secMixValue: {
        TMixList& m = rec.mixList;
        // Entries beyond the maximum are dropped without a result bit, here and in the schedule
        // and date lists below.
        if (m.mixCount >= kMaxMixItems)
            break;
        TMixRec& e = m.mixItems[m.mixCount];
        ++m.mixCount;
        e = TMixRec();
        e.destField = Str50(r.next());
        // [MIXFIELD] names a source field. [MIXVALUE] holds a fixed text with its type, and
        // TextToStvValue sets valueOk, which the steps check before writing the value.
        if (section == secMixField) {
            e.srcField = Str50(r.next());
        } else {
            e.valueText = Str50(r.next());
            e.valueType = std::uint8_t(StvTypeOf(Str50(r.next())));
            e.value = TextToStvValue(e.valueText, e.valueType, e.valueOk);
        }
        break;
    }
    case secUseFieldList: rec.useFieldList = true; break;
    case secAllwaysRollback: rec.allwaysRollback = true; break;
    case secUseDump: rec.useDump = true; break;
    case secIgnoreListLenDiff: rec.ignoreListLenDiff = true; break;
    case secSourceTimeout: rec.srcTimeout = Timeout(r.next()); break;
    case secDestTimeout: rec.destTimeout = Timeout(r.next()); break;
    case secTimeTableControl: {
        TTimeTableControlList& t = rec.timeTable;
        if (t.ttCount >= kMaxTimeTable)
            break;
        TTimeTableControlRec& e = t.ttItems[t.ttCount];
        ++t.ttCount;
        e.unitName = Str50(r.next());
        e.unitList = r.next();
        break;
    }
    case secQueryVarDate: {
        if (rec.varDateCount >= kMaxVarDates)
            break;
        TVarDateRec& e = rec.varDates[rec.varDateCount];
        ++rec.varDateCount;
        e.vdField = Str50(r.next());
        e.vdMacro = Str50(r.next());
        break;
    }
    case secQueryInList:
        rec.queryInList.inField = Str50(r.next());
        rec.queryInList.inFileName = r.next();
        rec.queryInList.inOption = Str50(r.next());
        break;
    case secDumpFieldName: rec.dumpFieldName = Str50(r.next()); break;
    default: break;
    }
    return true;
}

std::uint8_t LoadShakeTemplate(const QString& path, TShakeRec& rec)
{
    using namespace platform::os;
    // The file test comes before the record is cleared, so lrNotFound leaves the caller's record
    // untouched.
    if (!FileExists(path))
        return lrNotFound;
    rec = TShakeRec();
    std::uint8_t result = 0;

    AnsiReader reader;
    if (!reader.open(path))
        return result | lrReadFailed;
    QString line;
    for (;;) {
        // The try sits inside the loop, so a failing line only marks lrLineError and reading goes
        // on.
        try {
            if (!reader.readLine(line))
                break;
            if (line.isEmpty() || line.front() == ';')
                continue;
            if (!ParseTemplateLine(line, rec))
                result |= lrUnknownLine;
        } catch (...) {
            // Out of memory on a huge line and the like: mark it and go on with the next.
            result |= lrLineError;
            line.clear();
        }
    }
    // readLine stops at the end or at a read error; only the end is a good stop.
    if (!reader.atEnd())
        return result | lrReadFailed;
    reader.close();

    // hasInList also needs the list file to exist at load time.
    rec.hasFilter = !rec.filterString.isEmpty();
    rec.hasUnused = rec.unusedCount > 0;
    rec.hasEditOn = rec.editOnCount > 0;
    rec.hasInsertOn = rec.insertOnCount > 0;
    rec.hasSlaves = !rec.srcSlaveTable.isEmpty() && !rec.destSlaveTable.isEmpty();
    rec.hasTimeTable = rec.timeTable.ttCount > 0;
    rec.hasVarDate = rec.varDateCount > 0;
    rec.hasInList = !rec.queryInList.inField.isEmpty() && !rec.queryInList.inFileName.isEmpty()
        && FileExists(rec.queryInList.inFileName);
    rec.hasQuery = !rec.queryString.isEmpty();

    // Field-list entries copy fields of the same name, so differing table names are flagged but
    // the template is still loaded.
    if (rec.useFieldList && rec.srcTable != rec.destTable)
        result |= lrFieldListTables;
    if (rec.hasSlaves
        && (rec.destMasterLink.isEmpty() || rec.destSlaveLink.isEmpty()
            || rec.srcMasterLink.isEmpty() || rec.srcSlaveLink.isEmpty()))
        result |= lrSlaveLinks;
    if (rec.hasTimeTable)
        result |= CheckTimeTable(rec.timeTable);

    // Required: both connection kinds, both data sources, both tables, and at least one edit key,
    // insert key or mix entry.
    const bool complete = rec.destType != 0 && rec.srcType != 0 && !rec.srcDataSource.isEmpty()
        && !rec.destDataSource.isEmpty() && !rec.destTable.isEmpty() && !rec.srcTable.isEmpty()
        && (rec.editOnCount != 0 || rec.insertOnCount != 0 || rec.mixList.mixCount != 0);
    // 0xFF overwrites the other bits: an unknown line (0x08) in an incomplete template still gives
    // 0xFF.
    if (!complete)
        result = lrIncomplete;
    return result;
}
