#pragma once
// The shake driver: runs one recipe template from start to end inside one transaction on the
// destination, and reports a result byte, three counters and a dump text.
#include "tumbler/engine/shake_dm.h"
#include "tumbler/engine/shake_rec.h"
#include <QString>
#include <cstdint>
#include <functional>

// Bits of the shake result.
enum : std::uint8_t {
    srNotLoaded = 0x01,  // the template was not loaded (load result in the dump text)
    srNotOpened = 0x02,  // connections or row sets did not open (open result in the dump text)
    srEditFailed = 0x04, // at least one E step failed
    srInsertFailed = 0x08, // at least one I step failed
    srRolledBack = 0xF0, // steps failed and [ALLWAYSROLLBACK]: the whole template rolled back
};

// The progress gauge of the main window: receives 0..100.
using TShakeGauge = std::function<void(int percent)>;

// What a run has found so far: the result byte, the counters and the dump text.
struct TShakeRun {
    std::uint8_t result = 0;
    QString dumpText;
    int mixedCount = 0;
    int iCount = 0;
    int eCount = 0;
};

// Notes a step result: nothing for 0; a dump line with [USEDUMP]; 0x04 (E) or 0x08 (I) for a
// failed step. A not-applicable step (0xAA) is listed but leaves the bits as they are.
void LogStepResult(TShakeRun& run, TshakeDM& dm, const TShakeRec& rec, char letter, std::uint8_t r);

// The gauge value after a source row: record number x 100 / record count, half to even.
int ShakeGaugePercent(int recNo, int recordCount);

// Runs one recipe template: entry is the list entry (looked up as homeDir\datafiles\ + its file
// name when no file of that name exists). Returns the shake result (0 = success) and fills the
// dump text ("load XX[, open XX][CR LF step lines]") and the three counters.
// An error of the data layer that escapes a step ends the template: the transaction is rolled
// back, everything is closed, the result gets 0x04 (E) or 0x08 (I) - both outside the steps -
// and the dump text a line "<E|I|T>:<record number> error: <message>".
std::uint8_t ShakeOn(TshakeDM& dm, const QString& entry, const QString& homeDir, const TShakeGauge& gauge,
                   QString& dumpText, int& mixedCount, int& iCount, int& eCount);
// Shake on the program's data module (the run loop's entry point).
std::uint8_t Shake(const QString& entry, const QString& homeDir, const TShakeGauge& gauge,
                   QString& dumpText, int& mixedCount, int& iCount, int& eCount);
