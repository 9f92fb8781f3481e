// The growable arrays under the row store: contents survive growth across the point where an
// array moves from the heap to pages of its own, shrinking, copying and swapping.
#include "platform/data/pod_vector.h"
#include <gtest/gtest.h>
#include <cstdint>

using platform::data::PodVector;

namespace {

template <typename T>
void ExpectSequence(const PodVector<T>& v, size_t n, const char* what)
{
    ASSERT_EQ(v.size(), n) << what;
    for (size_t i = 0; i < n; ++i)
        if (v[i] != T(i * 7 + 1)) {
            ADD_FAILURE() << what << ": element " << i << " is " << int64_t(v[i]);
            return;
        }
}

} // namespace

TEST(PodVectorTest, ContentsSurviveGrowthShrinkCopyAndSwap)
{
    // Element counts below, at and well past 128 KiB of int64 (16384 elements).
    for (size_t n : {size_t(10), size_t(16383), size_t(16384), size_t(16385), size_t(300000)}) {
        SCOPED_TRACE(n);
        PodVector<int64_t> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(int64_t(i * 7 + 1));
        ExpectSequence(v, n, "pushed");

        PodVector<int64_t> copy(v);
        v.shrink_to_fit();
        ExpectSequence(v, n, "shrunk");
        ExpectSequence(copy, n, "copied");

        PodVector<int64_t> small;
        small.push_back(1);
        small.swap(copy);
        ExpectSequence(small, n, "swapped in");
        ASSERT_EQ(copy.size(), 1u);

        // Growing again after a shrink, by unset elements and by filled ones.
        int64_t* tail = v.grow(5);
        for (int i = 0; i < 5; ++i)
            tail[i] = -1;
        v.resize(n + 100000, 42);
        EXPECT_EQ(v[n + 4], -1);
        EXPECT_EQ(v[n + 5], 42);
        EXPECT_EQ(v.back(), 42);
        v.resize(n);
        ExpectSequence(v, n, "cut back");
        v.release();
        EXPECT_EQ(v.size(), 0u);
        EXPECT_EQ(v.capacity(), 0u);
    }
}

TEST(PodVectorTest, NarrowElementsAndAppendAcrossTheThreshold)
{
    PodVector<char16_t> text;
    const std::u16string chunk = u"Žluťoučký kůň ";
    for (int i = 0; i < 20000; ++i)
        text.append(chunk.data(), chunk.size());
    ASSERT_EQ(text.size(), chunk.size() * 20000);
    EXPECT_EQ(std::u16string(text.data() + chunk.size() * 12345, chunk.size()), chunk);
    EXPECT_EQ(std::u16string(text.end() - chunk.size(), text.end()), chunk);

    PodVector<char> flags;
    flags.fill(500000, 1);
    flags.fill(10, 0);
    EXPECT_EQ(flags.size(), 10u);
    for (char f : flags)
        EXPECT_EQ(f, 0);
}
