// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/movie/tb_movie_convert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
// Only the functions marked with the avx2 target use these instructions; the rest is built for the
// plain processor, and has_avx2() decides at run time whether they may be called.
#define TB_MOVIE_AVX2 1
#endif

namespace {

// Writes the low Bytes bytes of a packed pixel. memcpy is used because a row need not be aligned
// for the wider types; three-byte pixels go out one byte at a time, low byte first, since a
// four-byte write would touch the next pixel or run past the row.
template <int Bytes> inline void store(uint8_t* p, uint32_t v)
{
    if constexpr (Bytes == 2) {
        auto s = static_cast<uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else if constexpr (Bytes == 4) {
        std::memcpy(p, &v, 4);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
}

// One channel's 8-bit value placed in the mask's bits (its top bits when the mask is narrower).
std::vector<uint32_t> channel_table(uint32_t mask)
{
    std::vector<uint32_t> table(256);
    // The mask must not be zero: the shift would then be 32, which is undefined for a 32-bit
    // value. prepare_tables refuses such masks before it calls this.
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    for (uint32_t v = 0; v < 256; ++v) {
        // For mask 0xF800 the width is 5 and the shift 11, so 255 becomes 31 and then 0xF800; a
        // 10-bit mask takes 255 as 1020, its two lowest bits left zero.
        uint32_t bits = width >= 8 ? v << (width - 8) : v >> (8 - width);
        table[v] = (bits << shift) & mask;
    }
    return table;
}

// Where each channel of an RGB24 pixel goes in the target: shift the pixel, read as R | G << 8
// | B << 16, right by right[c], then left by left[c], and keep mask[c]. For targets whose
// channels are whole bytes (32-bit surfaces) a byte shuffle does it all.
struct channel_layout {
    int right[3];
    int left[3];
    int net[3]; // left - right
    uint32_t mask[3];
    bool bytes;      // every channel is one whole byte of a 32-bit pixel
    int8_t from[16]; // then: target byte k of a pixel takes source byte from[k] (-1 for zero)
    bool usable;     // no channel wider than 8 bits
    bool usual;      // red moves up, green and blue move down: one shift each (the 16-bit formats)
};

// Works out the shifts from the masks alone. For RGB565, red has right 3 and left 11 (net 8),
// green right 10 and left 5 (net -5), blue right 19 and left 0 (net -19), which makes the layout
// usual.
channel_layout layout_of(const tb_pixels& t)
{
    channel_layout l{};
    const uint32_t masks[3] = {t.red_mask, t.green_mask, t.blue_mask};
    l.usable = true;
    l.bytes = t.bits == 32;
    std::memset(l.from, -1, sizeof l.from);
    for (int c = 0; c < 3; ++c) {
        int width = std::popcount(masks[c]);
        int shift = std::countr_zero(masks[c]);
        l.usable = l.usable && width <= 8 && width > 0;
        l.right[c] = 8 * c + 8 - width;
        l.left[c] = shift;
        l.mask[c] = masks[c];
        l.bytes = l.bytes && width == 8 && shift % 8 == 0;
        l.net[c] = shift - (8 * c + 8 - width);
        // With red at 0xFF0000, green at 0xFF00 and blue at 0xFF, the first pixel's entries become
        // 2, 1, 0, -1. If a later channel turns bytes off, the entries already filled in are not
        // used.
        if (l.bytes)
            for (int p = 0; p < 4; ++p)
                l.from[4 * p + shift / 8] = static_cast<int8_t>(3 * p + c);
    }
    l.usual = l.net[0] >= 0 && l.net[1] <= 0 && l.net[2] <= 0;
    return l;
}

#ifdef TB_MOVIE_AVX2
__attribute__((target("avx2"))) inline __m256i load8(const uint8_t* src)
{
    // Pixels 0-3 in the low lane, 4-7 in the high one (reads 28 bytes).
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(src + 12), reinterpret_cast<const __m128i*>(src));
}

// Eight RGB24 pixels as eight target pixels in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i pack8(const uint8_t* src, const channel_layout& l)
{
    // The byte shuffle works within each 128-bit lane, so both halves carry the same pattern: 12
    // source bytes spread to four pixels, with -1 clearing each fourth byte.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                            -1, 6, 7, 8, -1, 9, 10, 11, -1);
    __m256i x = _mm256_shuffle_epi8(load8(src), spread);
    // One shift by net does the work of two. In RGB565, green sits in bits 8-15, moves down 5 to
    // bits 3-10, and mask 0x07E0 keeps bits 5-10.
    if (l.usual) {
        // Bits that a shift brings below or above a channel's place fall outside its mask.
        __m256i r = _mm256_sll_epi32(x, _mm_cvtsi32_si128(l.net[0]));
        __m256i g = _mm256_srl_epi32(x, _mm_cvtsi32_si128(-l.net[1]));
        __m256i b = _mm256_srl_epi32(x, _mm_cvtsi32_si128(-l.net[2]));
        r = _mm256_and_si256(r, _mm256_set1_epi32(static_cast<int>(l.mask[0])));
        g = _mm256_and_si256(g, _mm256_set1_epi32(static_cast<int>(l.mask[1])));
        b = _mm256_and_si256(b, _mm256_set1_epi32(static_cast<int>(l.mask[2])));
        return _mm256_or_si256(r, _mm256_or_si256(g, b));
    }
    // Any other order of channels, such as red in the lowest bits of a 16-bit pixel (net -3),
    // takes both shifts for each channel, as neither of them depends on a sign.
    __m256i out = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
        __m256i v = _mm256_srl_epi32(x, _mm_cvtsi32_si128(l.right[c]));
        v = _mm256_sll_epi32(v, _mm_cvtsi32_si128(l.left[c]));
        out = _mm256_or_si256(out, _mm256_and_si256(v, _mm256_set1_epi32(static_cast<int>(l.mask[c]))));
    }
    return out;
}

// The start of a row in 16- or 32-bit targets; returns how many pixels it wrote.
__attribute__((target("avx2"))) int rgb24_row_avx2(const uint8_t* src, uint8_t* dst, int w, uint32_t bits,
                                                   const channel_layout& l)
{
    int x = 0;
    if (l.bytes) {
        __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.from));
        __m256i order = _mm256_broadcastsi128_si256(half);
        // Eight pixels are 24 bytes but load8 reads 28, so ten pixels (30 bytes) must remain or
        // the load would pass the row's end. With w = 20 this runs at x = 0 and 8 and leaves four
        // pixels to the caller.
        for (; x + 10 <= w; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x),
                                _mm256_shuffle_epi8(load8(src + 3 * x), order));
    } else if (bits == 32) {
        for (; x + 10 <= w; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * x), pack8(src + 3 * x, l));
    } else if (bits == 16) {
        // The second load ends at byte 52 from x, so 18 pixels (54 bytes) must remain. With w = 40
        // two rounds write 32 pixels and eight are left over.
        for (; x + 18 <= w; x += 16) {
            __m256i a = pack8(src + 3 * x, l);
            __m256i b = pack8(src + 3 * x + 24, l);
            // The pack works lane by lane and gives a's low half, b's low half, a's high half, b's
            // high half; 0xD8 swaps the middle two to restore pixel order. Values within 16 bits
            // pass its saturation unchanged.
            __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 2 * x), packed);
        }
    }
    return x;
}

bool has_avx2()
{
    // The processor is asked once, at the first call, and the answer is kept.
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// Vector code takes as many pixels from the start of each row as it can, and the tables finish the
// rest. Both must give the same pixel value for the same input, or a seam would show near the
// right edge.
template <int Bytes>
void rgb24_rows(const AVFrame* f, const tb_pixels& t, int w, int h, const std::vector<uint32_t>* ch)
{
    const uint32_t* r = ch[0].data();
    const uint32_t* g = ch[1].data();
    const uint32_t* b = ch[2].data();
#ifdef TB_MOVIE_AVX2
    channel_layout layout = layout_of(t);
    // There is no vector path for three-byte pixels, and a channel wider than 8 bits would make
    // its right shift negative, so both go through the tables alone.
    bool wide = has_avx2() && Bytes != 3 && layout.usable;
#endif
    for (int y = 0; y < h; ++y) {
        // The row offset is computed as ptrdiff_t because the library allows a negative linesize
        // for pictures stored bottom-up.
        const uint8_t* s = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        uint8_t* d = t.data + static_cast<ptrdiff_t>(y) * t.pitch;
        int x = 0;
#ifdef TB_MOVIE_AVX2
        if (wide) {
            x = rgb24_row_avx2(s, d, w, t.bits, layout);
            s += 3 * x;
            d += Bytes * x;
        }
#endif
        for (; x < w; ++x, s += 3, d += Bytes)
            store<Bytes>(d, r[s[0]] | g[s[1]] | b[s[2]]);
    }
}

template <int Bytes> void rgb555_rows(const AVFrame* f, const tb_pixels& t, int w, int h, const uint32_t* table)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        uint8_t* d = t.data + static_cast<ptrdiff_t>(y) * t.pitch;
        for (int x = 0; x < w; ++x, s += 2, d += Bytes) {
            uint16_t v;
            std::memcpy(&v, s, 2);
            // The top bit of a 555 pixel carries no colour; masking it off also keeps the index
            // inside the table's 32768 entries.
            store<Bytes>(d, table[v & 0x7fff]);
        }
    }
}

template <int Bytes> void indexed_rows(const AVFrame* f, const tb_pixels& t, int w, int h, const uint32_t* table)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        uint8_t* d = t.data + static_cast<ptrdiff_t>(y) * t.pitch;
        for (int x = 0; x < w; ++x, d += Bytes)
            store<Bytes>(d, table[s[x]]);
    }
}

// Turns the depth known at run time into the Bytes template argument, so the row loops hold no
// test of depth. The op structs exist because a function template cannot itself be passed as a
// template argument.
template <typename Rows, typename... Args> bool by_depth(uint32_t bits, Args&&... args)
{
    switch (bits) {
    case 16:
        Rows::template run<2>(args...);
        return true;
    case 24:
        Rows::template run<3>(args...);
        return true;
    case 32:
        Rows::template run<4>(args...);
        return true;
    default:
        return false;
    }
}

struct rgb24_op {
    template <int B, typename... A> static void run(A&&... a) { rgb24_rows<B>(a...); }
};
struct rgb555_op {
    template <int B, typename... A> static void run(A&&... a) { rgb555_rows<B>(a...); }
};
struct indexed_op {
    template <int B, typename... A> static void run(A&&... a) { indexed_rows<B>(a...); }
};

// The scaler's own name for the surface's format, or none when it has none.
AVPixelFormat scaler_format(const tb_pixels& t)
{
    uint32_t r = t.red_mask, g = t.green_mask, b = t.blue_mask;
    // Masks describe the pixel as a number, while the 24- and 32-bit format names give byte order
    // in memory: red at 0xFF0000 is the third byte on a little-endian machine, hence BGR24 and
    // BGR0.
    if (t.bits == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F)
        return AV_PIX_FMT_RGB565;
    if (t.bits == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F)
        return AV_PIX_FMT_RGB555;
    bool bgr = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    bool rgb = r == 0xFF && g == 0xFF00 && b == 0xFF0000;
    if (t.bits == 24 && (bgr || rgb))
        return bgr ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_RGB24;
    if (t.bits == 32 && (bgr || rgb))
        return bgr ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_RGB0;
    return AV_PIX_FMT_NONE;
}

} // namespace

tb_movie_convert::tb_movie_convert() = default;

tb_movie_convert::~tb_movie_convert()
{
    sws_freeContext(scaler_);
}

// Must succeed before any row function runs, since they all read tables made here. The tables are
// kept from call to call and rebuilt only when the depth or a mask changes.
bool tb_movie_convert::prepare_tables(const tb_pixels& target)
{
    if (target.bits != 16 && target.bits != 24 && target.bits != 32)
        return false;
    uint32_t masks[3] = {target.red_mask, target.green_mask, target.blue_mask};
    if (!masks[0] || !masks[1] || !masks[2])
        return false;
    if (bits_ == target.bits && std::memcmp(masks, masks_, sizeof masks) == 0)
        return true;
    bits_ = target.bits;
    std::memcpy(masks_, masks, sizeof masks);
    for (int c = 0; c < 3; ++c)
        channel_[c] = channel_table(masks[c]);
    rgb555_.resize(32768);
    for (uint32_t v = 0; v < 32768; ++v) {
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Five bits are widened to eight by repeating the top ones, so the full range is reached:
        // 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        rgb555_[v] = channel_[0][r << 3 | r >> 2] | channel_[1][g << 3 | g >> 2] | channel_[2][b << 3 | b >> 2];
    }
    return true;
}

// Copies the top left part that frame and target have in common, without resizing: a 640x480 frame
// on a 320x240 target loses its right and lower parts. An empty common part counts as success; a
// missing frame, missing target data or an unsupported surface gives false.
bool tb_movie_convert::convert(const AVFrame* frame, const tb_pixels& target)
{
    if (!frame || !target.data || !prepare_tables(target))
        return false;
    int w = std::min(frame->width, target.width);
    int h = std::min(frame->height, target.height);
    if (w <= 0 || h <= 0)
        return true;
    switch (frame->format) {
    case AV_PIX_FMT_RGB24:
        return by_depth<rgb24_op>(target.bits, frame, target, w, h, channel_);
    case AV_PIX_FMT_RGB555:
        return by_depth<rgb555_op>(target.bits, frame, target, w, h, rgb555_.data());
    case AV_PIX_FMT_PAL8: {
        // The palette travels with the frame and may differ in the next one, so it is translated
        // each time; the alpha byte is dropped.
        const uint8_t* argb = frame->data[1]; // 256 native-endian 0xAARRGGBB entries
        for (int i = 0; i < 256; ++i) {
            uint32_t c;
            std::memcpy(&c, argb + 4 * i, 4);
            palette_[i] = channel_[0][(c >> 16) & 255] | channel_[1][(c >> 8) & 255] | channel_[2][c & 255];
        }
        return by_depth<indexed_op>(target.bits, frame, target, w, h, palette_);
    }
    case AV_PIX_FMT_GRAY8:
        // Grey is treated as a palette whose entry i has i in all three channels, so it shares the
        // indexed loop.
        for (int i = 0; i < 256; ++i)
            palette_[i] = channel_[0][i] | channel_[1][i] | channel_[2][i];
        return by_depth<indexed_op>(target.bits, frame, target, w, h, palette_);
    default:
        return convert_scaled(frame, target, w, h);
    }
}

bool tb_movie_convert::convert_scaled(const AVFrame* frame, const tb_pixels& target, int w, int h)
{
    AVPixelFormat direct = scaler_format(target);
    AVPixelFormat out = direct == AV_PIX_FMT_NONE ? AV_PIX_FMT_RGB24 : direct;
    // Source and output have the same size, so only the format changes. The call may free the
    // context it is given and return another, so its result has to replace scaler_ at once.
    scaler_ = sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame->format), w, h, out, SWS_POINT, nullptr, nullptr,
                                   nullptr);
    if (!scaler_)
        return false;
    // The scaler's vector code writes whole blocks past a row's end, so it writes into a
    // roomy buffer of our own and the rows are copied into the surface.
    int bytes = direct == AV_PIX_FMT_NONE ? 3 : int(target.bits / 8);
    // Rounds the row up to 64 bytes and adds 64 more: 100 pixels of 4 bytes give 448 + 64 = 512,
    // which leaves 112 spare. The extra row in the buffer gives the last row the same room.
    int pitch = (w * bytes + 63) / 64 * 64 + 64;
    scaled_.resize(static_cast<size_t>(pitch) * (h + 1));
    uint8_t* planes[4] = {scaled_.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    sws_scale(scaler_, frame->data, frame->linesize, 0, h, planes, pitches);
    if (direct != AV_PIX_FMT_NONE) {
        // Copies only the w pixels of each row, so whatever the surface holds to the right of the
        // picture stays as it was.
        for (int y = 0; y < h; ++y)
            std::memcpy(target.data + static_cast<ptrdiff_t>(y) * target.pitch,
                        scaled_.data() + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(w) * bytes);
        return true;
    }
    // An unusual surface format: from RGB24 through the tables.
    AVFrame packed{};
    // This frame only borrows scaled_ and owns no buffers, so nothing has to be released; the row
    // loop reads just data[0] and linesize[0] from it.
    packed.data[0] = scaled_.data();
    packed.linesize[0] = pitch;
    packed.width = w;
    packed.height = h;
    packed.format = AV_PIX_FMT_RGB24;
    return by_depth<rgb24_op>(target.bits, &packed, target, w, h, channel_);
}
