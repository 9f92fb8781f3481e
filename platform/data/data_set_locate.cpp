// Locate, lookup and the key indexes behind them.
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include "platform/data/value_convert.h"

namespace platform::data {

// Resolves a ";"-separated field list to column indexes, each name trimmed and looked up with
// FieldIndexOrThrow. Empty parts are skipped, so "A;;B" gives two columns, and a list with no
// names at all throws. The columns for the last text are kept, so a Locate that repeats the same
// list skips the split and the lookups.
const std::vector<int>& DataSet::parseFieldList(const QString& fields)
{
    if (fields == lastFields_ && !lastCols_.empty())
        return lastCols_;
    std::vector<int> cols;
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts))
        cols.push_back(FieldIndexOrThrow(f.trimmed()));
    if (cols.empty())
        throw DataError(QStringLiteral("No key fields are given."));
    lastFields_ = fields;
    lastCols_ = std::move(cols);
    return lastCols_;
}

// Returns the key index for exactly these columns in this order. It is built on first use from
// every store row not marked deleted. Rows hidden by the filter are indexed too and are sorted out
// later by visiblePos. lastIndex_ spares the map search when the same columns come again.
KeyIndex& DataSet::indexFor(const std::vector<int>& cols)
{
    if (lastIndex_ && lastIndex_->columns() == cols)
        return *lastIndex_;
    auto it = indexes_.find(cols);
    if (it != indexes_.end())
        return *(lastIndex_ = it->second.get());
    auto idx = std::make_unique<KeyIndex>(store_, cols);
    for (int r = 0, n = store_.RowCount(); r < n; ++r)
        if (!deleted_[size_t(r)])
            idx->Add(r);
    return *(lastIndex_ = indexes_.emplace(cols, std::move(idx)).first->second.get());
}

// Drops a store row from every index built so far, so that later searches cannot return it.
void DataSet::indexRemove(int row)
{
    for (auto& [cols, idx] : indexes_)
        idx->Remove(row);
}

// Enters a store row into every index built so far; an index built later picks the row up in
// indexFor.
void DataSet::indexAdd(int row)
{
    for (auto& [cols, idx] : indexes_)
        idx->Add(row);
}

// Maps a store row to its position in the current order, or -1 when the row is not in the view.
// Without identity, the inverse of view_ is built once and reused while posValid_ holds. For
// example, view_ = {4, 1} gives row 4 position 0, row 1 position 1 and every other row -1.
int DataSet::visiblePos(int row)
{
    if (identity_)
        return row;
    if (!posValid_) {
        posOf_.assign(size_t(store_.RowCount()), -1);
        for (size_t i = 0; i < view_.size(); ++i)
            posOf_[size_t(view_[i])] = int(i);
        posValid_ = true;
    }
    return size_t(row) < posOf_.size() ? posOf_[size_t(row)] : -1;
}

// The key values converted to the key fields' types; false when one cannot match.
bool DataSet::convertKey(const std::vector<int>& cols, const QVariant& values, KeyValues& key) const
{
    // One value for one field, else a list of as many values as fields.
    key.resize(qsizetype(cols.size()));
    // A one-field key given as a list takes the list path below, so the list must then hold
    // exactly one value.
    if (cols.size() == 1 && TypeIdOf(values) != QMetaType::QVariantList) {
        const FieldType type = store_.type(cols[0]);
        // A non-null value already in the field's storage form is used as it is; anything else,
        // null included, goes through conversion.
        if (HasStorageForm(type, TypeIdOf(values)) && !values.data_ptr().is_null) {
            key[0] = values;
            return true;
        }
        return TryConvertToFieldType(type, values, key[0]); // a value of another type matches nothing
    }
    const QVariantList list = values.toList();
    // A count that does not match is a caller error and throws, while a value that cannot convert
    // means no row can match and returns false.
    if (size_t(list.size()) != cols.size())
        throw DataError(QStringLiteral("The number of key values does not match the number of key fields."));
    for (size_t i = 0; i < cols.size(); ++i)
        if (!TryConvertToFieldType(store_.type(cols[i]), list[qsizetype(i)], key[qsizetype(i)]))
            return false;
    return true;
}

bool DataSet::findRow(const QString& fields, const QVariant& values, int& row, int& pos)
{
    requireActive();
    const std::vector<int>& cols = parseFieldList(fields);
    KeyValues key;
    if (!convertKey(cols, values, key))
        return false;
    // The index yields matches in its own order. Keeping the smallest visible position picks the
    // first match in the current order and skips matched rows that are outside the view.
    pos = -1;
    indexFor(cols).ForEachMatch(key.constData(), [&](int r) {
        const int p = visiblePos(r);
        if (p >= 0 && (pos < 0 || p < pos))
            pos = p;
    });
    if (pos < 0)
        return false;
    // Turns the chosen position back into its store row.
    row = identity_ ? pos : view_[size_t(pos)];
    return true;
}

void DataSet::PrepareLocate(const QString& fields)
{
    requireActive();
    indexFor(parseFieldList(fields));
}

void DataSet::PrefetchLocate(const QString& fields, const QVariant& values)
{
    requireActive();
    const std::vector<int>& cols = parseFieldList(fields);
    KeyValues key;
    if (convertKey(cols, values, key))
        indexFor(cols).Prefetch(key.constData());
}

bool DataSet::RecordMatches(const QString& fields, const QVariant& values)
{
    requireActive();
    // Only a browsed record at a valid position is compared; while editing or inserting the answer
    // is false.
    if (state_ != DataSetState::Browse || pos_ < 0 || pos_ >= viewCount())
        return false;
    const std::vector<int>& cols = parseFieldList(fields);
    KeyValues key;
    if (!convertKey(cols, values, key))
        return false;
    // Compares the stored row cell by cell, with no index built or used.
    const int row = storeRowAt(pos_);
    for (size_t i = 0; i < cols.size(); ++i)
        if (!store_.CellEquals(row, cols[i], key[qsizetype(i)]))
            return false;
    return true;
}

// With no match the cursor stays where it was and false is returned; a match moves the cursor and
// then calls notifyCursor.
bool DataSet::Locate(const QString& fields, const QVariant& values)
{
    requireActive();
    checkBrowseMode();
    int row = -1, pos = -1;
    if (!findRow(fields, values, row, pos))
        return false;
    positionAt(pos);
    notifyCursor();
    return true;
}

QVariant DataSet::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    requireActive();
    // Copied rather than kept as a reference, because findRow parses keyFields next and overwrites
    // the cached list that parseFieldList returned.
    const std::vector<int> result = parseFieldList(resultFields);
    int row = -1, pos = -1;
    if (!findRow(keyFields, keyValues, row, pos))
        return {};
    // Reads the stored row, not an edit buffer. One result field gives its plain value; several
    // give a list in the order they were named.
    if (result.size() == 1)
        return store_.valueAt(row, result[0]);
    QVariantList out;
    for (int c : result)
        out << store_.valueAt(row, c);
    return out;
}

} // namespace platform::data
