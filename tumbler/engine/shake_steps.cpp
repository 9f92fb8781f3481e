/*
 * Carries one source row into the destination table. EnsurePlan turns the mix list and the edit
 * and insert key lists into column numbers cached in dm, BuildKey reads key values from the
 * current sMQuery row, and EditStep or InsertStep locate, fill and post the row in dMQuery before
 * replacing its slave rows. EditStep leaves dm.editKeyMissing set when it built its key but found
 * no row. InsertStep reads and clears that flag, so for one source row EditStep must run first if
 * its key is to be reused.
 */
#include "tumbler/engine/shake_steps.h"
#include "tumbler/engine/shake_slaves.h"
#include <exception>

using platform::data::DataSet;

bool HasName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseSensitive);
}

bool HasName(const TNameList& names, const QString& name)
{
    return names.contains(name);
}

bool IsAutoListField(const TShakeRec& rec, const QString& name)
{
    // Names are compared with QString ==, so letter case counts: "Id" is auto-listed even when a
    // mix entry targets "ID".
    if (name.isEmpty())
        return false;
    for (int i = 0; i < rec.mixList.mixCount; ++i)
        if (rec.mixList.mixItems[size_t(i)].destField == name)
            return false;
    for (int i = 0; i < rec.unusedCount && i < kMaxUnusedFields; ++i)
        if (rec.unusedFields[size_t(i)] == name)
            return false;
    // name is not empty here, so this excludes it only when it equals the first index field.
    return rec.indexFields[0].isEmpty() || rec.indexFields[0] != name;
}

void AddFieldListEntries(TshakeDM& dm, TShakeRec& rec)
{
    if (!rec.useFieldList)
        return;
    // IsAutoListField also sees entries added in earlier turns, so a repeated name is mapped once.
    // Fields beyond kMaxMixItems entries are skipped without notice.
    for (const QString& name : dm.dMQuery.FieldNames()) {
        if (rec.mixList.mixCount >= kMaxMixItems || !IsAutoListField(rec, name))
            continue;
        TMixRec& m = rec.mixList.mixItems[size_t(rec.mixList.mixCount++)];
        m = TMixRec();
        m.destField = Str50(name);
        m.srcField = Str50(name);
    }
}

QString SourceFieldOf(const TShakeRec& rec, const QString& destField)
{
    // Searching backwards makes the last entry win: entries "A" from "X" and then "A" from "Y"
    // give "Y".
    for (int i = rec.mixList.mixCount - 1; i >= 0; --i)
        if (rec.mixList.mixItems[size_t(i)].destField == destField)
            return rec.mixList.mixItems[size_t(i)].srcField;
    return {};
}

namespace {

TKeyPlan MakeKeyPlan(const TshakeDM& dm, const TShakeRec& rec, int count,
                     const std::array<QString, kMaxKeyFields>& fields)
{
    TKeyPlan plan;
    // The plan is not ok with no keys, or when any key has no mapped source field or the row set
    // lacks that field. srcCols still holds one entry per key, -1 for each unresolved one.
    plan.ok = count > 0;
    QStringList names;
    for (int i = 0; i < count && i < kMaxKeyFields; ++i) {
        const QString& key = fields[size_t(i)];
        names << key;
        const QString src = key.isEmpty() ? QString() : SourceFieldOf(rec, key);
        // The source field is read by name as the row set finds it (letter case aside).
        const int col = src.isEmpty() ? -1 : dm.sMQuery.FieldIndex(src);
        plan.srcCols.push_back(col);
        if (col < 0)
            plan.ok = false;
    }
    // Locate gets the names joined by ";", so keys ID and DATE give "ID;DATE".
    plan.names = names.join(u';');
    return plan;
}

// Resolves the mix list and the keys against the open row sets once per run (again only
// when the mix list grew).
void EnsurePlan(TshakeDM& dm, const TShakeRec& rec)
{
    // The cache is keyed on the mix count alone: a plan built for 5 entries stays while the count
    // is 5, and growing it to 8 forces a rebuild. A column is -1 when its name is absent.
    if (dm.mixPlanCount == rec.mixList.mixCount)
        return;
    dm.mixPlan.assign(size_t(rec.mixList.mixCount), TMixPlanItem());
    for (int i = 0; i < rec.mixList.mixCount; ++i) {
        const TMixRec& m = rec.mixList.mixItems[size_t(i)];
        TMixPlanItem& p = dm.mixPlan[size_t(i)];
        p.destCol = dm.destFieldNames.indexOf(m.destField);
        p.srcCol = dm.sourceFieldNames.indexOf(m.srcField);
    }
    dm.editKeyPlan = MakeKeyPlan(dm, rec, rec.editOnCount, rec.editOnFields);
    dm.insertKeyPlan = MakeKeyPlan(dm, rec, rec.insertOnCount, rec.insertOnFields);
    dm.mixPlanCount = rec.mixList.mixCount;
}

bool BuildKey(TshakeDM& dm, const TKeyPlan& plan, QString& names, QVariant& values)
{
    names = plan.names;
    values.clear();
    if (!plan.ok)
        return false;
    try {
        // One key gives the plain value, several a QVariantList in key order. A read error clears
        // the value and reports false.
        if (plan.srcCols.size() == 1) {
            values = dm.sMQuery.Value(plan.srcCols[0]);
        } else {
            QVariantList list;
            list.reserve(qsizetype(plan.srcCols.size()));
            for (int col : plan.srcCols)
                list << dm.sMQuery.Value(col);
            values = list;
        }
    } catch (const std::exception&) {
        values.clear();
        return false;
    }
    return true;
}

} // namespace

bool BuildEditKey(TshakeDM& dm, const TShakeRec& rec)
{
    EnsurePlan(dm, rec);
    return BuildKey(dm, dm.editKeyPlan, dm.editKeyNames, dm.editKeyValues);
}

bool BuildInsertKey(TshakeDM& dm, const TShakeRec& rec)
{
    EnsurePlan(dm, rec);
    return BuildKey(dm, dm.insertKeyPlan, dm.insertKeyNames, dm.insertKeyValues);
}

void PrefetchNextEditKey(TshakeDM& dm, const TShakeRec& rec)
{
    EnsurePlan(dm, rec);
    const TKeyPlan& plan = dm.editKeyPlan;
    // With 10 rows and the cursor on row 9, next is 10 and out of range. A position below 0 also
    // stops here, as does any key of more than one field.
    const int next = dm.sMQuery.CurrentPosition() + 1;
    if (!plan.ok || plan.srcCols.size() != 1 || next <= 0 || next >= dm.sMQuery.RecordCount())
        return;
    try {
        dm.dMQuery.PrefetchLocate(plan.names, dm.sMQuery.ValueAt(next, plan.srcCols[0]));
    } catch (const std::exception&) {
        // only a hint
    }
}

bool TransferEditFields(TshakeDM& dm, const TShakeRec& rec)
{
    EnsurePlan(dm, rec);
    try {
        for (int i = 0; i < rec.mixList.mixCount; ++i) {
            const TMixPlanItem& p = dm.mixPlan[size_t(i)];
            if (p.destCol < 0)
                continue;
            const TMixRec& m = rec.mixList.mixItems[size_t(i)];
            // A fixed value is written unless it targets the destination master link of a table
            // with slaves. That field then takes the source copy below, when a source field is
            // mapped.
            if (m.valueOk && !(rec.hasSlaves && m.destField == rec.destMasterLink)) {
                dm.dMQuery.SetValue(p.destCol, m.value);
            } else if (p.srcCol >= 0) {
                // Compared as the destination field holds it: an unchanged value is not written.
                dm.dMQuery.SetValueFromIfChanged(p.destCol, dm.sMQuery, p.srcCol);
            }
        }
    } catch (const std::exception&) {
        // Fields set before the error stay in the record until FinishRecord cancels it.
        return false;
    }
    return true;
}

bool TransferInsertFields(TshakeDM& dm, const TShakeRec& rec)
{
    EnsurePlan(dm, rec);
    bool result = true;
    try {
        for (int i = 0; i < rec.mixList.mixCount; ++i) {
            const TMixPlanItem& p = dm.mixPlan[size_t(i)];
            if (p.destCol < 0)
                continue;
            const TMixRec& m = rec.mixList.mixItems[size_t(i)];
            // An entry with neither a valid value nor a source column fails the insert unless
            // [IGNORELISTLENDIFF] is set. The loop still fills the remaining fields.
            if (m.valueOk)
                dm.dMQuery.SetValue(p.destCol, m.value);
            else if (p.srcCol >= 0)
                dm.dMQuery.SetValueFrom(p.destCol, dm.sMQuery, p.srcCol);
            else if (!rec.ignoreListLenDiff)
                result = false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return result;
}

namespace {

// Posts the record the fields were transferred into; a failed transfer or a refused post
// cancels it.
std::uint8_t FinishRecord(DataSet& dest, bool transferred)
{
    if (!transferred) {
        dest.Cancel();
        return stFieldsFailed;
    }
    try {
        dest.Post();
    } catch (const std::exception&) {
        dest.Cancel();
        return stPostFailed;
    }
    return stWritten;
}

} // namespace

std::uint8_t EditStep(TshakeDM& dm, const TShakeRec& rec)
{
    // The flag is cleared first, so a key that cannot be built leaves it false and InsertStep
    // builds its own key.
    dm.editKeyMissing = false;
    if (!BuildEditKey(dm, rec))
        return stNotApplicable;
    DataSet& dest = dm.dMQuery;
    if (!dest.Locate(dm.editKeyNames, dm.editKeyValues)) {
        dm.editKeyMissing = true;
        return stNotApplicable;
    }
    dest.Edit();
    QVariant destLink, srcLink;
    // Both links are read before the transfer, so the old slave rows are found by the link value
    // the row had before its fields changed.
    if (rec.hasSlaves) {
        destLink = dest.Value(rec.destMasterLink);
        srcLink = dm.sMQuery.Value(rec.srcMasterLink);
    }
    if (const std::uint8_t posted = FinishRecord(dest, TransferEditFields(dm, rec)); posted != stWritten)
        return posted;
    // Slave problems only add bits; the master row stays posted. For example, no rows deleted plus
    // a failed copy give 0x04 | 0x08 = 0x0C.
    std::uint8_t result = stWritten;
    if (rec.hasSlaves) {
        if (!DeleteDestSlaves(dm, rec, destLink))
            result |= stSlavesGone;
        if (!CopySlaves(dm, rec, srcLink, destLink))
            result |= stSlavesFailed;
    }
    return result;
}

std::uint8_t InsertStep(TshakeDM& dm, const TShakeRec& rec)
{
    const bool editMissed = dm.editKeyMissing;
    dm.editKeyMissing = false;
    DataSet& dest = dm.dMQuery;
    if (editMissed && dm.insertKeyPlan.names == dm.editKeyPlan.names && dm.insertKeyPlan.srcCols == dm.editKeyPlan.srcCols) {
        // The same key, just built and not found by the edit step.
        dm.insertKeyNames = dm.editKeyNames;
        dm.insertKeyValues = dm.editKeyValues;
    } else {
        // Nothing is appended when the key cannot be built, or when the row is found on the
        // current record or by Locate.
        if (!BuildInsertKey(dm, rec))
            return stNotApplicable;
        // Usually the edit step has just found (and written) the row with this key.
        if (dest.RecordMatches(dm.insertKeyNames, dm.insertKeyValues) || dest.Locate(dm.insertKeyNames, dm.insertKeyValues))
            return stNotApplicable;
    }
    dest.Append();
    if (const std::uint8_t posted = FinishRecord(dest, TransferInsertFields(dm, rec)); posted != stWritten)
        return posted;
    std::uint8_t result = stWritten;
    if (rec.hasSlaves) {
        // The posted row is found again by its insert key to read its master link. If Locate
        // misses, no slave rows are copied.
        if (dest.Locate(dm.insertKeyNames, dm.insertKeyValues)) {
            const QVariant srcLink = dm.sMQuery.Value(rec.srcMasterLink);
            const QVariant destLink = dest.Value(rec.destMasterLink);
            if (!CopySlaves(dm, rec, srcLink, destLink))
                result |= stSlavesFailed;
        } else {
            result |= stSlavesGone;
        }
    }
    return result;
}
