#include "tb_res_image.h"

#include "tb_log.h"
#include "tb_name_fold.h"
#include "tb_pixel_rows.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

// After jpeglib.h, which it needs.
#include <jerror.h>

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
    if (tb_same_folded(ext, ".ppm"))
        return tb_image_ppm;
    if (tb_same_folded(ext, ".jpg") || tb_same_folded(ext, ".jpeg"))
        return tb_image_jpeg;
    if (tb_same_folded(ext, ".bmp"))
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
    tb_pixel_rows::converter fill = tb_pixel_rows::to_format(target);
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
    tb_pixel_rows::converter swap = tb_pixel_rows::swap_red_blue();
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
    auto d = std::make_unique<jpeg_decoder>();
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
