#pragma once
// Reads a recipe template into a recipe record.
#include "tumbler/engine/shake_rec.h"
#include <QString>
#include <cstdint>

// Bits of the load result.
enum : std::uint8_t {
    lrNotFound = 0x01,       // file not found
    lrReadFailed = 0x02,     // file could not be opened or read
    lrLineError = 0x04,      // a line raised an error while read or applied
    lrUnknownLine = 0x08,    // a line that is neither empty, comment nor section
    lrFieldListTables = 0x10, // [USEFIELDLIST] with different table names
    lrSlaveLinks = 0x20,     // slave tables without all four link fields
    lrTimeTableBad = 0x40,   // invalid schedule entry
    lrTimeTableNotNow = 0x80, // the schedule does not allow a run now
    lrIncomplete = 0xFF,     // required content missing (replaces every other bit)
};

// Applies one line to the record; false when the line does not start with a section keyword.
bool ParseTemplateLine(const QString& line, TShakeRec& rec);

// Clears and fills the record from the template file and returns the load result. A missing
// file gives 0x01 and leaves the record untouched. The schedule is checked at the local clock.
std::uint8_t LoadShakeTemplate(const QString& path, TShakeRec& rec);
