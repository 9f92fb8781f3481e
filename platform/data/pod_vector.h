#pragma once
// A growable array of plain values. Small arrays live on the heap; from 128 KiB on an array
// has pages of its own, and growing it remaps them (mremap) instead of copying: a
// million-row fetch never copies a column or touches its memory twice while it grows.
#include <sys/mman.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::data {

template <typename T>
class PodVector {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(4096 % sizeof(T) == 0);

public:
    PodVector() = default;
    PodVector(const PodVector& o) { assign(o.begin(), o.end()); }
    PodVector(PodVector&& o) noexcept { swap(o); }
    PodVector& operator=(PodVector o) noexcept
    {
        swap(o);
        return *this;
    }
    ~PodVector() { release(); }

    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }

    void reserve(size_t n)
    {
        if (n > cap_)
            realloc_(n);
    }
    void push_back(const T& v)
    {
        if (size_ == cap_)
            realloc_(cap_ < 16 ? 16 : cap_ * 2);
        data_[size_++] = v;
    }
    // New elements are zero.
    void resize(size_t n)
    {
        if (n > cap_)
            realloc_(n > cap_ * 2 ? n : cap_ * 2);
        if (n > size_)
            std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    // New elements are v.
    void resize(size_t n, const T& v)
    {
        const size_t old = size_;
        if (n > cap_)
            realloc_(n > cap_ * 2 ? n : cap_ * 2);
        std::fill(data_ + std::min(old, n), data_ + n, v);
        size_ = n;
    }
    // n elements, all v.
    void fill(size_t n, const T& v)
    {
        clear();
        resize(n, v);
    }
    // Grows by n elements left unset; returns the first of them.
    T* grow(size_t n)
    {
        if (size_ + n > cap_)
            realloc_(size_ + n > cap_ * 2 ? size_ + n : cap_ * 2);
        T* p = data_ + size_;
        size_ += n;
        return p;
    }
    void append(const T* first, size_t n)
    {
        T* p = grow(n);
        if (n)
            std::memcpy(static_cast<void*>(p), first, n * sizeof(T));
    }
    template <typename It>
    void assign(It first, It last)
    {
        clear();
        reserve(size_t(last - first));
        for (; first != last; ++first)
            data_[size_++] = T(*first);
    }
    void clear() { size_ = 0; }
    void release()
    {
        release_();
        data_ = nullptr;
        size_ = cap_ = 0;
    }
    void shrink_to_fit()
    {
        if (size_ == 0)
            release();
        else if (cap_ > size_)
            realloc_(size_);
    }
    void swap(PodVector& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(mapped_, o.mapped_);
    }

private:
    static constexpr size_t kMapBytes = size_t(128) << 10;
    static constexpr size_t kPage = 4096;

    // A mapped array stays mapped (shrinking it only remaps); a heap array moves to pages
    // of its own when it grows to kMapBytes.
    void realloc_(size_t n)
    {
        const bool map = mapped_ || n * sizeof(T) >= kMapBytes;
        size_t bytes = n * sizeof(T);
        if (map)
            bytes = (bytes + kPage - 1) & ~(kPage - 1);
        const size_t newCap = bytes / sizeof(T);
        void* p = nullptr;
        if (mapped_) {
            const size_t oldBytes = cap_ * sizeof(T);
            p = mremap(data_, oldBytes, bytes, MREMAP_MAYMOVE);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            if (bytes > oldBytes)
                Populate(static_cast<char*>(p) + oldBytes, bytes - oldBytes);
        } else if (!map) {
            p = std::realloc(static_cast<void*>(data_), bytes);
            if (!p)
                throw std::bad_alloc();
        } else {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            Populate(p, bytes);
            if (data_)
                std::memcpy(p, static_cast<const void*>(data_), std::min(size_, newCap) * sizeof(T));
            std::free(data_);
        }
        data_ = static_cast<T*>(p);
        cap_ = newCap;
        mapped_ = map;
        if (size_ > cap_)
            size_ = cap_;
    }
    // Faults new pages in with one call: far cheaper than a fault on each first touch,
    // notably under a hypervisor. A kernel without MADV_POPULATE_WRITE refuses it, and the
    // pages fault in as they are touched.
    static void Populate(void* p, size_t bytes)
    {
#ifdef MADV_POPULATE_WRITE
        madvise(p, bytes, MADV_POPULATE_WRITE);
#else
        (void)p;
        (void)bytes;
#endif
    }
    void release_()
    {
        if (mapped_)
            munmap(data_, cap_ * sizeof(T));
        else
            std::free(data_);
        mapped_ = false;
    }

    T* data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
    bool mapped_ = false;
};

} // namespace platform::data
