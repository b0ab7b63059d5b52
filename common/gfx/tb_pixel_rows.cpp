// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_pixel_rows.h"

#include "gfx/tb_res_image.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TB_HAVE_X86 1
#endif

namespace tb_pixel_rows {
namespace {

void swap_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

template <bool swap> void widen_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
        dst[0] = src[swap ? 2 : 0];
        dst[1] = src[1];
        dst[2] = src[swap ? 0 : 2];
        dst[3] = 255;
    }
}

// The 16-bit loops read red, green, blue pixels, or with from_bgr blue, green, red ones.
template <bool five_six_five, bool from_bgr = false> void to_16_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    const int red = from_bgr ? 2 : 0, blue = from_bgr ? 0 : 2;
    for (size_t i = 0; i < count; ++i, src += 3, dst += 2) {
        uint32_t v = five_six_five ? (src[red] & 0xF8u) << 8 | (src[1] & 0xFCu) << 3 | src[blue] >> 3
                                   : (src[red] & 0xF8u) << 7 | (src[1] & 0xF8u) << 2 | src[blue] >> 3;
        dst[0] = uint8_t(v);
        dst[1] = uint8_t(v >> 8);
    }
}

#ifdef TB_HAVE_X86
#define TB_SSSE3 __attribute__((target("ssse3")))
#define TB_AVX2 __attribute__((target("avx2")))

// Swapping bytes 0 and 2 of every pixel moves each byte by +2, 0 or -2, so every output vector is
// three overlapping loads masked by byte position: no shuffles. Three vectors cover a whole number
// of pixels, so the masks repeat for every group of three.
struct swap_masks {
    uint8_t bytes[3][3][32]; // [vector in the group][source: +2, 0, -2][byte]
    explicit swap_masks(int width)
    {
        for (int v = 0; v < 3; ++v)
            for (int j = 0; j < width; ++j)
                for (int c = 0; c < 3; ++c)
                    bytes[v][c][j] = (v * width + j) % 3 == c ? 0xFF : 0;
    }
};

// Pixel 0 and the tail go through the plain loop, so that the loads at -2 and +2 stay inside.
#define TB_SWAP_LOOP(vec, width, load, store, and_, or_)                                                               \
    static const swap_masks masks(width);                                                                              \
    if (count == 0)                                                                                                    \
        return;                                                                                                        \
    swap_plain(src, dst, 1);                                                                                           \
    vec m[3][3];                                                                                                       \
    for (int v = 0; v < 3; ++v)                                                                                        \
        for (int c = 0; c < 3; ++c)                                                                                    \
            m[v][c] = load(reinterpret_cast<const vec*>(masks.bytes[v][c]));                                           \
    size_t at = 3;                                                                                                     \
    for (; at + 3 * (width) + 2 <= count * 3; at += 3 * (width)) {                                                     \
        for (int v = 0; v < 3; ++v) {                                                                                  \
            const uint8_t* s = src + at + (width)*v;                                                                   \
            vec ahead = and_(load(reinterpret_cast<const vec*>(s + 2)), m[v][0]);                                      \
            vec same = and_(load(reinterpret_cast<const vec*>(s)), m[v][1]);                                           \
            vec behind = and_(load(reinterpret_cast<const vec*>(s - 2)), m[v][2]);                                     \
            store(reinterpret_cast<vec*>(dst + at + (width)*v), or_(or_(ahead, same), behind));                        \
        }                                                                                                              \
    }                                                                                                                  \
    swap_plain(src + at, dst + at, count - at / 3)

void swap_sse2(const uint8_t* src, uint8_t* dst, size_t count)
{
    TB_SWAP_LOOP(__m128i, 16, _mm_loadu_si128, _mm_storeu_si128, _mm_and_si128, _mm_or_si128);
}

// Byte orders that spread four pixels of three bytes over four 32-bit lanes.
#define TB_SPREAD_RGB 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1
#define TB_SPREAD_BGR 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1

// Loads 48 bytes (16 pixels) and moves each group of four pixels to the low 12 bytes of q0 to q3.
#define TB_LOAD_QUADS(src)                                                                                             \
    __m128i a_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));                                               \
    __m128i b_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>((src) + 16));                                        \
    __m128i c_ = _mm_loadu_si128(reinterpret_cast<const __m128i*>((src) + 32));                                        \
    __m128i q0 = a_, q1 = _mm_alignr_epi8(b_, a_, 12), q2 = _mm_alignr_epi8(c_, b_, 8), q3 = _mm_srli_si128(c_, 4)

template <bool swap> TB_SSSE3 void widen_ssse3(const uint8_t* src, uint8_t* dst, size_t count)
{
    const __m128i order = swap ? _mm_setr_epi8(TB_SPREAD_BGR) : _mm_setr_epi8(TB_SPREAD_RGB);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    size_t i = 0;
    for (; i + 16 <= count; i += 16, src += 48, out += 4) {
        TB_LOAD_QUADS(src);
        _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(q0, order), alpha));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(q1, order), alpha));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(q2, order), alpha));
        _mm_storeu_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(q3, order), alpha));
    }
    widen_plain<swap>(src, reinterpret_cast<uint8_t*>(out), count - i);
}

// From lanes of blue + green * 256 + red * 65536: each channel's top bits moved into place.
template <bool five_six_five> TB_SSSE3 inline __m128i pack16_sse(__m128i x)
{
    const int rs = five_six_five ? 8 : 9, gs = five_six_five ? 5 : 6;
    __m128i r = _mm_and_si128(_mm_srli_epi32(x, rs), _mm_set1_epi32(five_six_five ? 0xF800 : 0x7C00));
    __m128i g = _mm_and_si128(_mm_srli_epi32(x, gs), _mm_set1_epi32(five_six_five ? 0x07E0 : 0x03E0));
    __m128i b = _mm_and_si128(_mm_srli_epi32(x, 3), _mm_set1_epi32(0x001F));
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

// Eight 16-bit values from the low halves of the 32-bit lanes of a, then b.
TB_SSSE3 inline __m128i narrow_sse(__m128i a, __m128i b)
{
    const __m128i low = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i high = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9, 12, 13);
    return _mm_or_si128(_mm_shuffle_epi8(a, low), _mm_shuffle_epi8(b, high));
}

template <bool five_six_five, bool from_bgr = false>
TB_SSSE3 void to_16_ssse3(const uint8_t* src, uint8_t* dst, size_t count)
{
    // Lanes of blue + green * 256 + red * 65536: the bytes of a blue, green, red pixel in order.
    const __m128i order = from_bgr ? _mm_setr_epi8(TB_SPREAD_RGB) : _mm_setr_epi8(TB_SPREAD_BGR);
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    size_t i = 0;
    for (; i + 16 <= count; i += 16, src += 48, out += 2) {
        TB_LOAD_QUADS(src);
        __m128i p0 = pack16_sse<five_six_five>(_mm_shuffle_epi8(q0, order));
        __m128i p1 = pack16_sse<five_six_five>(_mm_shuffle_epi8(q1, order));
        __m128i p2 = pack16_sse<five_six_five>(_mm_shuffle_epi8(q2, order));
        __m128i p3 = pack16_sse<five_six_five>(_mm_shuffle_epi8(q3, order));
        _mm_storeu_si128(out, narrow_sse(p0, p1));
        _mm_storeu_si128(out + 1, narrow_sse(p2, p3));
    }
    to_16_plain<five_six_five, from_bgr>(src, reinterpret_cast<uint8_t*>(out), count - i);
}

// Eight pixels from 24 bytes (32 are read): the first four in the low 12 bytes of the low half,
// the other four in the low 12 bytes of the high half, ready for in-half byte shuffles.
TB_AVX2 inline __m256i load_eight(const uint8_t* src)
{
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0));
}

TB_AVX2 void swap_avx2(const uint8_t* src, uint8_t* dst, size_t count)
{
    // Eight pixels at a time: spread to two halves of four, swapped within each half (the high
    // half's twelve bytes at its top), gathered back into 24 bytes; the store's last 8 bytes are
    // rewritten by the next step.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1, -1, -1, -1, -1, 2, 1,
                                           0, 5, 4, 3, 8, 7, 6, 11, 10, 9);
    const __m256i gather = _mm256_setr_epi32(0, 1, 2, 5, 6, 7, 7, 7);
    size_t i = 0;
    for (; i + 11 <= count; i += 8, src += 24, dst += 24) {
        __m256i v = _mm256_shuffle_epi8(load_eight(src), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permutevar8x32_epi32(v, gather));
    }
    swap_plain(src, dst, count - i);
}

template <bool swap> TB_AVX2 void widen_avx2(const uint8_t* src, uint8_t* dst, size_t count)
{
    const __m256i order =
        swap ? _mm256_setr_epi8(TB_SPREAD_BGR, TB_SPREAD_BGR) : _mm256_setr_epi8(TB_SPREAD_RGB, TB_SPREAD_RGB);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    size_t i = 0;
    // The 32-byte load needs 11 pixels' bytes from the start of the eight.
    for (; i + 11 <= count; i += 8, src += 24, dst += 32) {
        __m256i v = _mm256_shuffle_epi8(load_eight(src), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_or_si256(v, alpha));
    }
    widen_plain<swap>(src, dst, count - i);
}

template <bool five_six_five, bool from_bgr> TB_AVX2 inline __m256i pack16_avx2(__m256i eight)
{
    __m256i x = from_bgr ? _mm256_shuffle_epi8(eight, _mm256_setr_epi8(TB_SPREAD_RGB, TB_SPREAD_RGB))
                         : _mm256_shuffle_epi8(eight, _mm256_setr_epi8(TB_SPREAD_BGR, TB_SPREAD_BGR));
    const int rs = five_six_five ? 8 : 9, gs = five_six_five ? 5 : 6;
    __m256i r = _mm256_and_si256(_mm256_srli_epi32(x, rs), _mm256_set1_epi32(five_six_five ? 0xF800 : 0x7C00));
    __m256i g = _mm256_and_si256(_mm256_srli_epi32(x, gs), _mm256_set1_epi32(five_six_five ? 0x07E0 : 0x03E0));
    __m256i b = _mm256_and_si256(_mm256_srli_epi32(x, 3), _mm256_set1_epi32(0x001F));
    return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

template <bool five_six_five, bool from_bgr = false>
TB_AVX2 void to_16_avx2(const uint8_t* src, uint8_t* dst, size_t count)
{
    size_t i = 0;
    // The second eight's 32-byte load needs 19 pixels' bytes from the start of the sixteen.
    for (; i + 19 <= count; i += 16, src += 48, dst += 32) {
        __m256i a = pack16_avx2<five_six_five, from_bgr>(load_eight(src));
        __m256i b = pack16_avx2<five_six_five, from_bgr>(load_eight(src + 24));
        // The pack interleaves the halves of a and b; the permute puts them back in order.
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), packed);
    }
    to_16_plain<five_six_five, from_bgr>(src, dst, count - i);
}

#define TB_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// A mask of the first n of 64 bytes.
inline uint64_t first_bytes(size_t n)
{
    return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
}

// Byte indices for the two-register byte permutes, built once. A step of 64 pixels reads three
// registers (192 bytes); each output vector permutes the two registers that hold its pixels.
struct vbmi_tables {
    uint8_t swap[3][64]; // output vector k % 3 from the 128 bytes starting 2 before it
    // Sixteen pixels into 32-bit lanes, for the four output vectors of a step; the first also
    // serves one vector of sixteen.
    uint8_t spread_rgb[4][64], spread_bgr[4][64];
    // Thirty-two pixels into 16-bit lanes (blue low, red high; green high) for the two output
    // vectors of a step, from red, green, blue and from blue, green, red pixels.
    uint8_t blue_red[2][64], blue_red_of_bgr[2][64], green[2][64];
    vbmi_tables()
    {
        for (int v = 0; v < 3; ++v)
            for (int j = 0; j < 64; ++j) {
                int c = (64 * v + j) % 3; // byte of its pixel; bytes 0 and 2 trade places
                swap[v][j] = uint8_t(j + 2 + (c == 0 ? 2 : c == 2 ? -2 : 0));
            }
        // Where each output vector's first pixel lies in its pair of registers.
        const int spread_start[4] = {0, 48, 32, 80}, pack_start[2] = {0, 32};
        for (int j = 0; j < 64; ++j) {
            int p = j / 4, c = j % 4;
            for (int v = 0; v < 4; ++v) {
                spread_rgb[v][j] = uint8_t(spread_start[v] + 3 * p + (c == 3 ? 0 : c));
                spread_bgr[v][j] = uint8_t(spread_start[v] + 3 * p + (c == 3 ? 0 : 2 - c));
            }
            for (int v = 0; v < 2; ++v) {
                blue_red[v][j] = uint8_t(pack_start[v] + 3 * (j / 2) + (j % 2 ? 0 : 2));
                blue_red_of_bgr[v][j] = uint8_t(pack_start[v] + 3 * (j / 2) + (j % 2 ? 2 : 0));
                green[v][j] = uint8_t(pack_start[v] + 3 * (j / 2) + 1);
            }
        }
    }
};
const vbmi_tables& tables()
{
    static const vbmi_tables t;
    return t;
}

TB_VBMI inline __m512i load_table(const uint8_t* t)
{
    return _mm512_loadu_si512(t);
}

// One output vector at byte at (past the first pixel), with the bytes it reads ahead of itself
// loaded only as far as the row goes.
TB_VBMI inline void swap64(const uint8_t* src, uint8_t* dst, size_t at, size_t bytes, const __m512i* order)
{
    __m512i behind = _mm512_loadu_si512(src + at - 2);
    __m512i ahead = _mm512_maskz_loadu_epi8(first_bytes(bytes - at - 62), src + at + 62);
    _mm512_storeu_si512(dst + at, _mm512_permutex2var_epi8(behind, order[at % 3], ahead));
}

TB_VBMI void swap_vbmi(const uint8_t* src, uint8_t* dst, size_t count)
{
    const size_t bytes = count * 3;
    if (bytes < 67) { // shorter than a vector after the first pixel
        swap_plain(src, dst, count);
        return;
    }
    swap_plain(src, dst, 1); // the vectors read from two bytes before themselves
    const vbmi_tables& t = tables();
    // By the position of a vector's first byte within its pixel.
    const __m512i order[3] = {load_table(t.swap[0]), load_table(t.swap[1]), load_table(t.swap[2])};
    // Whole vectors up to one that ends with the row, which rewrites some bytes with the same
    // values (masked stores are slow on some processors).
    const size_t last = bytes - 64;
    size_t at = 3;
    __m512i behind = _mm512_loadu_si512(src + 1);
    // Three vectors a step, so that each uses the same byte order every time (at % 3 is 0).
    for (; at + 3 * 64 <= last; at += 3 * 64) {
        __m512i a = _mm512_loadu_si512(src + at + 62);
        __m512i b = _mm512_loadu_si512(src + at + 126);
        __m512i c = _mm512_loadu_si512(src + at + 190);
        _mm512_storeu_si512(dst + at, _mm512_permutex2var_epi8(behind, order[0], a));
        _mm512_storeu_si512(dst + at + 64, _mm512_permutex2var_epi8(a, order[1], b));
        _mm512_storeu_si512(dst + at + 128, _mm512_permutex2var_epi8(b, order[2], c));
        behind = c;
    }
    for (; at < last; at += 64)
        swap64(src, dst, at, bytes, order);
    swap64(src, dst, last, bytes, order);
}

// Sixteen pixels into 64 bytes of four each; n (at most 16) pixels are read and written.
template <bool masked>
TB_VBMI inline void widen16(const uint8_t* src, uint8_t* dst, __m512i order, __m512i alpha, size_t n)
{
    __m512i in = masked ? _mm512_maskz_loadu_epi8(first_bytes(3 * n), src) : _mm512_loadu_si512(src);
    __m512i out = _mm512_or_si512(_mm512_permutex2var_epi8(in, order, in), alpha);
    if (masked)
        _mm512_mask_storeu_epi8(dst, first_bytes(4 * n), out);
    else
        _mm512_storeu_si512(dst, out);
}

template <bool swap> TB_VBMI void widen_vbmi(const uint8_t* src, uint8_t* dst, size_t count)
{
    const auto& t = swap ? tables().spread_bgr : tables().spread_rgb;
    const __m512i o0 = load_table(t[0]), o1 = load_table(t[1]), o2 = load_table(t[2]), o3 = load_table(t[3]);
    const __m512i alpha = _mm512_set1_epi32(int32_t(0xFF000000u));
    size_t i = 0;
    for (; i + 64 <= count; i += 64, src += 192, dst += 256) {
        __m512i a = _mm512_loadu_si512(src), b = _mm512_loadu_si512(src + 64), c = _mm512_loadu_si512(src + 128);
        _mm512_storeu_si512(dst, _mm512_or_si512(_mm512_permutex2var_epi8(a, o0, b), alpha));
        _mm512_storeu_si512(dst + 64, _mm512_or_si512(_mm512_permutex2var_epi8(a, o1, b), alpha));
        _mm512_storeu_si512(dst + 128, _mm512_or_si512(_mm512_permutex2var_epi8(b, o2, c), alpha));
        _mm512_storeu_si512(dst + 192, _mm512_or_si512(_mm512_permutex2var_epi8(b, o3, c), alpha));
    }
    // A whole 64-byte load needs 22 pixels' bytes from the start of the sixteen.
    for (; i + 22 <= count; i += 16, src += 48, dst += 64)
        widen16<false>(src, dst, o0, alpha, 16);
    for (; i < count; i += 16, src += 48, dst += 64)
        widen16<true>(src, dst, o0, alpha, count - i < 16 ? count - i : 16);
}

// The 16-bit values from lanes of blue (low byte) and red (high), and of green (high byte).
template <bool five_six_five> TB_VBMI inline __m512i pack16_vbmi(__m512i br, __m512i g)
{
    __m512i r = _mm512_and_si512(five_six_five ? br : _mm512_srli_epi16(br, 1),
                                 _mm512_set1_epi16(five_six_five ? 0xF800 : 0x7C00));
    g = _mm512_and_si512(_mm512_srli_epi16(g, five_six_five ? 5 : 6),
                         _mm512_set1_epi16(five_six_five ? 0x07E0 : 0x03E0));
    __m512i b = _mm512_and_si512(_mm512_srli_epi16(br, 3), _mm512_set1_epi16(0x001F));
    return _mm512_or_si512(_mm512_or_si512(r, g), b);
}

template <bool five_six_five, bool from_bgr = false>
TB_VBMI void to_16_vbmi(const uint8_t* src, uint8_t* dst, size_t count)
{
    const vbmi_tables& t = tables();
    const auto& blue_red = from_bgr ? t.blue_red_of_bgr : t.blue_red;
    const __m512i br0 = load_table(blue_red[0]), g0 = load_table(t.green[0]);
    const __m512i br1 = load_table(blue_red[1]), g1 = load_table(t.green[1]);
    size_t i = 0;
    for (; i + 64 <= count; i += 64, src += 192, dst += 128) {
        __m512i a = _mm512_loadu_si512(src), b = _mm512_loadu_si512(src + 64), c = _mm512_loadu_si512(src + 128);
        _mm512_storeu_si512(
            dst, pack16_vbmi<five_six_five>(_mm512_permutex2var_epi8(a, br0, b), _mm512_permutex2var_epi8(a, g0, b)));
        _mm512_storeu_si512(dst + 64, pack16_vbmi<five_six_five>(_mm512_permutex2var_epi8(b, br1, c),
                                                                 _mm512_permutex2var_epi8(b, g1, c)));
    }
    // The rest thirty-two at a time, with masked loads and stores for what the picture holds.
    for (; i < count; i += 32, src += 96, dst += 64) {
        size_t n = count - i < 32 ? count - i : 32;
        __m512i low = _mm512_maskz_loadu_epi8(first_bytes(3 * n), src);
        __m512i high = 3 * n > 64 ? _mm512_maskz_loadu_epi8(first_bytes(3 * n - 64), src + 64) : _mm512_setzero_si512();
        __m512i out = pack16_vbmi<five_six_five>(_mm512_permutex2var_epi8(low, br0, high),
                                                 _mm512_permutex2var_epi8(low, g0, high));
        _mm512_mask_storeu_epi8(dst, first_bytes(2 * n), out);
    }
}

level detect()
{
    __builtin_cpu_init(); // may run before the library's own start-up code
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
        return level::avx512;
    if (__builtin_cpu_supports("avx2"))
        return level::avx2;
    if (__builtin_cpu_supports("ssse3"))
        return level::sse;
    return level::plain;
}
#else
level detect()
{
    return level::plain;
}
#endif

std::atomic<level> chosen{detect()};

// The converter for each level, best last.
struct family {
    converter at[4];
    converter pick() const { return at[int(chosen.load())]; }
};

void copy_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    std::memcpy(dst, src, count * 3);
}

#ifdef TB_HAVE_X86
const family swap_family{{swap_plain, swap_sse2, swap_avx2, swap_vbmi}};
const family rgba_family{{widen_plain<false>, widen_ssse3<false>, widen_avx2<false>, widen_vbmi<false>}};
const family bgra_family{{widen_plain<true>, widen_ssse3<true>, widen_avx2<true>, widen_vbmi<true>}};
const family f565_family{{to_16_plain<true>, to_16_ssse3<true>, to_16_avx2<true>, to_16_vbmi<true>}};
const family f555_family{{to_16_plain<false>, to_16_ssse3<false>, to_16_avx2<false>, to_16_vbmi<false>}};
const family f565_of_bgr_family{
    {to_16_plain<true, true>, to_16_ssse3<true, true>, to_16_avx2<true, true>, to_16_vbmi<true, true>}};
const family f555_of_bgr_family{
    {to_16_plain<false, true>, to_16_ssse3<false, true>, to_16_avx2<false, true>, to_16_vbmi<false, true>}};
#else
const family swap_family{{swap_plain, swap_plain, swap_plain, swap_plain}};
const family rgba_family{{widen_plain<false>, widen_plain<false>, widen_plain<false>, widen_plain<false>}};
const family bgra_family{{widen_plain<true>, widen_plain<true>, widen_plain<true>, widen_plain<true>}};
const family f565_family{{to_16_plain<true>, to_16_plain<true>, to_16_plain<true>, to_16_plain<true>}};
const family f555_family{{to_16_plain<false>, to_16_plain<false>, to_16_plain<false>, to_16_plain<false>}};
const family f565_of_bgr_family{
    {to_16_plain<true, true>, to_16_plain<true, true>, to_16_plain<true, true>, to_16_plain<true, true>}};
const family f555_of_bgr_family{
    {to_16_plain<false, true>, to_16_plain<false, true>, to_16_plain<false, true>, to_16_plain<false, true>}};
#endif
const family copy_family{{copy_plain, copy_plain, copy_plain, copy_plain}};

// By format code, tb_format_rgb to tb_format_555; null where nothing fills the format.
constexpr size_t format_count = tb_format_555 + 1;
const family* const from_rgb[format_count] = {&copy_family, &swap_family, &rgba_family, &bgra_family,
                                              nullptr,      nullptr,      &f565_family, &f555_family};
// Widening keeps the byte order, so blue, green, red rows widen to code 3 with the loop that
// widens red, green, blue rows to tb_format_rgba, and the other way round.
const family* const from_bgr[format_count] = {&swap_family, &copy_family, &bgra_family,        &rgba_family,
                                              nullptr,      nullptr,      &f565_of_bgr_family, &f555_of_bgr_family};

} // namespace

level best_level()
{
    static const level best = detect();
    return best;
}

level current_level()
{
    return chosen.load();
}

void set_level(level wanted)
{
    chosen.store(int(wanted) < int(best_level()) ? wanted : best_level());
}

converter into_format(order from, uint32_t format)
{
    if (format >= format_count)
        return nullptr;
    const family* f = (from == order::bgr ? from_bgr : from_rgb)[format];
    return f ? f->pick() : nullptr;
}

} // namespace tb_pixel_rows
