// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_pixel_convert.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Widens rows of 16-bit or packed 24-bit pixels to 32-bit words with 0xFF in the top byte, then
// red, green and blue. The 16-bit converters hand one index from the widest step to the narrowest:
// AVX2 by sixteen where the processor has it, SSE2 by eight where compiled in, then single pixels.
// Each step must give the same bits for a pixel, so a change to one formula belongs in its
// counterparts too.
#define TB_HAVE_AVX2 1
#endif

namespace {

inline uint32_t widen(uint32_t r5, uint32_t g, uint32_t g_bits, uint32_t b5)
{
    // The top bits are repeated below the value so that the full range is reached: 31 becomes 248
    // | 7 = 255, where a plain shift would stop at 248, and 16 becomes 128 | 4 = 132.
    const uint32_t r8 = r5 << 3 | r5 >> 2;
    const uint32_t g8 = g_bits == 6 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
    const uint32_t b8 = b5 << 3 | b5 >> 2;
    return 0xFF000000u | r8 << 16 | g8 << 8 | b8;
}

inline uint32_t pixel_565(uint16_t p)
{
    return widen(p >> 11, (p >> 5) & 0x3F, 6, p & 0x1F);
}

inline uint32_t pixel_555(uint16_t p)
{
    // Bit 15 is no part of a 5-5-5 pixel, so red needs a mask here, unlike in 5-6-5.
    return widen((p >> 10) & 0x1F, (p >> 5) & 0x1F, 5, p & 0x1F);
}

#if defined(TB_HAVE_AVX2)
// Lets single functions use AVX2 while the rest is built for a lesser processor; call them only
// after has_avx2 said yes.
#define TB_AVX2 __attribute__((target("avx2")))

// Sixteen pixels as store_8 stores eight; the unpacks work within 128-bit halves, so the halves
// are put back in order before the stores.
TB_AVX2 inline void store_16(uint32_t* out, __m256i r8, __m256i g8, __m256i b8)
{
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g8, 8), b8);
    const __m256i ar = _mm256_or_si256(_mm256_set1_epi16(short(0xFF00)), r8);
    // Low now holds pixels 0-3 and 8-11, high 4-7 and 12-15; 0x20 joins the lower halves to 0-7,
    // 0x31 the upper ones to 8-15.
    const __m256i low = _mm256_unpacklo_epi16(gb, ar), high = _mm256_unpackhi_epi16(gb, ar);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(low, high, 0x31));
}

TB_AVX2 inline __m256i blue_16(__m256i p)
{
    // The shifts drag green bits along within the 16-bit lane; the masks 0xF8 and 0x07 drop them.
    const __m256i high = _mm256_and_si256(_mm256_slli_epi16(p, 3), _mm256_set1_epi16(0xF8));
    return _mm256_or_si256(high, _mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(0x07)));
}

TB_AVX2 size_t convert_565_avx2(const uint16_t* in, uint32_t* out, size_t count)
{
    size_t i = 0;
    // Only whole groups are done, and the count done is returned: 32 for 37 pixels.
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // Shifting by 13 leaves just red's top three bits, so that half needs no mask.
        const __m256i r8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 8), _mm256_set1_epi16(0xF8)),
                                           _mm256_srli_epi16(p, 13));
        const __m256i g8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 3), _mm256_set1_epi16(0xFC)),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 9), _mm256_set1_epi16(0x03)));
        store_16(out + i, r8, g8, blue_16(p));
    }
    return i;
}

TB_AVX2 size_t convert_555_avx2(const uint16_t* in, uint32_t* out, size_t count)
{
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // Shifting by 12 leaves bit 15 at bit 3, which the mask 0x07 removes.
        const __m256i r8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 7), _mm256_set1_epi16(0xF8)),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 12), _mm256_set1_epi16(0x07)));
        const __m256i g8 = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(0xF8)),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 7), _mm256_set1_epi16(0x07)));
        store_16(out + i, r8, g8, blue_16(p));
    }
    return i;
}

bool has_avx2()
{
    // The processor is asked once, at the first call; later calls read the stored answer.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

#if defined(__SSE2__)
// Eight pixels: 16-bit lanes of (green << 8 | blue) and (0xFF << 8 | red) interleaved into
// 32-bit lanes give 0xFF, red, green, blue.
inline void store_8(uint32_t* out, __m128i r8, __m128i g8, __m128i b8)
{
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g8, 8), b8);
    const __m128i ar = _mm_or_si128(_mm_set1_epi16(short(0xFF00)), r8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(gb, ar));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(gb, ar));
}

inline __m128i blue_8(__m128i p)
{
    const __m128i high = _mm_and_si128(_mm_slli_epi16(p, 3), _mm_set1_epi16(0xF8));
    return _mm_or_si128(high, _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0x07)));
}
#endif

} // namespace

void tb_convert_565_to_xrgb(const uint16_t* in, uint32_t* out, size_t count)
{
    size_t i = 0;
#if defined(TB_HAVE_AVX2)
    // With 29 pixels, AVX2 does 16, the SSE2 loop 8 and the last loop 5; without AVX2, i stays 0
    // and the later loops do it all.
    if (has_avx2())
        i = convert_565_avx2(in, out, count);
#endif
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r8 =
            _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi16(0xF8)), _mm_srli_epi16(p, 13));
        const __m128i g8 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 3), _mm_set1_epi16(0xFC)),
                                        _mm_and_si128(_mm_srli_epi16(p, 9), _mm_set1_epi16(0x03)));
        store_8(out + i, r8, g8, blue_8(p));
    }
#endif
    for (; i < count; ++i)
        out[i] = pixel_565(in[i]);
}

void tb_convert_555_to_xrgb(const uint16_t* in, uint32_t* out, size_t count)
{
    size_t i = 0;
#if defined(TB_HAVE_AVX2)
    if (has_avx2())
        i = convert_555_avx2(in, out, count);
#endif
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i r8 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 7), _mm_set1_epi16(0xF8)),
                                        _mm_and_si128(_mm_srli_epi16(p, 12), _mm_set1_epi16(0x07)));
        const __m128i g8 = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0xF8)),
                                        _mm_and_si128(_mm_srli_epi16(p, 7), _mm_set1_epi16(0x07)));
        store_8(out + i, r8, g8, blue_8(p));
    }
#endif
    // Also takes rows too short for a vector step; a count of 0 writes nothing.
    for (; i < count; ++i)
        out[i] = pixel_555(in[i]);
}

void tb_convert_bgr24_to_xrgb(const uint8_t* in, uint32_t* out, size_t count)
{
    // Count is in pixels, so three times as many bytes are read; bytes 0x10, 0x20, 0x30 give
    // 0xFF302010.
    for (size_t i = 0; i < count; ++i, in += 3)
        out[i] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
}
