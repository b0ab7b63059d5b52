// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_pixel_rows.h"
#include "gfx/tb_res_image.h"

#include "tests/support/test_images.h"
#include "tests/support/work_dir_test.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>

// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

using test_images::bmp_layout;
using test_images::make_bmp;
using test_images::make_ppm;
using test_images::pattern;

// Gives a test a working directory and the log written there. Most checks follow one path:
// test_images builds a file in memory, a tb_res_image decodes it, and the pixel bytes are compared
// with the pattern the file was made from. Tests that look at neither files nor the log use plain
// TEST and hand the bytes over directly.
class res_image : public work_dir_test {
protected:
    // The extension of the name alone picks the decoder, so a test can offer the same bytes as
    // another type by changing the name.
    tb_res_image decode_file(const std::string& name, const std::string& bytes)
    {
        dir_.write(name, bytes);
        return tb_res_image(dir_.read(name), tb_res_image::image_type(name));
    }
};

// Runs the body once with every instruction-set level the processor has, then goes back to the best.
void for_each_level(const std::function<void(tb_pixel_rows::level)>& body)
{
    using tb_pixel_rows::level;
    // The levels are consecutive integers from plain upwards, so a level added in between is
    // covered without a change here.
    for (int l = int(level::plain); l <= int(tb_pixel_rows::best_level()); ++l) {
        tb_pixel_rows::set_level(level(l));
        ASSERT_EQ(tb_pixel_rows::current_level(), level(l));
        // An ASSERT that fails in the body leaves only the body; the loop goes on with the next
        // level.
        body(level(l));
    }
    // The level is shared by the whole process. Left at the last value set by a test, it would
    // decide which code later tests run.
    tb_pixel_rows::set_level(tb_pixel_rows::best_level());
}

std::string bytes_of(const tb_res_image& image)
{
    // A string compares and prints in one EXPECT_EQ, and it is the type in which the test pictures
    // come.
    return std::string(image.pixels.begin(), image.pixels.end());
}

TEST(res_image_type, follows_the_last_extension_ignoring_case)
{
    // Only what follows the last dot counts, and it must match in full: a.bmp.png has no type,
    // a.png.bmp is a BMP, and neither a.bm nor a.bmpx is close enough. A name without a dot has no
    // type, even if it reads bmp.
    const struct {
        const char* name;
        uint32_t type;
    } cases[] = {
        {"a.bmp", tb_image_bmp},     {"a.BMP", tb_image_bmp},   {"gfx/x.Bmp", tb_image_bmp},
        {"a.ppm", tb_image_ppm},     {"a.PPM", tb_image_ppm},   {"a.jpg", tb_image_jpeg},
        {"a.JPG", tb_image_jpeg},    {"a.jpeg", tb_image_jpeg}, {"a.JPEG", tb_image_jpeg},
        {"a.png", tb_image_none},    {"bmp", tb_image_none},    {"a.bmp.png", tb_image_none},
        {"a.png.bmp", tb_image_bmp}, {"a.bm", tb_image_none},   {"a.bmpx", tb_image_none},
        {"", tb_image_none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb_res_image::image_type(c.name), c.type) << c.name;
}

TEST_F(res_image, type_none_is_invalid_whatever_the_bytes)
{
    std::string bmp = make_bmp({.width = 2, .height = 2});
    // The bytes are shown to be a good BMP first, so the failures below can come only from the
    // type.
    ASSERT_TRUE(decode_file("a.bmp", bmp).IsValid());
    EXPECT_FALSE(decode_file("a.png", bmp).IsValid());
    EXPECT_FALSE(decode_file("a", bmp).IsValid());
}

TEST_F(res_image, bmp_rows_come_out_top_down_in_red_green_blue_at_every_level)
{
    // Row widths around the steps of the vector loops.
    for_each_level([&](tb_pixel_rows::level level) {
        // At three bytes a pixel, widths 10 and 11 lie on either side of 32 bytes (30 and 33), and
        // 21 and 22 on either side of 64 (63 and 66). Width 2 is shorter than such a step.
        for (int32_t w : {2, 10, 11, 21, 22, 23, 33, 43, 44, 64, 65, 86, 1024}) {
            tb_res_image image = decode_file("p.bmp", make_bmp({.width = w, .height = 3}));
            ASSERT_TRUE(image.IsValid());
            // A BMP stores its bottom row first and blue before red, so a missed flip or swap
            // gives bytes that differ from the pattern.
            EXPECT_EQ(bytes_of(image), pattern(w, 3)) << "level " << int(level) << " width " << w;
        }
    });
}

TEST_F(res_image, bmp_rows_come_out_top_down_in_red_green_blue)
{
    // The pixels must come out right whatever the offset field says: 54 is the true end of the two
    // headers (14 + 40), 26 lies inside them and 100000 beyond the file. An empty picture is valid
    // and has no bytes.
    const struct {
        const char* what;
        bmp_layout layout;
    } cases[] = {
        {"1 x 2, rows of four bytes", {.width = 1, .height = 2}},
        {"empty", {.width = 0, .height = 5}},
        {"palette before the pixels", {.width = 5, .height = 3, .gap = 1024}},
        {"offset field says 54", {.width = 3, .height = 2, .data_offset = 54}},
        {"offset field points into the headers", {.width = 3, .height = 2, .data_offset = 26}},
        {"offset field is zero", {.width = 3, .height = 2, .data_offset = 0xFFFF'FFFF}},
        {"offset field points past the end", {.width = 3, .height = 2, .data_offset = 100000}},
    };
    for (const auto& c : cases) {
        bmp_layout layout = c.layout;
        std::string file = make_bmp(layout);
        // The largest value marks the case whose field is to be zero. Bytes 10 to 13 of the file
        // header are that field, so they are overwritten after the file is made.
        if (layout.data_offset == 0xFFFF'FFFF)
            file.replace(10, 4, std::string(4, '\0'));
        tb_res_image image = decode_file("p.bmp", file);
        ASSERT_TRUE(image.IsValid()) << c.what;
        EXPECT_EQ(image.width, layout.width) << c.what;
        EXPECT_EQ(image.height, layout.height) << c.what;
        EXPECT_EQ(image.format, tb_format_rgb) << c.what;
        EXPECT_EQ(bytes_of(image), pattern(layout.width, layout.height)) << c.what;
    }
}

TEST_F(res_image, bmp_other_kinds_and_short_files_are_invalid)
{
    // The string comes by value, so the change from BM to BA touches a copy of the file.
    auto with_magic = [](std::string s) {
        s[1] = 'A';
        return s;
    };
    // Several cases miss by the least amount. 53 bytes is one short of the two headers. A row one
    // pixel wide is three bytes and one of padding, so cutting one byte leaves the pixels whole
    // and still fails. Rows of four pixels are twelve bytes without padding, so a cut of 12 takes
    // one row. After a 64-byte gap the file is longer than headers and rows together, so its
    // length alone does not show the missing byte.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"13 bytes", make_bmp({.width = 2, .height = 2}).substr(0, 13)},
        {"file header only", make_bmp({.width = 2, .height = 2}).substr(0, 14)},
        {"info header cut", make_bmp({.width = 0, .height = 0}).substr(0, 53)},
        {"magic BA", with_magic(make_bmp({.width = 2, .height = 2}))},
        {"8 bits", make_bmp({.width = 2, .height = 2, .bit_count = 8})},
        {"32 bits", make_bmp({.width = 2, .height = 2, .bit_count = 32})},
        {"compressed", make_bmp({.width = 2, .height = 2, .compression = 1})},
        {"info header of 108 bytes", make_bmp({.width = 2, .height = 2, .info_size = 108})},
        {"negative width", make_bmp({.width = -2, .height = 2})},
        {"negative height (top-down)", make_bmp({.width = 2, .height = -2})},
        {"last row without its padding", make_bmp({.width = 1, .height = 2, .cut = 1})},
        {"rows missing", make_bmp({.width = 4, .height = 3, .cut = 12})},
        {"rows missing after a palette", make_bmp({.width = 4, .height = 3, .gap = 64, .cut = 1})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decode_file("x.bmp", c.file).IsValid()) << c.what;
}

TEST_F(res_image, bmp_sizes_beyond_the_data_fail_without_allocating)
{
    // Headers that claim gigabytes over a few bytes of rows; a fill would take seconds and
    // exhaust the sanitizer build's memory.
    const int32_t sizes[][2] = {{0x7FFFFFFF, 0x7FFFFFFF}, {0x10000, 0x10000}, {3000000, 2000000}, {1, 0x7FFFFFFF}};
    for (const auto& s : sizes) {
        std::string file = make_bmp({.width = 1, .height = 1});
        // Bytes 18 to 25 hold the width and then the height, lowest byte first: i / 4 picks the
        // number and i % 4 the byte in it.
        for (int i = 0; i < 8; ++i)
            file[size_t(18 + i)] = char(s[i / 4] >> (8 * (i % 4)));
        EXPECT_FALSE(decode_file("big.bmp", file).IsValid()) << s[0] << " x " << s[1];
    }
}

TEST_F(res_image, ppm_variants_that_decode)
{
    std::string rgb = pattern(3, 2);
    // A reader that skips empty lines after the maximum would swallow a first pixel byte of 10 or
    // 13 and find the picture one byte short.
    std::string starts_lf = rgb, starts_cr = rgb;
    starts_lf[0] = '\n';
    starts_cr[0] = '\r';
    // CR line ends followed by a pixel byte of 10 look just like CR LF. Only the amount of data
    // can tell them apart: 3 x 2 pixels need exactly 18 bytes after the header.
    const struct {
        const char* what;
        std::string file;
        std::string pixels;
    } cases[] = {
        {"plain", make_ppm(3, 2, rgb), rgb},
        {"comments", make_ppm(3, 2, rgb, "\n", "# one\n#two\n"), rgb},
        {"CR line ends", make_ppm(3, 2, rgb, "\r"), rgb},
        {"CR LF line ends", make_ppm(3, 2, rgb, "\r\n"), rgb},
        {"empty lines between header lines", "P6\n\n\n3 2\n\r\n255\n" + rgb, rgb},
        {"first pixel byte 10", make_ppm(3, 2, starts_lf), starts_lf},
        {"first pixel byte 13", make_ppm(3, 2, starts_cr), starts_cr},
        {"first pixel byte 10 after a CR", make_ppm(3, 2, starts_lf, "\r"), starts_lf},
        {"size line as %ld %ld scans it", "P6\n  3   2 trailing\n255\n" + rgb, rgb},
        {"empty picture", make_ppm(0, 4, ""), ""},
    };
    for (const auto& c : cases) {
        tb_res_image image = decode_file("p.ppm", c.file);
        ASSERT_TRUE(image.IsValid()) << c.what;
        EXPECT_EQ(image.format, tb_format_rgb) << c.what;
        EXPECT_EQ(bytes_of(image), c.pixels) << c.what;
        // Ties the size to the data: 3 x 2 x 3 = 18 bytes, and 0 x 4 gives none although the
        // height is not zero.
        EXPECT_EQ(image.width * image.height * 3, int32_t(c.pixels.size())) << c.what;
    }
}

TEST_F(res_image, ppm_variants_that_are_invalid)
{
    std::string rgb = pattern(3, 2);
    // The data must fit exactly, so 17 and 19 bytes both fail where 18 are due. The negative size
    // has a positive product, -3 x -2 = 6, so each side needs its own check. 4294967296 is 2^32
    // and turns into zero when cut to 32 bits, and 100000 x 100000 needs more bytes than 32 bits
    // can count.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"P3", "P3\n3 2\n255\n" + rgb},
        {"P6 with a space", "P6 \n3 2\n255\n" + rgb},
        {"maximum 254", "P6\n3 2\n254\n" + rgb},
        {"maximum 65535", "P6\n3 2\n65535\n" + rgb},
        {"comment after the size line", "P6\n3 2\n# no\n255\n" + rgb},
        {"one byte short", make_ppm(3, 2, rgb.substr(1))},
        {"one byte more", make_ppm(3, 2, rgb + "x")},
        {"no size", "P6\n3\n255\n" + rgb},
        {"size not a number", "P6\nx 2\n255\n" + rgb},
        {"negative size", "P6\n-3 -2\n255\n" + rgb},
        {"header line without an end", "P6\n3 2\n255"},
        {"magic only", "P6"},
        {"size that overflows", "P6\n4294967296 4294967296\n255\n" + rgb},
        {"size beyond the data", "P6\n100000 100000\n255\n" + rgb},
        {"empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decode_file("x.ppm", c.file).IsValid()) << c.what;
}

// The error lines of log.txt, each as "text - FILE:<source file>".
std::vector<std::string> error_lines(const std::string& log)
{
    std::vector<std::string> lines;
    const std::string tag = " - LOG_ERROR: ";
    // The search goes on one character after the last hit, so each tag is found once and the lines
    // keep the order of the log.
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
        // The text stops before the line number, so edits that move code in the decoder do not
        // change what is expected. If no number follows, end is npos and substr takes the rest of
        // the log.
        size_t end = log.find(" LINE:", at);
        lines.push_back(log.substr(at + tag.size(), end - at - tag.size()));
    }
    return lines;
}

std::string error_line(const std::string& text)
{
    // The build maps its source directory out of file names: the log names the file from there.
    return text + " - FILE:common/gfx/tb_res_image_jpeg.cpp";
}

TEST_F(res_image, jpeg_decodes_to_the_encoded_picture)
{
    // Smooth content, so the lossy round trip stays close everywhere.
    const int32_t w = 45, h = 31;
    std::string rgb;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The largest values are 44 x 5 = 220 and 30 x 8 = 240, and the smallest blue is 200 -
            // 88 - 60 = 52. No channel wraps round, as that would make a sharp edge which the
            // compression blurs.
            rgb += char(x * 5);
            rgb += char(y * 8);
            rgb += char(200 - x * 2 - y * 2);
        }
    for (bool progressive : {false, true}) {
        tb_res_image image = decode_file("p.jpg", test_images::encode_jpeg(rgb, w, h, 3, 98, progressive));
        ASSERT_TRUE(image.IsValid());
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        ASSERT_EQ(image.pixels.size(), rgb.size());
        int worst = 0;
        for (size_t i = 0; i < rgb.size(); ++i)
            worst = std::max(worst, std::abs(int(image.pixels[i]) - int(uint8_t(rgb[i]))));
        EXPECT_LE(worst, 12) << "progressive " << progressive;
    }
    // A good picture must leave no error line, in either coding.
    EXPECT_TRUE(error_lines(log()).empty());
}

TEST_F(res_image, jpeg_damage_gives_an_invalid_image_and_the_error_line)
{
    std::string rgb = pattern(32, 24);
    std::string good = test_images::encode_jpeg(rgb, 32, 24);
    // A start of frame whose precision the library does not decode.
    std::string bad_precision = good;
    // FF C0 marks the start of a baseline frame. Two bytes of length follow the marker, so the
    // precision is at offset 4; 12 replaces the usual 8.
    size_t sof = bad_precision.find("\xFF\xC0");
    // Without this stop, a marker not found would make the next line write at a meaningless index.
    ASSERT_NE(sof, std::string::npos);
    bad_precision[sof + 4] = 12;
    // The last column is the one message each file must leave. A file that is cut short or empty
    // gives the same message wherever it ends, and the BMP is refused by its first two bytes,
    // which the message carries.
    const struct {
        const char* what;
        std::string file;
        std::string line;
    } cases[] = {
        {"cut in the middle", good.substr(0, good.size() / 2), "Premeture end of jpeg file"},
        {"cut before the frame", good.substr(0, 30), "Premeture end of jpeg file"},
        {"no data", "", "Premeture end of jpeg file"},
        {"grey", test_images::encode_jpeg(rgb, 32, 24, 1), "cinfo.output_components != 3"},
        {"not a jpeg", make_bmp({.width = 2, .height = 2}), test_images::jpeg_message(JERR_NO_SOI, 'B', 'M')},
        {"12-bit precision", bad_precision, test_images::jpeg_message(JERR_BAD_PRECISION, 12)},
    };
    for (const auto& c : cases) {
        // The log grows from case to case, so it is removed first and holds only the line of this
        // file.
        std::filesystem::remove("log.txt");
        EXPECT_FALSE(decode_file("x.jpg", c.file).IsValid()) << c.what;
        // Comparing the whole list also fails when an error is reported twice.
        EXPECT_EQ(error_lines(log()), std::vector<std::string>{error_line(c.line)}) << c.what;
    }
    // The program goes on: the next picture decodes.
    EXPECT_TRUE(decode_file("good.jpg", good).IsValid());
}

TEST_F(res_image, jpeg_header_promising_more_blocks_than_the_file_holds_is_invalid)
{
    // The frame header says 30000 x 30000; the scan has bits for a 32 x 24 picture.
    std::string file = test_images::encode_jpeg(pattern(32, 24), 32, 24);
    size_t sof = file.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // In the frame header the height comes at offset 5 and the width at 7, each with the high byte
    // first; 0x7530 is 30000. That claims 900 million pixels.
    file.replace(sof + 5, 4, std::string("\x75\x30\x75\x30", 4));
    EXPECT_FALSE(decode_file("big.jpg", file).IsValid());
}

TEST(res_image_blank, has_its_size_and_zero_bytes)
{
    // The formats are numbered 0 to 7, so the 8 tried further down is the first number without
    // one.
    for (uint32_t format = 0; format < 8; ++format) {
        tb_res_image image(5, 3, format);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.format, format);
        EXPECT_EQ(image.pixels.size(), size_t(15 * tb_res_image::bytes_per_pixel(format)));
        // The sum of both checks is that the image has all 15 pixels and that each of their bytes
        // is zero; count returns a signed number, hence the cast.
        EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0), long(image.pixels.size()));
    }
    EXPECT_FALSE(tb_res_image(-1, 3, tb_format_rgb).IsValid());
    EXPECT_FALSE(tb_res_image(3, 3, 8).IsValid());
    // 2^32 pixels of four bytes are 2^34 bytes. The constructor must answer with an invalid image
    // and not try to allocate them.
    EXPECT_FALSE(tb_res_image(0x10000, 0x10000, tb_format_bgra).IsValid());
}

// One pixel in the target format, straight from the table of formats.
std::string reference_pixel(uint32_t format, uint8_t r, uint8_t g, uint8_t b)
{
    // Sixteen-bit pixels are stored low byte first: full red in 565 is 0xF800 and gives the bytes
    // 00 F8.
    auto two = [](uint32_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    switch (format) {
    case tb_format_rgb:
        return {char(r), char(g), char(b)};
    case tb_format_bgr:
        return {char(b), char(g), char(r)};
    case tb_format_rgba:
        return {char(r), char(g), char(b), char(255)};
    case tb_format_bgra:
        return {char(b), char(g), char(r), char(255)};
    case tb_format_565:
        // The low bits are dropped, not rounded: a green of 251 becomes 62 in six bits, and in the
        // five bits of 555 it becomes 31.
        return two(uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | uint32_t(b >> 3));
    case tb_format_555:
        return two(uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3));
    default:
        return std::string(tb_res_image::bytes_per_pixel(format), '\0');
    }
}

TEST(res_image_convert, every_format_matches_its_layout_for_every_pixel_at_every_level)
{
    // Pixel counts around the steps the vector loops take, each colour value in each channel.
    const size_t counts[] = {1,  2,  5,  6,  10, 11, 15, 16, 17, 18, 19,  21, 22,
                             23, 24, 31, 32, 33, 42, 43, 44, 64, 65, 100, 257};
    for_each_level([&](tb_pixel_rows::level level) {
        for (size_t count : counts) {
            // With a height of one, the pixel count is also the length of the row the vector loops
            // see, leftover pixels included.
            tb_res_image image(int32_t(count), 1, tb_format_rgb);
            for (size_t i = 0; i < image.pixels.size(); ++i)
                image.pixels[i] = uint8_t(i * 7 + i / 3);
            for (uint32_t format = 0; format < 8; ++format) {
                std::unique_ptr<tb_res_image> out = image.convert(format);
                ASSERT_TRUE(out->IsValid());
                EXPECT_EQ(out->format, format);
                EXPECT_EQ(out->width, int32_t(count));
                EXPECT_EQ(out->height, 1);
                std::string expected;
                // The expected row is joined pixel by pixel, so the comparison also covers the
                // total length.
                for (size_t p = 0; p < count; ++p)
                    expected +=
                        reference_pixel(format, image.pixels[3 * p], image.pixels[3 * p + 1], image.pixels[3 * p + 2]);
                EXPECT_EQ(bytes_of(*out), expected)
                    << "level " << int(level) << " pixels " << count << " format " << format;
            }
        }
    });
}

TEST(res_image_convert, red_and_green_pixels)
{
    tb_res_image image(2, 1, tb_format_rgb);
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0};
    std::copy(std::begin(rgb), std::end(rgb), image.pixels.begin());
    // The bytes are written out by hand and do not depend on reference_pixel. Green in 565 is
    // 0x07E0, stored as E0 07; in bgra the fourth byte is 255, opaque.
    const struct {
        uint32_t format;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {tb_format_565, {0x00, 0xF8, 0xE0, 0x07}},
        {tb_format_555, {0x00, 0x7C, 0xE0, 0x03}},
        {tb_format_bgra, {0, 0, 255, 255, 0, 255, 0, 255}},
        {tb_format_bgr, {0, 0, 255, 0, 255, 0}},
        {tb_format_byte_a, {0, 0}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<tb_res_image> out = image.convert(c.format);
        EXPECT_EQ(std::vector<uint8_t>(out->pixels.begin(), out->pixels.end()), c.bytes) << c.format;
    }
}

TEST(res_image_convert, only_red_green_blue_sources_are_widened)
{
    tb_res_image image(4, 2, tb_format_rgb);
    // No source byte is zero, so zeros in the result cannot have been copied from it.
    std::fill(image.pixels.begin(), image.pixels.end(), 200);
    std::unique_ptr<tb_res_image> bgra = image.convert(tb_format_bgra);
    // A source that is already bgra is not converted: the result is a valid image of the right
    // size whose bytes are all zero. A caller that needs several formats has to convert each from
    // the red, green, blue image.
    std::unique_ptr<tb_res_image> again = bgra->convert(tb_format_565);
    ASSERT_TRUE(again->IsValid());
    EXPECT_EQ(std::count(again->pixels.begin(), again->pixels.end(), 0), long(again->pixels.size()));
}

// A picture of each decoder: BMP widths around the steps of the vector loops, and JPEGs whose
// colour conversion and upsampling the library does in each of its ways.
struct coded_picture {
    std::string what;
    std::string file;
    // Given outright, since these pictures are decoded from memory and have no file name to take
    // it from.
    uint32_t type;
};

std::vector<coded_picture> coded_pictures()
{
    std::vector<coded_picture> out;
    // Three rows are the fewest with a middle one, which neither the first nor the last row's
    // handling covers.
    for (int32_t w : {1, 2, 11, 21, 22, 33, 44, 65, 86, 130})
        out.push_back({"bmp " + std::to_string(w), make_bmp({.width = w, .height = 3}), tb_image_bmp});
    out.push_back({"bmp with a palette", make_bmp({.width = 7, .height = 2, .gap = 64}), tb_image_bmp});
    for (int32_t w : {1, 19, 64, 101})
        out.push_back({"ppm " + std::to_string(w), make_ppm(w, 2, pattern(w, 2)), tb_image_ppm});
    for (bool progressive : {false, true})
        out.push_back({progressive ? "progressive jpeg" : "jpeg",
                       test_images::encode_jpeg(pattern(67, 13), 67, 13, 3, 90, progressive), tb_image_jpeg});
    return out;
}

TEST(res_image_decode, into_each_format_gives_the_bytes_of_decoding_and_converting_at_every_level)
{
    const std::vector<coded_picture> pictures = coded_pictures();
    for_each_level([&](tb_pixel_rows::level level) {
        for (const coded_picture& p : pictures) {
            // Without a format the decoder gives red, green, blue, the only source that convert()
            // widens.
            const tb_res_image rgb(p.file, p.type);
            ASSERT_TRUE(rgb.IsValid()) << p.what;
            for (uint32_t format = 0; format < 8; ++format) {
                // With a format the pixels go straight to the target layout. Both ways must agree
                // byte for byte, for JPEGs too, since both decode the same file at the same level.
                const tb_res_image direct(p.file, p.type, format);
                ASSERT_TRUE(direct.IsValid()) << p.what;
                EXPECT_EQ(direct.format, format);
                EXPECT_EQ(bytes_of(direct), bytes_of(*rgb.convert(format)))
                    << p.what << ", level " << int(level) << ", format " << format;
            }
        }
    });
}

TEST(res_image_decode, into_a_target_writes_each_row_at_its_pitch_and_nothing_between)
{
    for (const coded_picture& p : coded_pictures()) {
        for (uint32_t format : {tb_format_bgra, tb_format_565, tb_format_555, tb_format_bgr}) {
            const std::unique_ptr<tb_res_image> expected = tb_res_image(p.file, p.type).convert(format);
            const size_t row = size_t(expected->width) * tb_res_image::bytes_per_pixel(format);
            // Twelve bytes lie between the end of one row and the start of the next, and also
            // after the last row, so a write past the end of the picture is seen as well.
            const size_t pitch = row + 12;
            // The fill is a value that can be recognised afterwards: a gap byte that is no longer
            // 0xA5 was written by the decoder.
            std::vector<uint8_t> memory(pitch * size_t(expected->height), 0xA5);
            int calls = 0;
            const auto result =
                tb_res_image::decode_into(p.file, p.type, [&](int32_t w, int32_t h) -> std::optional<tb_pixel_target> {
                    ++calls;
                    EXPECT_EQ(w, expected->width);
                    EXPECT_EQ(h, expected->height);
                    return tb_pixel_target{memory.data(), ptrdiff_t(pitch), format};
                });
            ASSERT_EQ(result, tb_res_image::decode_result::done) << p.what;
            // One request for each picture: a second would have the caller make its target twice.
            EXPECT_EQ(calls, 1);
            for (int32_t y = 0; y < expected->height; ++y) {
                // Rows go down from the start of the memory, the top one first, even for a BMP,
                // whose file holds them the other way round.
                const uint8_t* at = memory.data() + size_t(y) * pitch;
                EXPECT_EQ(std::string(at, at + row), std::string(expected->pixels.begin() + ptrdiff_t(row) * y,
                                                                 expected->pixels.begin() + ptrdiff_t(row) * (y + 1)))
                    << p.what << ", format " << format << ", row " << y;
                EXPECT_EQ(std::count(at + row, at + pitch, 0xA5), 12) << p.what << ", format " << format;
            }
        }
    }
}

TEST_F(res_image, decode_into_asks_for_a_target_only_for_a_whole_picture)
{
    // Damage that can be seen from the headers and the length of the file is found before the
    // target is asked for, so these files end as invalid. The sound ones get as far as the request
    // and end as no_target.
    const struct {
        const char* what;
        std::string file;
        uint32_t type;
        tb_res_image::decode_result result;
    } cases[] = {
        {"rows missing", make_bmp({.width = 4, .height = 3, .cut = 12}), tb_image_bmp,
         tb_res_image::decode_result::invalid},
        {"ppm one byte short", make_ppm(3, 2, pattern(3, 2).substr(1)), tb_image_ppm,
         tb_res_image::decode_result::invalid},
        {"grey jpeg", test_images::encode_jpeg(pattern(8, 8), 8, 8, 1), tb_image_jpeg,
         tb_res_image::decode_result::invalid},
        {"no type", make_bmp({.width = 2, .height = 2}), tb_image_none, tb_res_image::decode_result::invalid},
        {"bmp", make_bmp({.width = 2, .height = 2}), tb_image_bmp, tb_res_image::decode_result::no_target},
        {"ppm", make_ppm(3, 2, pattern(3, 2)), tb_image_ppm, tb_res_image::decode_result::no_target},
        {"jpeg", test_images::encode_jpeg(pattern(8, 8), 8, 8), tb_image_jpeg, tb_res_image::decode_result::no_target},
    };
    for (const auto& c : cases) {
        int calls = 0;
        const auto result = tb_res_image::decode_into(c.file, c.type, [&](int32_t, int32_t) {
            ++calls;
            // An empty optional refuses the picture, and decode_into reports that as no_target,
            // apart from invalid.
            return std::optional<tb_pixel_target>();
        });
        EXPECT_EQ(result, c.result) << c.what;
        // The expected count follows from the result: one request when the target was refused,
        // none when the file was.
        EXPECT_EQ(calls, c.result == tb_res_image::decode_result::no_target ? 1 : 0) << c.what;
    }
    // A JPEG that breaks off in its data has had its target, and says it is invalid.
    const std::string jpeg = test_images::encode_jpeg(pattern(64, 64), 64, 64);
    // Room for 64 x 64 pixels of four bytes, with a pitch of 256 and so no gaps between rows.
    std::vector<uint8_t> memory(64 * 64 * 4);
    const auto cut =
        tb_res_image::decode_into(jpeg.substr(0, jpeg.size() * 2 / 3), tb_image_jpeg, [&](int32_t, int32_t) {
            return std::optional<tb_pixel_target>(tb_pixel_target{memory.data(), 64 * 4, tb_format_bgra});
        });
    // By now some rows may already be written, so the contents of a target count only when the
    // result is done.
    EXPECT_EQ(cut, tb_res_image::decode_result::invalid);
    // The log is not cleared in this test, so the line of the grey JPEG from the loop comes first
    // and the one of the cut file second.
    EXPECT_EQ(error_lines(log()), (std::vector<std::string>{error_line("cinfo.output_components != 3"),
                                                            error_line("Premeture end of jpeg file")}));
}

TEST(res_image_pack_colour, magenta_in_each_format)
{
    // Magenta has equal red and blue, so rgb and bgr pack to the same number, 0xFF00FF, and their
    // order cannot be told from it. The formats without colour and the unknown number 9 give zero.
    const struct {
        uint32_t format;
        uint32_t magenta;
    } cases[] = {
        {tb_format_rgb, 255 + 255 * 65536},
        {tb_format_bgr, 255 * 65536 + 255},
        {tb_format_rgba, 0xFF00FF},
        {tb_format_bgra, 0xFF00FF},
        {tb_format_565, 0xF81F},
        {tb_format_555, 0x7C1F},
        {tb_format_byte_a, 0},
        {tb_format_byte_b, 0},
        {9, 0},
    };
    for (const auto& c : cases) {
        tb_res_image image(1, 1, tb_format_rgb);
        // Only the field is changed and the pixels stay as they were, which also lets a number
        // outside 0 to 7 be asked.
        image.format = c.format;
        EXPECT_EQ(image.pack_colour(255, 0, 255), c.magenta) << c.format;
    }
}

TEST(res_image_pack_colour, matches_the_converted_pixel)
{
    // A colour packed for a format equals the bytes convert writes for it.
    const uint8_t colours[][3] = {{255, 0, 255}, {1, 2, 3}, {0x87, 0x65, 0x43}, {7, 251, 128}};
    for (uint32_t format : {tb_format_bgr, tb_format_bgra, tb_format_565, tb_format_555}) {
        for (const auto& c : colours) {
            tb_res_image image(1, 1, tb_format_rgb);
            std::copy(std::begin(c), std::end(c), image.pixels.begin());
            std::unique_ptr<tb_res_image> out = image.convert(format);
            uint32_t value = 0;
            // The bytes are put together lowest first. In 565, {7, 251, 128} becomes 0, 62 and 16,
            // so 62 x 32 + 16 = 0x07D0, from the bytes D0 07. Stopping after three bytes leaves
            // out the 255 of bgra's fourth, which pack_colour does not set.
            for (size_t i = 0; i < out->pixels.size() && i < 3; ++i)
                value |= uint32_t(out->pixels[i]) << (8 * i);
            EXPECT_EQ(out->pack_colour(c[0], c[1], c[2]), value) << format;
        }
    }
}

} // namespace
