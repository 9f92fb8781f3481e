#pragma once
// A growable array of plain values kept with malloc/realloc: large arrays grow in place
// (the C library remaps their pages), so a million-row fetch never holds two copies of a
// column while it grows, as std::vector would.
#include <sys/mman.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::data {

template <typename T>
class PodVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodVector() = default;
    PodVector(const PodVector& o) { assign(o.begin(), o.end()); }
    PodVector(PodVector&& o) noexcept { swap(o); }
    PodVector& operator=(PodVector o) noexcept
    {
        swap(o);
        return *this;
    }
    ~PodVector() { std::free(data_); }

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
        if (size_ + n > cap_)
            realloc_(size_ + n > cap_ * 2 ? size_ + n : cap_ * 2);
        if (n)
            std::memcpy(static_cast<void*>(data_ + size_), first, n * sizeof(T));
        size_ += n;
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
        std::free(data_);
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
    }

private:
    void realloc_(size_t n)
    {
        const size_t oldCap = cap_;
        void* p = std::realloc(static_cast<void*>(data_), n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        data_ = static_cast<T*>(p);
        cap_ = n;
        if (n > oldCap)
            prefault(oldCap);
    }
    // Large arrays fault the pages they grew by in one call rather than one trap per page.
    void prefault(size_t from)
    {
        constexpr uintptr_t kPage = 4096;
        const size_t bytes = (cap_ - from) * sizeof(T);
        if (bytes < (size_t(1) << 20))
            return;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(data_ + from) + kPage - 1) & ~(kPage - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(data_ + cap_) & ~(kPage - 1);
        if (end > begin)
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
    T* data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
};

} // namespace platform::data
