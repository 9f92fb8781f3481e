#pragma once
// A growable array of plain values. Small arrays live on the heap; from 128 KiB on an array
// has pages of its own: growing it remaps them (mremap) instead of copying, and its pages
// are faulted in a chunk at a time just ahead of use (one call per chunk is far cheaper
// than a fault per page, notably under a hypervisor, and the chunk is still in the cache
// when it is written).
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
            ensure(n);
    }
    void push_back(const T& v)
    {
        if (size_ == cap_)
            ensure(size_ + 1);
        data_[size_++] = v;
    }
    // New elements are zero.
    void resize(size_t n)
    {
        if (n > cap_)
            ensure(n);
        if (n > size_)
            std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    // New elements are v.
    void resize(size_t n, const T& v)
    {
        if (n > cap_)
            ensure(n);
        if (n > size_)
            std::fill(data_ + size_, data_ + n, v);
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
            ensure(size_ + n);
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
        if (mapBytes_)
            munmap(data_, mapBytes_);
        else
            std::free(data_);
        data_ = nullptr;
        size_ = cap_ = mapBytes_ = 0;
    }
    // Gives back the memory beyond the size.
    void shrink_to_fit()
    {
        if (size_ == 0) {
            release();
        } else if (mapBytes_) {
            const size_t bytes = RoundUp(size_ * sizeof(T), kPage);
            if (bytes < mapBytes_) {
                void* p = mremap(data_, mapBytes_, bytes, MREMAP_MAYMOVE);
                if (p == MAP_FAILED)
                    return; // keeping the larger mapping is harmless
                data_ = static_cast<T*>(p);
                mapBytes_ = bytes;
                cap_ = std::min(cap_, bytes / sizeof(T));
            }
        } else if (cap_ > size_) {
            if (void* p = std::realloc(static_cast<void*>(data_), size_ * sizeof(T))) {
                data_ = static_cast<T*>(p);
                cap_ = size_;
            }
        }
    }
    void swap(PodVector& o) noexcept
    {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(mapBytes_, o.mapBytes_);
    }

private:
    static constexpr size_t kMapBytes = size_t(128) << 10; // arrays this large are mapped
    static constexpr size_t kChunk = size_t(256) << 10;    // pages faulted in per call
    static constexpr size_t kPage = 4096;

    static size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

    // Room for at least n elements. cap_ is the usable (faulted-in) part; a mapped array's
    // mapping may reach further.
    void ensure(size_t n)
    {
        const size_t need = n * sizeof(T);
        if (!mapBytes_) {
            const size_t cap = std::max<size_t>({n, cap_ * 2, 16});
            if (cap * sizeof(T) < kMapBytes) {
                void* p = std::realloc(static_cast<void*>(data_), cap * sizeof(T));
                if (!p)
                    throw std::bad_alloc();
                data_ = static_cast<T*>(p);
                cap_ = cap;
                return;
            }
        }
        if (need > mapBytes_) {
            const size_t bytes = RoundUp(std::max({need, mapBytes_ * 2, 2 * kMapBytes}), kPage);
            void* p;
            if (mapBytes_) {
                p = mremap(data_, mapBytes_, bytes, MREMAP_MAYMOVE);
                if (p == MAP_FAILED)
                    throw std::bad_alloc();
            } else {
                p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p == MAP_FAILED)
                    throw std::bad_alloc();
                const size_t used = RoundUp(std::max(need, size_ * sizeof(T)), kPage);
                Populate(p, std::min(bytes, used + kChunk));
                if (data_)
                    std::memcpy(p, static_cast<const void*>(data_), size_ * sizeof(T));
                std::free(data_);
                cap_ = std::min(bytes, used + kChunk) / sizeof(T);
            }
            data_ = static_cast<T*>(p);
            mapBytes_ = bytes;
        }
        // Fault in the next chunk (at least up to n) within the mapping.
        const size_t from = RoundUp(cap_ * sizeof(T), kPage);
        const size_t to = std::min(mapBytes_, RoundUp(std::max(need, from + kChunk), kPage));
        if (to > from)
            Populate(reinterpret_cast<char*>(data_) + from, to - from);
        cap_ = std::max(cap_, to / sizeof(T));
    }
    // A kernel without MADV_POPULATE_WRITE refuses it; the pages then fault in on use.
    static void Populate(void* p, size_t bytes)
    {
#ifdef MADV_POPULATE_WRITE
        madvise(p, bytes, MADV_POPULATE_WRITE);
#else
        (void)p;
        (void)bytes;
#endif
    }

    T* data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
    size_t mapBytes_ = 0; // bytes mapped; 0: on the heap
};

} // namespace platform::data
