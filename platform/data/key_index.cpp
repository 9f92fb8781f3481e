/*
 * Maps key columns to row numbers with a chained hash table. heads_ holds each bucket's first row,
 * and links_ threads the chains. links_ also keeps each row's low 32 hash bits, so rehashing and
 * rejecting a different key need no cell reads. in_ marks the indexed rows and count_ counts them.
 * The constructor only sizes the tables; rows enter through Add.
 */
#include "platform/data/key_index.h"

namespace platform::data {

namespace {
uint64_t Combine(uint64_t h, uint64_t v)
{
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
}
} // namespace

KeyIndex::KeyIndex(const RowStore& store, std::vector<int> columns) : store_(store), cols_(std::move(columns))
{
    // Picks the smallest power of two, at least 16, that is at least twice the row count: 100 rows
    // give 256 buckets. A power of two lets a mask pick the bucket.
    size_t buckets = 16;
    while (buckets < size_t(store.RowCount()) * 2)
        buckets <<= 1;
    heads_.fill(buckets, -1);
    links_.fill(size_t(store.RowCount()), Link{-1, 0});
    in_.fill(size_t(store.RowCount()), 0);
}

uint64_t KeyIndex::hashRow(int row) const
{
    uint64_t h = 0;
    for (int c : cols_)
        h = Combine(h, store_.HashCell(row, c));
    return h;
}

uint64_t KeyIndex::hashKey(const QVariant* key) const
{
    uint64_t h = 0;
    for (size_t i = 0; i < cols_.size(); ++i)
        h = Combine(h, RowStore::HashValue(store_.type(cols_[i]), key[i]));
    return h;
}

// Doubles the buckets; the rows' hashes are kept, so the rows are not read again. The
// bucket count never exceeds 2^31, so the kept low 32 bits choose the bucket.
void KeyIndex::grow()
{
    heads_.fill(heads_.size() * 2, -1);
    const uint64_t mask = heads_.size() - 1;
    for (size_t r = 0; r < in_.size(); ++r)
        if (in_[r]) {
            const size_t b = size_t(links_[r].hash & mask);
            links_[r].next = heads_[b];
            heads_[b] = int(r);
        }
}

void KeyIndex::Add(int row)
{
    if (size_t(row) >= links_.size()) {
        // Grows by at least half, so rows added in order resize rarely: 100 slots and row 100 give
        // 150.
        const size_t n = std::max(size_t(row) + 1, links_.size() + links_.size() / 2);
        links_.resize(n, Link{-1, 0});
        in_.resize(n, 0);
    }
    if (in_[size_t(row)])
        return;
    // Keeps at most one row per two buckets: with 16 buckets the eighth row fits and the ninth
    // doubles them to 32.
    if ((count_ + 1) * 2 > heads_.size())
        grow();
    const uint64_t h = hashRow(row);
    const size_t b = size_t(h & (heads_.size() - 1));
    links_[size_t(row)] = Link{heads_[b], uint32_t(h)};
    heads_[b] = row;
    in_[size_t(row)] = 1;
    ++count_;
}

void KeyIndex::Remove(int row)
{
    if (size_t(row) >= in_.size() || !in_[size_t(row)])
        return;
    const size_t b = size_t(links_[size_t(row)].hash & (heads_.size() - 1));
    // Walks through the pointer that names each row, so unlinking the head and unlinking a later
    // row are the same store.
    int* link = &heads_[b];
    while (*link != -1 && *link != row)
        link = &links_[size_t(*link)].next;
    if (*link == row)
        *link = links_[size_t(row)].next;
    links_[size_t(row)].next = -1;
    in_[size_t(row)] = 0;
    --count_;
}

std::vector<int> KeyIndex::Find(const QVariantList& key) const
{
    std::vector<int> out;
    // A key of the wrong length matches nothing.
    if (size_t(key.size()) == cols_.size())
        ForEachMatch(key.constData(), [&](int r) { out.push_back(r); });
    return out;
}

} // namespace platform::data
