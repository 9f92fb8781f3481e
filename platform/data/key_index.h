#pragma once
// A hash index over one or more columns of a row store, for locate and lookup: chained
// buckets in two integer vectors (no node per row), kept valid as rows change.
#include "platform/data/row_store.h"
#include <vector>

namespace platform::data {

class KeyIndex {
public:
    KeyIndex(const RowStore& store, std::vector<int> columns);
    const std::vector<int>& columns() const { return cols_; }

    void Add(int row);
    void Remove(int row);
    // Rows whose key cells equal the (converted) key values, in no particular order.
    std::vector<int> Find(const QVariantList& key) const;
    // Calls f(row) for every matching row; `key` holds one converted value per column.
    template <typename F>
    void ForEachMatch(const QVariant* key, F f) const
    {
        const size_t b = size_t(hashKey(key) & (heads_.size() - 1));
        for (int r = heads_[b]; r != -1; r = next_[size_t(r)]) {
            bool eq = true;
            for (size_t i = 0; i < cols_.size() && eq; ++i)
                eq = store_.CellEquals(r, cols_[i], key[i]);
            if (eq)
                f(r);
        }
    }

private:
    uint64_t hashRow(int row) const;
    uint64_t hashKey(const QVariant* key) const;
    void grow();

    const RowStore& store_;
    std::vector<int> cols_;
    PodVector<int> heads_; // bucket -> first row, -1 when empty
    PodVector<int> next_;  // row -> next row in its bucket, -1 at the end
    PodVector<char> in_;   // row is in the index
    size_t count_ = 0;
};

} // namespace platform::data
