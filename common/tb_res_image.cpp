#include "tb_res_image.h"

#include "tb_log.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

// After jpeglib.h, which it needs.
#include <jerror.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TB_HAVE_X86 1
#endif

namespace {

// Every picture, and its conversion into the widest format, must stay addressable with the
// 32-bit sizes that files and surfaces use.
const int64_t max_image_bytes = INT32_MAX;

uint16_t read_u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t read_u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t read_i32(const uint8_t* p)
{
    return int32_t(read_u32(p));
}

bool size_fits(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX &&
           width * height <= max_image_bytes / 4;
}

// Row conversions over count pixels of red, green, blue bytes. src and dst never overlap.
using row_converter = void (*)(const uint8_t* src, uint8_t* dst, size_t count);

void swap_rb_plain(const uint8_t* src, uint8_t* dst, size_t count)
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

void to_565_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 2) {
        uint32_t v = (src[0] & 0xF8u) << 8 | (src[1] & 0xFCu) << 3 | src[2] >> 3;
        dst[0] = uint8_t(v);
        dst[1] = uint8_t(v >> 8);
    }
}

void to_555_plain(const uint8_t* src, uint8_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i, src += 3, dst += 2) {
        uint32_t v = (src[0] & 0xF8u) << 7 | (src[1] & 0xF8u) << 2 | src[2] >> 3;
        dst[0] = uint8_t(v);
        dst[1] = uint8_t(v >> 8);
    }
}

#ifdef TB_HAVE_X86
// Byte shuffles over 16 pixels (48 bytes) at a time; the plain loops finish each row.
#define TB_SSSE3 __attribute__((target("ssse3")))

// The four groups of four pixels in 48 bytes, each moved to the low 12 bytes of a register.
struct quads {
    __m128i q[4];
};

TB_SSSE3 inline quads load_quads(const uint8_t* src)
{
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    return {{a, _mm_alignr_epi8(b, a, 12), _mm_alignr_epi8(c, b, 8), _mm_srli_si128(c, 4)}};
}

TB_SSSE3 void swap_rb_ssse3(const uint8_t* src, uint8_t* dst, size_t count)
{
    // Five pixels per 16-byte move; the sixteenth byte written is rewritten by the next step.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    size_t i = 0;
    for (; i + 6 <= count; i += 5, src += 15, dst += 15) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
    }
    swap_rb_plain(src, dst, count - i);
}

template <bool swap> TB_SSSE3 void widen_ssse3(const uint8_t* src, uint8_t* dst, size_t count)
{
    const __m128i order = swap ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                               : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    size_t i = 0;
    for (; i + 16 <= count; i += 16, src += 48, dst += 64) {
        quads v = load_quads(src);
        for (int k = 0; k < 4; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16 * k),
                             _mm_or_si128(_mm_shuffle_epi8(v.q[k], order), alpha));
    }
    widen_plain<swap>(src, dst, count - i);
}

// 32-bit lanes of blue + green * 256 + red * 65536 for four pixels.
TB_SSSE3 inline __m128i lanes_bgr(__m128i quad)
{
    return _mm_shuffle_epi8(quad, _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1));
}

// Keeps the low 16 bits of each 32-bit lane of a (into the low half) and b (the high half).
TB_SSSE3 inline __m128i narrow(__m128i a, __m128i b)
{
    const __m128i low = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i high = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 4, 5, 8, 9, 12, 13);
    return _mm_or_si128(_mm_shuffle_epi8(a, low), _mm_shuffle_epi8(b, high));
}

template <bool five_six_five> TB_SSSE3 inline __m128i pack16(__m128i x)
{
    const int rs = five_six_five ? 8 : 9, gs = five_six_five ? 5 : 6;
    const __m128i rm = _mm_set1_epi32(five_six_five ? 0xF800 : 0x7C00);
    const __m128i gm = _mm_set1_epi32(five_six_five ? 0x07E0 : 0x03E0);
    const __m128i bm = _mm_set1_epi32(0x001F);
    __m128i r = _mm_and_si128(_mm_srli_epi32(x, rs), rm);
    __m128i g = _mm_and_si128(_mm_srli_epi32(x, gs), gm);
    __m128i b = _mm_and_si128(_mm_srli_epi32(x, 3), bm);
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

template <bool five_six_five> TB_SSSE3 void to_16_ssse3(const uint8_t* src, uint8_t* dst, size_t count)
{
    size_t i = 0;
    for (; i + 16 <= count; i += 16, src += 48, dst += 32) {
        quads v = load_quads(src);
        __m128i p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = pack16<five_six_five>(lanes_bgr(v.q[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), narrow(p[0], p[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), narrow(p[2], p[3]));
    }
    if (five_six_five)
        to_565_plain(src, dst, count - i);
    else
        to_555_plain(src, dst, count - i);
}

bool have_ssse3()
{
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}
#endif

row_converter pick(row_converter plain, [[maybe_unused]] row_converter fast)
{
#ifdef TB_HAVE_X86
    if (have_ssse3())
        return fast;
#endif
    return plain;
}

row_converter swap_rb_converter()
{
#ifdef TB_HAVE_X86
    return pick(swap_rb_plain, swap_rb_ssse3);
#else
    return swap_rb_plain;
#endif
}

// The converter from red, green, blue bytes into a target format; null for codes it leaves zero.
row_converter converter_for(uint32_t format)
{
    switch (format) {
#ifdef TB_HAVE_X86
    case tb_format_bgr:
        return pick(swap_rb_plain, swap_rb_ssse3);
    case tb_format_rgba:
        return pick(widen_plain<false>, widen_ssse3<false>);
    case tb_format_bgra:
        return pick(widen_plain<true>, widen_ssse3<true>);
    case tb_format_565:
        return pick(to_565_plain, to_16_ssse3<true>);
    case tb_format_555:
        return pick(to_555_plain, to_16_ssse3<false>);
#else
    case tb_format_bgr:
        return swap_rb_plain;
    case tb_format_rgba:
        return widen_plain<false>;
    case tb_format_bgra:
        return widen_plain<true>;
    case tb_format_565:
        return to_565_plain;
    case tb_format_555:
        return to_555_plain;
#endif
    default:
        return nullptr;
    }
}

bool equal_ignoring_case(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

} // namespace

tb_res_image::tb_res_image(const std::string& bytes, uint32_t type)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    bool ok = false;
    switch (type) {
    case tb_image_ppm:
        ok = decode_ppm(data, bytes.size());
        break;
    case tb_image_jpeg:
        ok = decode_jpeg(data, bytes.size());
        break;
    case tb_image_bmp:
        ok = decode_bmp(data, bytes.size());
        break;
    default:
        break;
    }
    valid = ok ? 1 : 0;
    if (!ok)
        pixels.clear();
}

tb_res_image::tb_res_image(int32_t w, int32_t h, uint32_t fmt)
{
    if (!allocate(w, h, fmt))
        return;
    std::memset(pixels.data(), 0, pixels.size());
    valid = 1;
}

bool tb_res_image::allocate(int64_t w, int64_t h, uint32_t fmt)
{
    uint32_t bpp = bytes_per_pixel(fmt);
    if (bpp == 0 || !size_fits(w, h))
        return false;
    width = int32_t(w);
    height = int32_t(h);
    format = fmt;
    pixels.resize(size_t(w) * size_t(h) * bpp);
    return true;
}

uint32_t tb_res_image::bytes_per_pixel(uint32_t fmt)
{
    static const uint32_t sizes[] = {3, 3, 4, 4, 1, 1, 2, 2};
    return fmt < 8 ? sizes[fmt] : 0;
}

uint32_t tb_res_image::image_type(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return tb_image_none;
    std::string ext = name.substr(dot);
    if (equal_ignoring_case(ext, ".ppm"))
        return tb_image_ppm;
    if (equal_ignoring_case(ext, ".jpg") || equal_ignoring_case(ext, ".jpeg"))
        return tb_image_jpeg;
    if (equal_ignoring_case(ext, ".bmp"))
        return tb_image_bmp;
    return tb_image_none;
}

uint32_t tb_res_image::pack_colour(uint8_t r, uint8_t g, uint8_t b) const
{
    switch (format) {
    case tb_format_rgb:
    case tb_format_rgba:
        return r + g * 256u + b * 65536u;
    case tb_format_bgr:
    case tb_format_bgra:
        return b + g * 256u + r * 65536u;
    case tb_format_565:
        return (r & 0xF8u) * 256u + (g & 0xFCu) * 8u + b / 8u;
    case tb_format_555:
        return (r & 0xF8u) * 128u + (g & 0xF8u) * 4u + b / 8u;
    default:
        return 0;
    }
}

std::unique_ptr<tb_res_image> tb_res_image::convert(uint32_t target) const
{
    std::unique_ptr<tb_res_image> out(new tb_res_image());
    if (!out->allocate(width, height, target))
        return out;
    out->valid = 1;
    size_t count = size_t(width) * size_t(height);
    // Only red, green, blue pixels are widened; anything else converts to a zero image.
    bool source_ok = format == tb_format_rgb && pixels.size() == count * 3;
    row_converter fill = converter_for(target);
    if (source_ok && target == tb_format_rgb)
        std::memcpy(out->pixels.data(), pixels.data(), pixels.size());
    else if (source_ok && fill)
        fill(pixels.data(), out->pixels.data(), count);
    else
        std::memset(out->pixels.data(), 0, out->pixels.size());
    return out;
}

bool tb_res_image::decode_bmp(const uint8_t* data, size_t size)
{
    const size_t headers = 54;
    if (size < 14 || read_u16(data) != 0x4D42 || size < headers)
        return false;
    const uint8_t* info = data + 14;
    if (read_u32(info) != 40 || read_u16(info + 14) != 24 || read_u32(info + 16) != 0)
        return false;
    int32_t w = read_i32(info + 4), h = read_i32(info + 8);
    if (!size_fits(w, h))
        return false;
    // Pixels start at the data offset when it points past the headers into the file (a palette
    // or a gap may come first); otherwise directly after the headers.
    size_t start = read_u32(data + 10);
    if (start <= headers || start >= size)
        start = headers;
    size_t row_bytes = (size_t(w) * 3 + 3) & ~size_t(3);
    if (row_bytes != 0 && size_t(h) > (size - start) / row_bytes)
        return false;
    if (!allocate(w, h, tb_format_rgb))
        return false;
    row_converter swap = swap_rb_converter();
    for (int32_t i = 0; i < h && w > 0; ++i)
        swap(data + start + size_t(i) * row_bytes, pixels.data() + size_t(h - 1 - i) * size_t(w) * 3, size_t(w));
    return true;
}

namespace {

// The header of a PPM, line by line: a line ends at the first "\n" or "\r", and every further
// "\n" and "\r" before the next line is skipped.
struct ppm_lines {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool next(std::string& line)
    {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end == size)
            return false;
        line.assign(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end + 1;
        return true;
    }
    void skip_breaks()
    {
        while (pos < size && (data[pos] == '\n' || data[pos] == '\r'))
            ++pos;
    }
};

// "%ld %ld" as the C library scans it.
bool scan_two_longs(const std::string& line, long& a, long& b)
{
    const char* p = line.c_str();
    char* end = nullptr;
    a = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    b = std::strtol(p, &end, 10);
    return end != p;
}

} // namespace

bool tb_res_image::decode_ppm(const uint8_t* data, size_t size)
{
    ppm_lines lines{data, size};
    std::string line;
    if (!lines.next(line) || line != "P6")
        return false;
    do {
        lines.skip_breaks();
        if (!lines.next(line))
            return false;
    } while (!line.empty() && line[0] == '#');
    long w = 0, h = 0;
    if (!scan_two_longs(line, w, h) || !size_fits(w, h))
        return false;
    lines.skip_breaks();
    if (!lines.next(line) || line != "255")
        return false;
    // Exactly one whitespace byte (the line break) ends the header, so pixel data may begin with
    // a byte 10 or 13. A CR LF break is still taken whole when the data then has the exact size.
    size_t expected = size_t(w) * size_t(h) * 3;
    size_t start = lines.pos;
    if (size - start != expected && data[start - 1] == '\r' && start < size && data[start] == '\n' &&
        size - start - 1 == expected)
        ++start;
    if (size - start != expected || !allocate(w, h, tb_format_rgb))
        return false;
    if (expected)
        std::memcpy(pixels.data(), data + start, expected);
    return true;
}

namespace {

// The library's state for one decode, with the error manager that jumps back out of it.
struct jpeg_decoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    jpeg_source_mgr source;
    std::jmp_buf escape;
};

// Kept out of line so that no C++ object is alive in a frame that longjmp leaves.
[[gnu::noinline]] void log_jpeg_error(const char* text)
{
    TB_LOG_ERROR(text);
}

[[noreturn]] void jpeg_fail(j_common_ptr cinfo)
{
    jpeg_decoder* d = reinterpret_cast<jpeg_decoder*>(cinfo);
    std::longjmp(d->escape, 1);
}

[[noreturn]] void jpeg_out_of_data(j_decompress_ptr cinfo)
{
    log_jpeg_error("Premeture end of jpeg file");
    jpeg_fail(reinterpret_cast<j_common_ptr>(cinfo));
}

void jpeg_error_exit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    log_jpeg_error(message);
    jpeg_fail(cinfo);
}

void jpeg_init_source(j_decompress_ptr) {}
void jpeg_term_source(j_decompress_ptr) {}

boolean jpeg_fill_input(j_decompress_ptr cinfo)
{
    jpeg_out_of_data(cinfo);
}

void jpeg_skip_input(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    if (size_t(count) > src->bytes_in_buffer)
        jpeg_out_of_data(cinfo);
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

// A Huffman-coded picture carries at least one bit for every 8 x 8 block of every component;
// a header that promises more blocks than the file has bits is not decoded.
bool jpeg_blocks_fit(const jpeg_decompress_struct& cinfo, size_t size)
{
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += uint64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
    return blocks <= uint64_t(size) * 8;
}

} // namespace

bool tb_res_image::decode_jpeg(const uint8_t* data, size_t size)
{
    std::unique_ptr<jpeg_decoder> d(new jpeg_decoder());
    jpeg_decompress_struct& cinfo = d->cinfo;
    cinfo.err = jpeg_std_error(&d->error);
    d->error.error_exit = jpeg_error_exit;
    if (setjmp(d->escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The library's own working memory is held to the same bound as the picture.
    cinfo.mem->max_memory_to_use = max_image_bytes;
    d->source.next_input_byte = data;
    d->source.bytes_in_buffer = size;
    d->source.init_source = jpeg_init_source;
    d->source.fill_input_buffer = jpeg_fill_input;
    d->source.skip_input_data = jpeg_skip_input;
    d->source.resync_to_restart = jpeg_resync_to_restart;
    d->source.term_source = jpeg_term_source;
    cinfo.src = &d->source;

    jpeg_read_header(&cinfo, TRUE);
    // Arithmetic coding was never part of the decoder the pictures were made for, and it can code a
    // picture of any size in a few hundred bytes, so no check of the data could bound it.
    if (cinfo.arith_code)
        ERREXIT(&cinfo, JERR_ARITH_NOTIMPL);
    if (!jpeg_blocks_fit(cinfo, size)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        log_jpeg_error("cinfo.output_components != 3");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!allocate(cinfo.output_width, cinfo.output_height, tb_format_rgb)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    size_t stride = size_t(width) * 3;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}
