// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoded picture: BMP (24-bit, uncompressed), raw PPM ("P6") or JPEG bytes turned into one
// pixel buffer, and its conversion into the pixel formats of the display's surfaces. The
// decoders can also write straight into memory of the caller's, such as a locked surface, in
// its own format, converting each row as they read it. The decoders and the extensions of their
// files are in the table of tb_res_image_decoder.cpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

// Pixel format codes, shared with the texture upload.
enum : uint32_t {
    tb_format_rgb = 0,    // red, green, blue bytes (what every decoder produces)
    tb_format_bgr = 1,    // blue, green, red bytes
    tb_format_rgba = 2,   // red, green, blue, alpha bytes
    tb_format_bgra = 3,   // blue, green, red, alpha bytes
    tb_format_byte_a = 4, // one byte (nothing fills it)
    tb_format_byte_b = 5, // one byte (nothing fills it)
    tb_format_565 = 6,    // 16-bit little-endian: red 15-11, green 10-5, blue 4-0
    tb_format_555 = 7,    // 16-bit little-endian: red 14-10, green 9-5, blue 4-0
};

// Image type codes, derived from a file name's extension; one for each row of the decoders' table.
enum : uint32_t {
    tb_image_none = 0,
    tb_image_ppm = 1,
    tb_image_jpeg = 2,
    tb_image_bmp = 3,
};

// Allocates without zero-filling on resize(n): every decoder and conversion writes each byte it
// sizes, and a needless fill of a full-screen picture costs as much as half a copy of it.
template <class T> struct tb_uninit_allocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = tb_uninit_allocator<U>;
    };
    tb_uninit_allocator() = default;
    template <class U> tb_uninit_allocator(const tb_uninit_allocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(static_cast<A&&>(args)...);
    }
};
using tb_pixel_bytes = std::vector<uint8_t, tb_uninit_allocator<uint8_t>>;

// Where a decoder writes a picture: its rows from the top down, each pitch bytes after the one
// above, pixels left to right in format (codes 4 and 5 are written as zero bytes).
struct tb_pixel_target {
    uint8_t* pixels = nullptr;
    ptrdiff_t pitch = 0;
    uint32_t format = tb_format_rgb;
};

class tb_res_image {
public:
    // Decodes the bytes with the decoder of the type code; type 0 leaves the image invalid. The
    // pixels come out in format (red, green, blue unless asked otherwise), in one pass: the same
    // bytes as decoding and then converting.
    tb_res_image(const std::string& bytes, uint32_t type, uint32_t format = tb_format_rgb);
    // A valid image of that size whose pixel bytes are all zero (invalid for sizes that do not fit
    // or a format code without a pixel size).
    tb_res_image(int32_t width, int32_t height, uint32_t format);

    bool IsValid() const { return valid != 0; }
    // A new image of the same size in the target format, filled from this one's pixels.
    std::unique_ptr<tb_res_image> convert(uint32_t target_format) const;
    // The colour as a pixel value of this image's own format, for comparing or filling pixels.
    uint32_t pack_colour(uint8_t red, uint8_t green, uint8_t blue) const
    {
        return pack_colour(format, red, green, blue);
    }
    // The same for any format code.
    static uint32_t pack_colour(uint32_t format, uint8_t red, uint8_t green, uint8_t blue);

    // Picks where a picture of width x height goes, once a decoder has read its header and
    // found the file holds a whole picture of that size; giving nothing stops the decode.
    using target_chooser = std::function<std::optional<tb_pixel_target>(int32_t width, int32_t height)>;
    enum class decode_result {
        done,      // the whole picture is in the target
        invalid,   // the bytes are no picture of the type (a target may be partly written)
        no_target, // the chooser gave none
    };
    // Decodes the bytes straight into the chooser's target, with no picture-sized buffer of its
    // own. The JPEG decoder writes its error lines to the log as the constructor does.
    static decode_result decode_into(const std::string& bytes, uint32_t type, const target_chooser& choose);

    // 1 PPM, 2 JPEG, 3 BMP by the extension from the last "." on, ignoring letter case; else 0.
    static uint32_t image_type(const std::string& name);
    // 3, 3, 4, 4, 1, 1, 2, 2 for codes 0 to 7; 0 for any other code.
    static uint32_t bytes_per_pixel(uint32_t format);

    uint32_t valid = 0;
    // Rows from the top down, pixels left to right, no padding:
    // width * height * bytes_per_pixel(format) bytes when valid.
    tb_pixel_bytes pixels;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = tb_format_rgb;

private:
    tb_res_image() = default;
    // Sizes pixels for width x height in format, unless that does not fit in memory or the data.
    bool allocate(int64_t w, int64_t h, uint32_t fmt);
};
