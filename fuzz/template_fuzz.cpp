// Feeds arbitrary bytes to the recipe template reader: line by line through ParseTemplateLine,
// and as a whole file through LoadShakeTemplate. Checks that capacities and 50-character
// fields hold, and that the load result agrees with the record.
#include "platform/os/ansi_text.h"
#include "platform/os/day_serial.h"
#include "tumbler/engine/schedule.h"
#include "tumbler/engine/template_loader.h"
#include "tumbler/util/schedule_helpers.h"
#include <QByteArray>
#include <QDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Aborting makes the fuzzer record the current input as a crash.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Whatever input filled it, a record must stay within its capacities. Type codes must stay
// bounded, each count must be within its kMax constant, text fields must be at most kStr50 long,
// and each mix item's ok flag must match its value. Time-table unit sets must fit under bit 56,
// and timeouts may hold digits only.
void CheckRecord(const TShakeRec& r)
{
    Check(r.srcType <= 4 && r.destType <= 4 && r.linkType <= 5);
    Check(r.editOnCount >= 0 && r.editOnCount <= kMaxKeyFields);
    Check(r.insertOnCount >= 0 && r.insertOnCount <= kMaxKeyFields);
    Check(r.unusedCount >= 0 && r.unusedCount <= kMaxUnusedFields);
    Check(r.mixList.mixCount >= 0 && r.mixList.mixCount <= kMaxMixItems);
    Check(r.timeTable.ttCount >= 0 && r.timeTable.ttCount <= kMaxTimeTable);
    Check(r.varDateCount >= 0 && r.varDateCount <= kMaxVarDates);
    for (const QString* s : {&r.srcTable, &r.destTable, &r.srcSlaveTable, &r.destSlaveTable,
                             &r.destMasterLink, &r.destSlaveLink, &r.srcMasterLink, &r.srcSlaveLink,
                             &r.dumpFieldName, &r.queryInList.inField, &r.queryInList.inOption})
        Check(s->size() <= kStr50);
    for (int i = 0; i < r.mixList.mixCount; ++i) {
        const TMixRec& m = r.mixList.mixItems[i];
        Check(m.srcField.size() <= kStr50 && m.destField.size() <= kStr50 && m.valueText.size() <= kStr50);
        Check(m.valueType <= 5);
        Check(m.valueOk == m.value.isValid());
    }
    for (int i = 0; i < r.timeTable.ttCount; ++i) {
        const TTimeTableControlRec& t = r.timeTable.ttItems[i];
        Check(t.unitName.size() <= kStr50);
        // Each entry's unit list is parsed again with the unit its name gives. A valid result must
        // name at least one unit and no bit at 56 or above.
        const TUnitList l = ParseUnitList(t.unitList, TimeUnitOf(t.unitName));
        Check(!l.valid || (l.set != 0 && l.set < (TUnitSet(1) << 56)));
    }
    for (const QString* s : {&r.srcTimeout, &r.destTimeout})
        for (QChar c : *s)
            Check(c >= '0' && c <= '9');
}

// One temp file per process, named by PID, so parallel fuzzing jobs do not overwrite each other's
// template.
QString TemplatePath()
{
    static const QString path =
        QDir::tempPath() + QString("/template_fuzz_%1.qbt").arg(qint64(::getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process and pins the clock, so anything the parser derives from the current
    // time repeats exactly.
    static const bool clockFixed = [] {
        platform::os::SetClock([] { return QDateTime(QDate(2011, 3, 7), QTime(10, 0)); });
        return true;
    }();
    (void)clockFixed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Line by line, as the loader reads them (CR LF or LF).
    TShakeRec rec;
    // Lines are split at LF, any trailing CR is dropped, and each line is decoded as ANSI text.
    // All lines feed one record, so their effects add up.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        ParseTemplateLine(platform::os::DecodeAnsi(line), rec);
    }
    CheckRecord(rec);
    // Run at a fixed moment on whatever time table the lines produced; any crash or abort inside
    // it is reported.
    CheckTimeTable(rec.timeTable, QDateTime(QDate(2020, 12, 31), QTime(23, 59)));

    // The whole file.
    if (std::FILE* f = std::fopen(QFile::encodeName(TemplatePath()).constData(), "wb")) {
        // The raw bytes go to the file unchanged, so the loader sees exactly the fuzzed input.
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        TShakeRec loaded;
        const std::uint8_t result = LoadShakeTemplate(TemplatePath(), loaded);
        CheckRecord(loaded);
        // The load must never return 0x01. With 0xFF, only the capacity checks above apply.
        Check(result != 0x01);
        // Any other result requires both types and tables set, at least one key or mix field, and
        // flags that agree with their counts. Bit 0x10 must be set exactly when useFieldList is on
        // and the source and destination tables differ.
        if (result != 0xFF) {
            Check(loaded.srcType != 0 && loaded.destType != 0);
            Check(!loaded.srcTable.isEmpty() && !loaded.destTable.isEmpty());
            Check(loaded.editOnCount + loaded.insertOnCount + loaded.mixList.mixCount > 0);
            Check(loaded.hasEditOn == (loaded.editOnCount > 0));
            Check(loaded.hasTimeTable == (loaded.timeTable.ttCount > 0));
            Check(((result & 0x10) != 0) == (loaded.useFieldList && loaded.srcTable != loaded.destTable));
        }
    }
    return 0;
}
