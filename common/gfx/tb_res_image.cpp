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

// Puts decoded rows of three-byte pixels into a target, each converted as it is put.
class row_writer {
public:
    row_writer(const tb_pixel_target& target, tb_pixel_rows::order from, int32_t width)
        : target_(target), convert_(tb_pixel_rows::into_format(from, target.format)), width_(size_t(width)),
          row_bytes_(width_ * tb_res_image::bytes_per_pixel(target.format))
    {
    }
    uint8_t* row(size_t y) const { return target_.pixels + ptrdiff_t(y) * target_.pitch; }
    void put(size_t y, const uint8_t* source) const
    {
        if (convert_)
            convert_(source, row(y), width_);
        else
            std::memset(row(y), 0, row_bytes_);
    }

private:
    tb_pixel_target target_;
    tb_pixel_rows::converter convert_;
    size_t width_;
    size_t row_bytes_;
};

} // namespace

tb_res_image::tb_res_image(const std::string& bytes, uint32_t type, uint32_t fmt)
{
    auto own_pixels = [this, fmt](int32_t w, int32_t h) -> std::optional<tb_pixel_target> {
        if (!allocate(w, h, fmt))
            return std::nullopt;
        return tb_pixel_target{pixels.data(), ptrdiff_t(w) * ptrdiff_t(bytes_per_pixel(fmt)), fmt};
    };
    valid = decode_into(bytes, type, own_pixels) == decode_result::done ? 1 : 0;
    if (!valid)
        pixels.clear();
}

tb_res_image::decode_result tb_res_image::decode_into(const std::string& bytes, uint32_t type,
                                                      const target_chooser& choose)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    switch (type) {
    case tb_image_ppm:
        return decode_ppm(data, bytes.size(), choose);
    case tb_image_jpeg:
        return decode_jpeg(data, bytes.size(), choose);
    case tb_image_bmp:
        return decode_bmp(data, bytes.size(), choose);
    default:
        return decode_result::invalid;
    }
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

uint32_t tb_res_image::pack_colour(uint32_t format, uint8_t r, uint8_t g, uint8_t b)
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
    tb_pixel_rows::converter fill = tb_pixel_rows::into_format(tb_pixel_rows::order::rgb, target);
    if (source_ok && fill)
        fill(pixels.data(), out->pixels.data(), count);
    else
        std::memset(out->pixels.data(), 0, out->pixels.size());
    return out;
}

tb_res_image::decode_result tb_res_image::decode_bmp(const uint8_t* data, size_t size, const target_chooser& choose)
{
    const decode_result invalid = decode_result::invalid;
    const size_t headers = 54;
    if (size < 14 || read_u16(data) != 0x4D42 || size < headers)
        return invalid;
    const uint8_t* info = data + 14;
    if (read_u32(info) != 40 || read_u16(info + 14) != 24 || read_u32(info + 16) != 0)
        return invalid;
    int32_t w = read_i32(info + 4), h = read_i32(info + 8);
    if (!size_fits(w, h))
        return invalid;
    // Pixels start at the data offset when it points past the headers into the file (a palette
    // or a gap may come first); otherwise directly after the headers.
    size_t start = read_u32(data + 10);
    if (start <= headers || start >= size)
        start = headers;
    size_t row_bytes = (size_t(w) * 3 + 3) & ~size_t(3);
    if (row_bytes != 0 && size_t(h) > (size - start) / row_bytes)
        return invalid;
    const std::optional<tb_pixel_target> target = choose(w, h);
    if (!target)
        return decode_result::no_target;
    // The file stores the bottom row first, blue, green, red.
    const row_writer out(*target, tb_pixel_rows::order::bgr, w);
    for (int32_t i = 0; i < h && w > 0; ++i)
        out.put(size_t(h - 1 - i), data + start + size_t(i) * row_bytes);
    return decode_result::done;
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

tb_res_image::decode_result tb_res_image::decode_ppm(const uint8_t* data, size_t size, const target_chooser& choose)
{
    const decode_result invalid = decode_result::invalid;
    ppm_lines lines{data, size};
    std::string line;
    if (!lines.next(line) || line != "P6")
        return invalid;
    do {
        lines.skip_breaks();
        if (!lines.next(line))
            return invalid;
    } while (!line.empty() && line[0] == '#');
    long w = 0, h = 0;
    if (!scan_two_longs(line, w, h) || !size_fits(w, h))
        return invalid;
    lines.skip_breaks();
    if (!lines.next(line) || line != "255")
        return invalid;
    // Exactly one whitespace byte (the line break) ends the header, so pixel data may begin with
    // a byte 10 or 13. A CR LF break is still taken whole when the data then has the exact size.
    size_t expected = size_t(w) * size_t(h) * 3;
    size_t start = lines.pos;
    if (size - start != expected && data[start - 1] == '\r' && start < size && data[start] == '\n' &&
        size - start - 1 == expected)
        ++start;
    if (size - start != expected)
        return invalid;
    const std::optional<tb_pixel_target> target = choose(int32_t(w), int32_t(h));
    if (!target)
        return decode_result::no_target;
    const row_writer out(*target, tb_pixel_rows::order::rgb, int32_t(w));
    for (long y = 0; y < h && w > 0; ++y)
        out.put(size_t(y), data + start + size_t(y) * size_t(w) * 3);
    return decode_result::done;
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

namespace {

// The library's output colour space that writes the format itself, or JCS_UNKNOWN where the rows
// come out as red, green, blue and are converted here. The library's own 5-6-5 output has no
// vector code and takes half as long again as red, green, blue rows and our conversion, so
// 16-bit formats are converted here.
J_COLOR_SPACE jpeg_space_of(uint32_t format)
{
    switch (format) {
    case tb_format_rgb:
        return JCS_RGB;
    case tb_format_bgr:
        return JCS_EXT_BGR;
    case tb_format_rgba:
        return JCS_EXT_RGBX; // the fourth byte is 255
    case tb_format_bgra:
        return JCS_EXT_BGRX;
    default:
        return JCS_UNKNOWN;
    }
}

} // namespace

tb_res_image::decode_result tb_res_image::decode_jpeg(const uint8_t* data, size_t size, const target_chooser& choose)
{
    auto d = std::make_unique<jpeg_decoder>();
    // One row for formats the library cannot write; made before the jump target is set, so no
    // object changes between setjmp and a jump back to it.
    const std::unique_ptr<tb_pixel_bytes> scratch = std::make_unique<tb_pixel_bytes>();
    jpeg_decompress_struct& cinfo = d->cinfo;
    cinfo.err = jpeg_std_error(&d->error);
    d->error.error_exit = jpeg_error_exit;
    if (setjmp(d->escape)) {
        jpeg_destroy_decompress(&cinfo);
        return decode_result::invalid;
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
        return decode_result::invalid;
    }
    // The size and components of the default output, before any output space is chosen.
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_components != 3) {
        log_jpeg_error("cinfo.output_components != 3");
        jpeg_destroy_decompress(&cinfo);
        return decode_result::invalid;
    }
    const std::optional<tb_pixel_target> target = choose(int32_t(cinfo.output_width), int32_t(cinfo.output_height));
    if (!target) {
        jpeg_destroy_decompress(&cinfo);
        return decode_result::no_target;
    }
    const J_COLOR_SPACE space = jpeg_space_of(target->format);
    cinfo.out_color_space = space == JCS_UNKNOWN ? JCS_RGB : space;
    jpeg_start_decompress(&cinfo);
    const row_writer out(*target, tb_pixel_rows::order::rgb, int32_t(cinfo.output_width));
    if (space == JCS_UNKNOWN)
        scratch->resize(size_t(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        const size_t y = cinfo.output_scanline;
        JSAMPROW row = space == JCS_UNKNOWN ? scratch->data() : out.row(y);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (space == JCS_UNKNOWN)
            out.put(y, scratch->data());
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return decode_result::done;
}
