// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG pictures, through the JPEG library, whose errors end the decode with a log line.
#include "core/tb_log.h"
#include "gfx/tb_res_image_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>

// After jpeglib.h, which it needs.
#include <jerror.h>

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

tb_res_image::decode_result tb_decode_jpeg(const uint8_t* data, size_t size, const tb_res_image::target_chooser& choose)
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
        return tb_res_image::decode_result::invalid;
    }
    jpeg_create_decompress(&cinfo);
    // The library's own working memory is held to the same bound as the picture.
    cinfo.mem->max_memory_to_use = tb_max_image_bytes;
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
        return tb_res_image::decode_result::invalid;
    }
    // The size and components of the default output, before any output space is chosen.
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_components != 3) {
        log_jpeg_error("cinfo.output_components != 3");
        jpeg_destroy_decompress(&cinfo);
        return tb_res_image::decode_result::invalid;
    }
    const std::optional<tb_pixel_target> target = choose(int32_t(cinfo.output_width), int32_t(cinfo.output_height));
    if (!target) {
        jpeg_destroy_decompress(&cinfo);
        return tb_res_image::decode_result::no_target;
    }
    const J_COLOR_SPACE space = jpeg_space_of(target->format);
    cinfo.out_color_space = space == JCS_UNKNOWN ? JCS_RGB : space;
    jpeg_start_decompress(&cinfo);
    const tb_image_row_writer out(*target, tb_pixel_rows::order::rgb, int32_t(cinfo.output_width));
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
    return tb_res_image::decode_result::done;
}
