#pragma once
// The edit (E) and insert (I) steps of a source row: keys, field mapping and the automatic
// field list. Preconditions: OpenShake gave 0 and sMQuery stands on the current source row.
#include "tumbler/engine/shake_dm.h"
#include "tumbler/engine/shake_rec.h"
#include <QString>
#include <QStringList>
#include <cstdint>

// Step results.
enum : std::uint8_t {
    stWritten = 0x00,       // the row (and its slave rows) was written
    stFieldsFailed = 0x01,  // the field transfer failed; the edit or append was cancelled
    stPostFailed = 0x02,    // posting failed; the edit or append was cancelled
    stSlavesGone = 0x04,    // E: no destination slave rows deleted; I: new row not found again
    stSlavesFailed = 0x08,  // the slave rows could not be copied
    stNotApplicable = 0xAA, // no key, or (E) no such row, or (I) the row exists already
};

// Exact, case-sensitive membership of a name.
bool HasName(const QStringList& names, const QString& name);
bool HasName(const TNameList& names, const QString& name);

// A destination field [USEFIELDLIST] maps: not empty, not a mix entry's destField, not among
// the unused fields and not index field 1.
bool IsAutoListField(const TShakeRec& rec, const QString& name);
// With [USEFIELDLIST]: a field copy of the same name for every further destination field.
void AddFieldListEntries(TshakeDM& dm, TShakeRec& rec);
// The srcField of the last mix entry for the destination field; empty when none.
QString SourceFieldOf(const TShakeRec& rec, const QString& destField);

// The key names and the current source row's key values; false when a key field has no
// mapped source field or it cannot be read.
bool BuildEditKey(TshakeDM& dm, const TShakeRec& rec);
bool BuildInsertKey(TshakeDM& dm, const TShakeRec& rec);

// A hint for the edit step of the source's next row: its key's place in the destination
// index is fetched into the processor cache ahead.
void PrefetchNextEditKey(TshakeDM& dm, const TShakeRec& rec);
bool TransferEditFields(TshakeDM& dm, const TShakeRec& rec);
bool TransferInsertFields(TshakeDM& dm, const TShakeRec& rec);

// Errors of the data layer outside the guarded places (the locate, reading link fields)
// escape these steps; the driver ends the template on them.
std::uint8_t EditStep(TshakeDM& dm, const TShakeRec& rec);
std::uint8_t InsertStep(TshakeDM& dm, const TShakeRec& rec);
