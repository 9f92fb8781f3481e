#pragma once
// Plain ASCII between one-byte and UTF-16 text, sixteen characters at a time.
#include <QtGlobal>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::data {

// Widens the leading ASCII bytes of `in` into `out` (room for n); returns how many it
// widened, less than n when it met a byte of 0x80 or above.
inline qsizetype WidenAscii(const char* in, qsizetype n, char16_t* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(b) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(b, zero));
    }
    if (i + 8 <= n) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        if ((_mm_movemask_epi8(b) & 0xff) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(b, zero));
            i += 8;
        }
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80)
            break;
        out[i] = c;
    }
    return i;
}

// True when every character is ASCII.
inline bool IsAscii(const char16_t* p, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    // A character of 0x80 or above sets a bit outside the low seven of its 16-bit lane.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, _mm_set1_epi16(short(0xff80))), _mm_setzero_si128())) != 0xffff)
        return false;
#endif
    char16_t rest = 0;
    for (; i < n; ++i)
        rest |= p[i];
    return rest < 0x80;
}

// Narrows n ASCII characters (see IsAscii) into `out`.
inline void NarrowAscii(const char16_t* p, qsizetype n, char* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        out[i] = char(p[i]);
}

} // namespace platform::data
