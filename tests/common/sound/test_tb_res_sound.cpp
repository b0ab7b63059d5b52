// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/tb_res_sound.h"

#include "tests/support/work_dir_test.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Builds WAVE files piece by piece and checks what tb_res_sound makes of them: fields and samples
// when it accepts, no samples when a file is malformed. The small builders nest, numbers into
// records, records into chunks and chunks into the RIFF wrapper, so a case can break one part
// while the rest stays well formed. The fixture sends the bytes through a file in its working
// directory before decoding. The log separates two kinds of refusal: a malformed file leaves no
// error line, a format without a decoder does.
std::string le16(uint32_t v)
{
    // Low byte first: 22050 is 0x5622 and is stored as 22 56. Higher bits are dropped.
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string le32(uint32_t v)
{
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// A chunk as RIFF stores it, with the pad byte after an odd size unless told otherwise.
std::string chunk(const std::string& id, const std::string& body, bool pad = true)
{
    // The stored size leaves out the pad byte: "abc" is stored with size 3 but takes 12 bytes with
    // padding, 11 without.
    std::string c = id + le32(uint32_t(body.size())) + body;
    if (pad && body.size() % 2 == 1)
        c += '\0';
    return c;
}

std::string wave(const std::string& chunks)
{
    // The RIFF size counts "WAVE" and the chunks but not the eight bytes before them, so an empty
    // list gives 4 in a 12-byte file.
    return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

// A PCM format record: tag, channels, rate, bytes per second, block alignment, bits.
std::string pcm_format(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1)
{
    // Whole bytes only: stereo 16-bit gives 4, while one 4-bit channel gives 0, and with it 0
    // bytes per second.
    uint16_t align = uint16_t(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// Bytes where each differs from its neighbours, so a shifted start shows.
std::string sample_bytes(size_t n)
{
    std::string s;
    // The step 37 is odd, so modulo 256 no value returns until 256 bytes later.
    for (size_t i = 0; i < n; ++i)
        s += char(i * 37 + 11);
    return s;
}

class res_sound : public work_dir_test {
protected:
    tb_res_sound decode_file(const std::string& bytes)
    {
        dir_.write("s.wav", bytes);
        return tb_res_sound(dir_.read("s.wav"));
    }
};

TEST_F(res_sound, uncompressed_files_give_their_samples_unchanged)
{
    // An odd length gives the data chunk a pad byte that must not show up in the samples. It is
    // also no whole number of 4-byte stereo frames, and must still come back uncut.
    const std::string data = sample_bytes(301);
    const std::string mono8 = pcm_format(1, 22050, 8);
    const struct {
        const char* what;
        std::string file;
        bool stereo;
        uint32_t rate;
        uint16_t bits;
    } cases[] = {
        {"mono 8-bit 22050", wave(chunk("fmt ", mono8) + chunk("data", data)), false, 22050, 8},
        {"stereo 16-bit 44100", wave(chunk("fmt ", pcm_format(2, 44100, 16)) + chunk("data", data)), true, 44100, 16},
        {"three channels are not stereo", wave(chunk("fmt ", pcm_format(3, 8000, 8)) + chunk("data", data)), false,
         8000, 8},
        {"LIST between fmt and data", wave(chunk("fmt ", mono8) + chunk("LIST", "INFOabcd") + chunk("data", data)),
         false, 22050, 8},
        {"odd chunk with its pad byte", wave(chunk("fmt ", mono8) + chunk("note", "abc") + chunk("data", data)), false,
         22050, 8},
        {"odd chunk without a pad byte", wave(chunk("fmt ", mono8) + chunk("note", "abc", false) + chunk("data", data)),
         false, 22050, 8},
        {"odd data chunk before fmt", wave(chunk("data", data) + chunk("fmt ", mono8)), false, 22050, 8},
        {"18-byte record with no extension, whatever its tag",
         wave(chunk("fmt ", pcm_format(1, 11025, 4, 0x11) + le16(0)) + chunk("data", data)), false, 11025, 4},
        {"what follows both chunks is not read", wave(chunk("fmt ", mono8) + chunk("data", data) + "junk\xFF\xFF"),
         false, 22050, 8},
    };
    for (const auto& c : cases) {
        tb_res_sound sound = decode_file(c.file);
        ASSERT_TRUE(sound.IsValid()) << c.what;
        EXPECT_EQ(sound.stereo != 0, c.stereo) << c.what;
        EXPECT_EQ(sound.rate, c.rate) << c.what;
        EXPECT_EQ(sound.bits, c.bits) << c.what;
        EXPECT_EQ(sound.samples, data) << c.what;
    }
    // The log is not cleared between the cases, so this one look covers them all.
    EXPECT_EQ(log().find("LOG_ERROR"), std::string::npos);
}

TEST_F(res_sound, structural_faults_are_invalid_without_a_log_line)
{
    const std::string data = sample_bytes(40);
    const std::string fmt = chunk("fmt ", pcm_format(1, 22050, 8));
    // 40 bytes need no padding, so the cut takes a real sample byte: the chunk claims 40 and 39
    // remain.
    std::string short_data = chunk("data", data);
    short_data.resize(short_data.size() - 1);
    // Several cases sit right at a limit: 11 bytes is one short of the RIFF header, and a 14-byte
    // record ends just before the bits field. Added to a 32-bit position, the size 0xFFFFFFF0
    // would wrap to 16 bytes earlier.
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"11 bytes", wave("").substr(0, 11)},
        {"RIFF header only", wave("")},
        {"not RIFF", "RIFX" + wave(fmt + chunk("data", data)).substr(4)},
        {"not WAVE", "RIFF" + le32(100) + "AVI " + fmt + chunk("data", data)},
        {"no data chunk", wave(fmt)},
        {"no fmt chunk", wave(chunk("data", data))},
        {"a second fmt before data", wave(fmt + fmt + chunk("data", data))},
        {"a second data before fmt", wave(chunk("data", data) + chunk("data", data) + fmt)},
        {"data claims more than remains", wave(fmt + short_data)},
        {"chunk header cut", wave(fmt + "dat")},
        {"format record of 14 bytes", wave(chunk("fmt ", pcm_format(1, 22050, 8).substr(0, 14)) + chunk("data", data))},
        {"chunk size near 4 GiB", wave(fmt + "LIST" + le32(0xFFFFFFF0u) + chunk("data", data))},
    };
    for (const auto& c : cases) {
        tb_res_sound sound = decode_file(c.file);
        EXPECT_FALSE(sound.IsValid()) << c.what;
        EXPECT_TRUE(sound.samples.empty()) << c.what;
    }
    EXPECT_EQ(log().find("LOG_ERROR"), std::string::npos);
}

TEST_F(res_sound, a_compressed_format_without_a_decoder_logs_the_error)
{
    // 20 bytes: a tag nobody knows with a two-byte extension.
    std::string record = pcm_format(1, 22050, 4, 0x7A7A) + le16(2) + le16(0);
    // The chunks themselves are well formed, so the refusal can come only from the format.
    tb_res_sound sound = decode_file(wave(chunk("fmt ", record) + chunk("data", sample_bytes(64))));
    EXPECT_FALSE(sound.IsValid());
    std::string expected = " - LOG_ERROR: tb_res_sound, Could not decompress wav-file - FILE:";
    EXPECT_NE(log().find(expected), std::string::npos) << log();
    // Looked for separately, since the path in front of the file name may differ between builds.
    EXPECT_NE(log().find("tb_res_sound.cpp LINE:"), std::string::npos) << log();
}

} // namespace
