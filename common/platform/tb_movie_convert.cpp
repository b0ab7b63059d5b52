/*
 * Draws a decoded video frame into a pixel surface described by a bit depth and three channel
 * masks. convert has prepare_tables build lookup tables for the surface, then chooses a route by
 * frame format: RGB24, RGB555, palettised and grey frames run through row templates that only look
 * up and store, and the other formats go to convert_scaled and libswscale. The tables, the
 * palette, the scaler context and the scratch buffer stay in the object between calls, so two
 * threads must not convert with one object at the same time.
 */
#include "tb_movie_convert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <bit>
#include <cstring>

namespace {

// Writes the low Bytes bytes of a finished pixel. memcpy keeps the 2 and 4 byte cases valid at
// unaligned addresses; the 3 byte case puts the low byte first, so a channel with mask 0xFF0000
// lands in p[2].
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
    // For mask 0xF800 shift is 11 and width 5, so 255 becomes 255 >> 3 = 31 and then 0xF800. The
    // mask must not be zero: countr_zero would give 32, an undefined shift for 32 bits.
    // prepare_tables refuses such masks first.
    std::vector<uint32_t> table(256);
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask);
    for (uint32_t v = 0; v < 256; ++v) {
        uint32_t bits = width >= 8 ? v << (width - 8) : v >> (8 - width);
        table[v] = (bits << shift) & mask;
    }
    return table;
}

// ch points to three tables in the order red, green, blue. Row starts are computed in ptrdiff_t,
// so the product cannot overflow an int and a negative linesize walks upwards through the frame.
template <int Bytes>
void rgb24_rows(const AVFrame* f, const tb_pixels& t, int w, int h, const std::vector<uint32_t>* ch)
{
    const uint32_t* r = ch[0].data();
    const uint32_t* g = ch[1].data();
    const uint32_t* b = ch[2].data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        uint8_t* d = t.data + static_cast<ptrdiff_t>(y) * t.pitch;
        for (int x = 0; x < w; ++x, s += 3, d += Bytes)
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
            // Bit 15 carries no colour and may hold anything; without the mask it would index past
            // the table's 32768 entries.
            store<Bytes>(d, table[v & 0x7fff]);
        }
    }
}

// Serves both palettised and grey frames. The index is one byte, so a table of 256 entries covers
// every source value.
template <int Bytes> void indexed_rows(const AVFrame* f, const tb_pixels& t, int w, int h, const uint32_t* table)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
        uint8_t* d = t.data + static_cast<ptrdiff_t>(y) * t.pitch;
        for (int x = 0; x < w; ++x, d += Bytes)
            store<Bytes>(d, table[s[x]]);
    }
}

// Turns the run-time depth into the template argument Bytes, so the pixel loops carry no branch on
// depth. An unlisted depth draws nothing and returns false.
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

// A function template cannot itself be a template argument, so each row function is wrapped in a
// type that by_depth can take.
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
    if (t.bits == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F)
        return AV_PIX_FMT_RGB565;
    if (t.bits == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F)
        return AV_PIX_FMT_RGB555;
    // The scaler names these formats by byte order in memory: with red at 0xFF0000, blue is the
    // lowest byte and comes first on a little-endian host, hence BGR.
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

bool tb_movie_convert::prepare_tables(const tb_pixels& target)
{
    if (target.bits != 16 && target.bits != 24 && target.bits != 32)
        return false;
    uint32_t masks[3] = {target.red_mask, target.green_mask, target.blue_mask};
    if (!masks[0] || !masks[1] || !masks[2])
        return false;
    // Depth and masks are the key of the cached tables. Frames drawn to the same kind of surface
    // skip the rebuild of the 32768 entries below.
    if (bits_ == target.bits && std::memcmp(masks, masks_, sizeof masks) == 0)
        return true;
    bits_ = target.bits;
    std::memcpy(masks_, masks, sizeof masks);
    for (int c = 0; c < 3; ++c)
        channel_[c] = channel_table(masks[c]);
    rgb555_.resize(32768);
    for (uint32_t v = 0; v < 32768; ++v) {
        // Five bits widen to eight by repeating their top bits, so the range stays full: 31 gives
        // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        rgb555_[v] = channel_[0][r << 3 | r >> 2] | channel_[1][g << 3 | g >> 2] | channel_[2][b << 3 | b >> 2];
    }
    return true;
}

bool tb_movie_convert::convert(const AVFrame* frame, const tb_pixels& target)
{
    if (!frame || !target.data || !prepare_tables(target))
        return false;
    // Nothing is stretched: a size mismatch keeps the top left part that frame and surface share.
    // An empty overlap counts as success.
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
        const uint8_t* argb = frame->data[1]; // 256 native-endian 0xAARRGGBB entries
        // The palette travels with the frame, so it is translated anew each time. Alpha is
        // dropped: 0x00FF8000 looks up red 255, green 128 and blue 0.
        for (int i = 0; i < 256; ++i) {
            uint32_t c;
            std::memcpy(&c, argb + 4 * i, 4);
            palette_[i] = channel_[0][(c >> 16) & 255] | channel_[1][(c >> 8) & 255] | channel_[2][c & 255];
        }
        return by_depth<indexed_op>(target.bits, frame, target, w, h, palette_);
    }
    case AV_PIX_FMT_GRAY8:
        // Grey is treated as a palette whose entry i has i in all three channels.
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
    // Returns the same context while sizes and formats match; otherwise it frees the old one and
    // makes another, so the result must replace scaler_. Source and output sizes are equal, which
    // leaves only the pixel format to convert.
    scaler_ = sws_getCachedContext(scaler_, w, h, AVPixelFormat(frame->format), w, h, out, SWS_POINT, nullptr, nullptr,
                                   nullptr);
    if (!scaler_)
        return false;
    if (direct != AV_PIX_FMT_NONE) {
        uint8_t* planes[4] = {target.data, nullptr, nullptr, nullptr};
        int pitches[4] = {target.pitch, 0, 0, 0};
        sws_scale(scaler_, frame->data, frame->linesize, 0, h, planes, pitches);
        return true;
    }
    // An unusual surface format: through RGB24 and the tables.
    rgb_.resize(static_cast<size_t>(w) * h * 3);
    uint8_t* planes[4] = {rgb_.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {w * 3, 0, 0, 0};
    sws_scale(scaler_, frame->data, frame->linesize, 0, h, planes, pitches);
    // Only a header over rgb_, which keeps ownership of the pixels; it lets rgb24_rows read the
    // scratch buffer like any decoded frame.
    AVFrame packed{};
    packed.data[0] = rgb_.data();
    packed.linesize[0] = w * 3;
    packed.width = w;
    packed.height = h;
    packed.format = AV_PIX_FMT_RGB24;
    return by_depth<rgb24_op>(target.bits, &packed, target, w, h, channel_);
}
