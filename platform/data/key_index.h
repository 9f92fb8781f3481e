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
        const uint64_t h = hashKey(key);
        const size_t b = size_t(h & (heads_.size() - 1));
        for (int r = heads_[b]; r != -1; r = links_[size_t(r)].next) {
            if (links_[size_t(r)].hash != uint32_t(h))
                continue; // another key: the row itself need not be read
            bool eq = true;
            for (size_t i = 0; i < cols_.size() && eq; ++i)
                eq = store_.CellEquals(r, cols_[i], key[i]);
            if (eq)
                f(r);
        }
    }

    // Asks the processor to bring in the key's bucket ahead of a lookup.
    void Prefetch(const QVariant* key) const
    {
        if (!heads_.empty())
            __builtin_prefetch(&heads_[size_t(hashKey(key) & (heads_.size() - 1))]);
    }

private:
    uint64_t hashRow(int row) const;
    uint64_t hashKey(const QVariant* key) const;
    void grow();

    const RowStore& store_;
    std::vector<int> cols_;
    struct Link {
        int next;      // next row in the bucket, -1 at the end
        uint32_t hash; // low bits of the row's key hash, as it was added
    };
    PodVector<int> heads_; // bucket -> first row, -1 when empty
    PodVector<Link> links_; // per row
    PodVector<char> in_;    // row is in the index
    size_t count_ = 0;
};

} // namespace platform::data
