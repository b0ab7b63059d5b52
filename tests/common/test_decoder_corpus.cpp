// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the public suites in tests/data either decodes to the right pixels or is
// rejected cleanly, for the reason the table gives.
#include "gfx/tb_res_image.h"
#include "platform/sound/tb_audio_converter.h"
#include "sound/tb_res_sound.h"

#include "tests/support/test_images.h"
#include "tests/support/test_paths.h"
#include "tests/support/work_dir_test.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <set>

// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

// Runs the picture decoder over public test suites from one table, whose rows hold a file name and
// either a check of the pixels or null for a file to be refused. One test decodes the rows and
// looks at pixels and log, another compares decoding straight into a format with decoding first
// and converting after, and a third walks the folders for files without a row. The checks rest on
// a separate BMP reader, on the raw bytes of PPM files or on another decoded file. The one sound
// file has a test of its own.
std::string corpus(const std::string& name)
{
    return test_paths::data_dir() + "/" + name;
}

std::string read_file(const std::string& path)
{
    // Text mode on Windows would turn CR LF into LF and spoil the bytes. A file that cannot be
    // opened comes back as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

tb_res_image decode(const std::string& name)
{
    // The type comes from the name, not from the contents, which is why the table refuses some
    // files for their names alone.
    return tb_res_image(read_file(corpus(name)), tb_res_image::image_type(name));
}

std::string bytes_of(const tb_res_image& image)
{
    return std::string(image.pixels.begin(), image.pixels.end());
}

// The picture of a 32-bit uncompressed BMP (blue, green, red, unused; rows bottom up), read here
// independently of the decoder, as red, green, blue rows top down.
std::string read_bmp32(const std::string& file, int32_t& width, int32_t& height)
{
    // The uint8_t casts matter: where char is signed, a byte above 0x7F would otherwise extend its
    // sign over the higher bytes.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 |
               uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 3])) << 24;
    };
    // The BMP header keeps the offset of the rows at byte 10, the width at 18 and the height at
    // 22. The height must be positive; a negative one would give no rows.
    size_t offset = u32(10);
    width = int32_t(u32(18));
    height = int32_t(u32(22));
    std::string rgb;
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = 0; x < width; ++x) {
            // Rows of 4-byte pixels need no padding, so the place follows from the width alone: at
            // width 3, the pixel x = 1, y = 2 lies (2 * 3 + 1) * 4 = 28 bytes past the offset.
            const char* p = file.data() + offset + (size_t(y) * size_t(width) + size_t(x)) * 4;
            rgb += {p[2], p[1], p[0]};
        }
    return rgb;
}

// Mean and largest difference of two pictures of the same size.
struct difference {
    double mean;
    int most;
};
difference compare(const tb_res_image& a, const tb_res_image& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // Pictures that differ in size, or are both empty, return a difference above the limits used
    // here, so the caller's check fails too. It also keeps the loop within both buffers and the
    // division below away from zero.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return {1e9, 1 << 30};
    double sum = 0;
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        sum += d;
        most = std::max(most, d);
    }
    // The mean is per colour byte, not per pixel: two pixels with a single component off by 3 give
    // 3 / 6 = 0.5.
    return {sum / double(a.pixels.size()), most};
}

// The pixel bytes of a raw PPM are its last width x height x 3 bytes.
void is_file_tail(const std::string& name, const tb_res_image& image)
{
    std::string file = read_file(corpus(name));
    // Counting back from the end spares parsing the text header, whose length varies.
    size_t n = size_t(image.width) * size_t(image.height) * 3;
    ASSERT_GT(n, 0u);
    // Without this, a picture larger than its file would make file.size() - n wrap round and
    // substr throw.
    ASSERT_LE(n, file.size());
    EXPECT_EQ(bytes_of(image), file.substr(file.size() - n));
}

// The reference is itself decoded by the code under test; it counts because its own row compares
// it with the separately read 32-bit copy.
void same_as_rgb24(const tb_res_image& image)
{
    EXPECT_EQ(bytes_of(image), bytes_of(decode("bmpsuite/g/rgb24.bmp")));
}

// JPEG loses detail, so limits stand in for equality. The two complement each other: a slight
// shift of the whole picture shows in the mean, a few badly wrong bytes in the largest difference.
void close_to_original(const tb_res_image& image, double mean, int most)
{
    difference d = compare(image, decode("libjpeg-turbo/testorig.ppm"));
    EXPECT_LE(d.mean, mean);
    EXPECT_LE(d.most, most);
}

// Not in the table, since it is a sound; the test that looks for unnamed files adds it by hand.
const char* const proof_of_concept = "wav-pocs/drwav-issue295-msadpcm-overflow.wav";

struct corpus_case {
    const char* name;
    // Checks the decoded picture; null when the file is rejected.
    std::function<void(const tb_res_image&)> check;
    // Only printed in the trace of a failure, never compared.
    const char* why;
    // The error line a rejected JPEG writes.
    std::string error = "";
};

const std::vector<corpus_case>& cases()
{
    // Built at the first call and shared by the tests. The checks decode their reference files
    // only when a row is run.
    static const std::vector<corpus_case> table = {
        {"bmpsuite/g/rgb24.bmp",
         [](const tb_res_image& image) {
             int32_t w = 0, h = 0;
             std::string rgb = read_bmp32(read_file(corpus("bmpsuite/g/rgb32.bmp")), w, h);
             EXPECT_EQ(image.width, w);
             EXPECT_EQ(image.height, h);
             EXPECT_EQ(bytes_of(image), rgb);
         },
         "24-bit rows from byte 54: the same picture as the suite's 32-bit copy"},
        {"bmpsuite/g/rgb24pal.bmp", same_as_rgb24, "a palette before the rows; they start at the data offset"},
        {"bmpsuite/q/rgb24largepal.bmp", same_as_rgb24, "a 300-colour palette before the rows"},
        {"bmpsuite/g/rgb32.bmp", nullptr, "32 bits per pixel"},
        {"bmpsuite/g/pal8topdown.bmp", nullptr, "8 bits per pixel, and a negative height"},
        {"bmpsuite/q/rgb24jpeg.bmp", nullptr, "a 124-byte info header and JPEG compression"},
        {"bmpsuite/q/rgb24prof.bmp", nullptr, "a 124-byte info header (colour profile)"},
        {"bmpsuite/q/rgb24rle24.bmp", nullptr, "a 64-byte info header and run-length compression"},
        {"bmpsuite/b/badbitcount.bmp", nullptr, "bit count 30000"},
        {"bmpsuite/b/badfilesize.bmp", nullptr, "1 bit per pixel (the bad file size field is never read)"},
        {"bmpsuite/b/badheadersize.bmp", nullptr, "a 66-byte info header"},
        {"bmpsuite/b/badplanes.bmp", nullptr, "1 bit per pixel (the plane count is never read)"},
        {"bmpsuite/b/badwidth.bmp", nullptr, "1 bit per pixel and a negative width"},
        {"bmpsuite/b/reallybig.bmp", nullptr, "3000000 x 2000000 pixels promised by 24 KB of rows"},
        {"bmpsuite/b/shortfile.bmp", nullptr, "1 bit per pixel, and cut short"},
        {"bmpsuite/x/ba-bm.bmp", nullptr, "an OS/2 bitmap array (\"BA\")"},
        {"bmpsuite/readme.txt", nullptr, "not a picture's name"},
        {"bmpsuite/checksums", nullptr, "not a picture's name"},
        {"libjpeg-turbo/testorig.jpg", [](const tb_res_image& image) { close_to_original(image, 0.5, 4); },
         "baseline JPEG, close to the original picture"},
        {"libjpeg-turbo/testimgint.jpg",
         [](const tb_res_image& image) {
             close_to_original(image, 1.0, 20);
             // Progressive coding only stores the coefficients in another order, so here the
             // pixels must match exactly, not just closely.
             EXPECT_EQ(bytes_of(image), bytes_of(decode("libjpeg-turbo/testimgp.jpg")));
         },
         "a lower-quality coding of the original; the same coefficients as the progressive copy"},
        {"libjpeg-turbo/testimgp.jpg", [](const tb_res_image& image) { close_to_original(image, 1.0, 20); },
         "progressive JPEG"},
        {"libjpeg-turbo/testimgari.jpg", nullptr, "arithmetic coding", test_images::jpeg_message(JERR_ARITH_NOTIMPL)},
        {"libjpeg-turbo/testimggray.jpg", nullptr, "one component", "cinfo.output_components != 3"},
        {"libjpeg-turbo/testorig12.jpg", nullptr, "12-bit samples", test_images::jpeg_message(JERR_BAD_PRECISION, 12)},
        {"libjpeg-turbo/monkey12.jpg", nullptr, "12-bit samples", test_images::jpeg_message(JERR_BAD_PRECISION, 12)},
        {"libjpeg-turbo/testorig.ppm",
         [](const tb_res_image& image) { is_file_tail("libjpeg-turbo/testorig.ppm", image); }, "raw PPM"},
        {"libjpeg-turbo/LICENSE.txt", nullptr, "not a picture's name"},
        {"netpbm/testimg.ppm",
         [](const tb_res_image& image) {
             is_file_tail("netpbm/testimg.ppm", image);
             // Another decoder's output of the same JPEG file.
             difference d = compare(image, decode("libjpeg-turbo/testorig.jpg"));
             // Decoders may round differently. At this limit one byte in twenty may be off by 1.
             EXPECT_LE(d.mean, 0.05);
             EXPECT_LE(d.most, 4);
         },
         "raw PPM"},
        {"netpbm/testgrid.pbm", nullptr, "a bitmap (P4), not a picture's name"},
    };
    return table;
}

using decoder_corpus = work_dir_test;

TEST_F(decoder_corpus, every_picture_decodes_rightly_or_is_rejected)
{
    for (const corpus_case& c : cases()) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.why);
        // An error left by the row before would otherwise be taken for this one's.
        std::filesystem::remove("log.txt");
        // A missing file would read as empty and be refused, so rows that expect a refusal would
        // pass without testing anything.
        ASSERT_TRUE(std::filesystem::is_regular_file(corpus(c.name)));
        tb_res_image image = decode(c.name);
        EXPECT_EQ(image.IsValid(), c.check != nullptr);
        if (c.check && image.IsValid())
            c.check(image);
        // Read after the check has run, so an error logged while decoding a reference file counts
        // as well.
        std::string log = dir_.read("log.txt");
        // No error text is a demand too: neither a decoded file nor one refused without a message
        // may log an error.
        if (c.error.empty())
            EXPECT_EQ(log.find("LOG_ERROR"), std::string::npos) << log;
        else
            EXPECT_NE(log.find(" - LOG_ERROR: " + c.error + " - FILE:"), std::string::npos) << log;
    }
}

TEST_F(decoder_corpus, every_picture_decodes_into_each_format_as_decoding_and_converting_does)
{
    for (const corpus_case& c : cases()) {
        if (tb_res_image::image_type(c.name) == tb_image_none)
            continue;
        SCOPED_TRACE(c.name);
        const std::string file = read_file(corpus(c.name));
        const uint32_t type = tb_res_image::image_type(c.name);
        // Decoded once in the default format, as the reference for the eight direct decodes below.
        const tb_res_image rgb(file, type);
        for (uint32_t format = 0; format < 8; ++format) {
            // Cleared for each format, so the error line found below must come from this direct
            // decode and not from the reference or an earlier format.
            std::filesystem::remove("log.txt");
            const tb_res_image direct(file, type, format);
            ASSERT_EQ(direct.IsValid(), rgb.IsValid()) << "format " << format;
            if (!direct.IsValid()) {
                // Rejected for the same reason, whatever the format asked for.
                if (!c.error.empty()) {
                    EXPECT_NE(dir_.read("log.txt").find(" - LOG_ERROR: " + c.error + " - FILE:"), std::string::npos);
                }
                continue;
            }
            EXPECT_EQ(direct.format, format);
            EXPECT_EQ(direct.width, rgb.width);
            EXPECT_EQ(direct.height, rgb.height);
            // Going straight to the format must give the same bytes as the two steps, with no
            // tolerance even for JPEG, since both start from the same file.
            EXPECT_EQ(bytes_of(direct), bytes_of(*rgb.convert(format))) << "format " << format;
        }
    }
}

TEST_F(decoder_corpus, the_table_names_every_file)
{
    // This looks one way only, from the folders to the table. A row whose file is gone is caught
    // by the first test.
    std::set<std::string> named;
    for (const corpus_case& c : cases())
        named.insert(c.name);
    named.insert(proof_of_concept); // the sound test below
    // A suite in a new folder has to be added here, or its files go unnoticed.
    for (const char* suite : {"bmpsuite", "libjpeg-turbo", "netpbm", "wav-pocs"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus(suite))) {
            if (entry.is_regular_file()) {
                // The name below the corpus in "/" separators, as the table writes it, on every system.
                std::string name = entry.path().lexically_relative(corpus("")).generic_string();
                EXPECT_EQ(named.count(name), 1u) << name;
            }
        }
}

TEST_F(decoder_corpus, ms_adpcm_overflow_proof_of_concept)
{
    std::string file = read_file(corpus(proof_of_concept));
    // An unreadable file comes back empty, and the substr calls below would throw on it.
    ASSERT_FALSE(file.empty());
    // Its 16-byte format record makes it uncompressed whatever its tag says: one 8-bit sample.
    tb_res_sound sound(file);
    ASSERT_TRUE(sound.IsValid());
    EXPECT_EQ(sound.bits, 8);
    EXPECT_EQ(sound.rate, 8000u);
    // The samples start at byte 44: 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for
    // the data chunk's header. The format record itself therefore starts at 20.
    EXPECT_EQ(sound.samples, file.substr(44, 1));
    // Handed to the converter as the MS ADPCM it claims to be, the one byte is no block.
    tb_audio_converter converter(file.substr(20, 16));
    std::string pcm;
    EXPECT_FALSE(converter.convert(file.substr(44, 1), pcm));
    EXPECT_TRUE(pcm.empty());
}

} // namespace
