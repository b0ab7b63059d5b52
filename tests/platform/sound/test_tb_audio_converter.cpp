// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_audio_converter.h"
#include "sound/tb_res_sound.h"

#include "tests/support/test_paths.h"
#include "tests/support/test_sounds.h"
#include "tests/support/work_dir_test.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using test_sounds::chunk_body;

// make_tone() and measure() share this rate, so a distance in samples turns into hertz with no
// rate passed around.
const int rate = 22050;
const double seconds = 1.0;
// 22050 * 1.0 = 22050 frames, the least a conversion may return; only formats that pad may return
// more.
const int expected_frames = int(rate * seconds);

// Writes a WAVE file of a sine tone per channel (440 Hz left, 660 Hz right) with ffmpeg's encoder.
std::string make_tone(const temp_dir& dir, const std::string& name, const std::string& codec, int channels)
{
    std::string source =
        "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds);
    std::string inputs = "-f lavfi -i " + source;
    std::string mix;
    // The second sine is an input of its own: join makes input 0 the left channel and input 1 the
    // right, so swapped or mixed channels show up as a wrong pitch. The single quotes keep the
    // shell from acting on the brackets.
    if (channels == 2) {
        inputs += " -f lavfi -i sine=frequency=660:sample_rate=" + std::to_string(rate) +
                  ":duration=" + std::to_string(seconds);
        mix = " -filter_complex '[0:a][1:a]join=inputs=2:channel_layout=stereo'";
    }
    std::string path = dir.file(name);
    // Tests write tone.wav again and again in one directory, so -y lets ffmpeg replace it without
    // asking.
    std::string command = "ffmpeg -nostdin -v error -y " + inputs + mix + " -ac " + std::to_string(channels) +
                          " -c:a " + codec + " " + path;
    // A fatal ASSERT needs a function returning void, so a failed encoder is only recorded here
    // and the caller goes on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir.read(name);
}

// Takes one channel out of interleaved 16-bit little-endian samples. For channels = 2 and which =
// 1 it starts at byte 2 and steps by 4, reading bytes 2-3, 6-7 and so on; which counts from 0 and
// must be below channels.
std::vector<int16_t> channel(const std::string& pcm, int channels, int which)
{
    std::vector<int16_t> out;
    // Testing i + 1 drops a last odd byte instead of reading past the end.
    for (size_t i = size_t(which) * 2; i + 1 < pcm.size(); i += size_t(channels) * 2)
        out.push_back(int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8));
    return out;
}

// Frequency from the rising zero crossings, and the root mean square level, of the middle half
// (away from an encoder's start-up and padding).
struct tone {
    // In hertz; 0 when fewer than two rising crossings were found.
    double frequency;
    double level;
};
// Counts whole periods between the first and the last rise, so the cut periods at the window's
// edges do not bend the result. One second of 440 Hz leaves a window of 11025 samples with about
// 220 rises: 219 periods over some 10975 samples, and 219 * 22050 / 10975 is 440.
tone measure(const std::vector<int16_t>& s)
{
    size_t begin = s.size() / 4, end = s.size() * 3 / 4;
    size_t first = 0, last = 0, rises = 0;
    double energy = 0;
    for (size_t i = begin; i < end; ++i) {
        energy += double(s[i]) * s[i];
        // The look back at s[i - 1] needs begin above 0, so s must hold at least four samples.
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (rises++ == 0)
                first = i;
            last = i;
        }
    }
    // With no rise the unsigned subtraction wraps, but the rises > 1 test below discards the
    // value. That test also keeps a single rise, where last equals first, from dividing by zero.
    double periods = double(rises - 1);
    return {rises > 1 ? periods * rate / double(last - first) : 0, std::sqrt(energy / double(end - begin))};
}

using audio_converter = work_dir_test;

// Measures each codec against an uncompressed encoding of the same tone, so the expected level
// comes from ffmpeg's own sine and not from an assumed amplitude.
TEST_F(audio_converter, compressed_tones_keep_pitch_level_and_length)
{
    const struct {
        const char* codec;
        int channels;
        // How far the level may move, and how many frames of padding the format adds at most.
        double level_tolerance;
        // Padding may only lengthen the result: 22050 to 24098 frames for the ADPCM formats,
        // exactly 22050 for A-law and mu-law.
        int extra_frames;
    } cases[] = {
        {"adpcm_ms", 1, 0.05, 2048},      {"adpcm_ms", 2, 0.05, 2048},   {"adpcm_ima_wav", 1, 0.05, 2048},
        {"adpcm_ima_wav", 2, 0.05, 2048}, {"pcm_alaw", 1, 0.02, 0},      {"pcm_mulaw", 2, 0.02, 0},
        {"libmp3lame", 1, 0.10, 3000},    {"libmp3lame", 2, 0.10, 3000},
    };
    // Indexed by channel count, so slot 0 stays empty; each reference is encoded once, when first
    // needed.
    std::string references[3];
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.codec) + " " + std::to_string(c.channels));
        std::string& reference = references[c.channels];
        if (reference.empty())
            reference = chunk_body(make_tone(dir_, "ref.wav", "pcm_s16le", c.channels), "data");
        std::string file = make_tone(dir_, "tone.wav", c.codec, c.channels);
        std::string format = chunk_body(file, "fmt ");
        ASSERT_GE(format.size(), 16u);

        tb_audio_converter converter(format);
        ASSERT_TRUE(converter.is_valid());
        EXPECT_EQ(converter.channels(), c.channels);
        EXPECT_EQ(converter.rate(), uint32_t(rate));
        std::string pcm;
        ASSERT_TRUE(converter.convert(chunk_body(file, "data"), pcm));
        ASSERT_EQ(pcm.size() % (2 * size_t(c.channels)), 0u);
        int frames = int(pcm.size() / 2 / size_t(c.channels));
        EXPECT_GE(frames, expected_frames);
        EXPECT_LE(frames, expected_frames + c.extra_frames);
        for (int ch = 0; ch < c.channels; ++ch) {
            tone want = measure(channel(reference, c.channels, ch));
            tone got = measure(channel(pcm, c.channels, ch));
            // One per cent is 4.4 Hz at 440 and 6.6 Hz at 660, far too little to let one channel
            // pass for the other.
            EXPECT_NEAR(got.frequency, want.frequency, want.frequency * 0.01) << "channel " << ch;
            EXPECT_NEAR(got.level, want.level, want.level * c.level_tolerance) << "channel " << ch;
        }
    }
}

TEST_F(audio_converter, wave_files_with_long_records_are_converted_by_the_sound_decoder)
{
    // MS ADPCM, IMA ADPCM and MPEG audio records carry extension bytes, so the whole file
    // decodes through tb_res_sound into 16-bit samples.
    for (const char* codec : {"adpcm_ms", "adpcm_ima_wav", "libmp3lame"}) {
        SCOPED_TRACE(codec);
        std::string file = make_tone(dir_, "tone.wav", codec, 2);
        // More than 18 bytes means that data follows the 16 fixed bytes and the 2-byte extension
        // size.
        ASSERT_GT(chunk_body(file, "fmt ").size(), 18u);
        tb_res_sound sound(file);
        ASSERT_TRUE(sound.IsValid());
        EXPECT_TRUE(sound.stereo);
        EXPECT_EQ(sound.rate, uint32_t(rate));
        EXPECT_EQ(sound.bits, 16);
        EXPECT_NEAR(measure(channel(sound.samples, 2, 0)).frequency, 440, 440 * 0.01);
        EXPECT_NEAR(measure(channel(sound.samples, 2, 1)).frequency, 660, 660 * 0.01);
    }
}

TEST_F(audio_converter, a_law_in_an_extensible_record_is_converted)
{
    std::string file = make_tone(dir_, "tone.wav", "pcm_alaw", 1);
    std::string record = chunk_body(file, "fmt ");
    // The 40-byte form names the format in its sub-format's first two bytes.
    std::string extensible = record.substr(0, 16);
    extensible[0] = char(0xFE);
    extensible[1] = char(0xFF);
    // 16 + 8 + 2 + 14 bytes make the 40. The lengths are given because the literals contain zero
    // bytes, at which a plain C string would end.
    extensible += std::string("\x16\x00\x08\x00\x04\x00\x00\x00", 8) + record.substr(0, 2) +
                  std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    tb_audio_converter converter(extensible);
    std::string pcm;
    ASSERT_TRUE(converter.convert(chunk_body(file, "data"), pcm));
    tb_audio_converter plain(record);
    std::string plain_pcm;
    ASSERT_TRUE(plain.convert(chunk_body(file, "data"), plain_pcm));
    // Only the description differs, so both records must give the same samples byte for byte.
    EXPECT_EQ(pcm, plain_pcm);
}

TEST_F(audio_converter, bad_data_is_rejected)
{
    std::string adpcm = make_tone(dir_, "tone.wav", "adpcm_ms", 1);
    std::string record = chunk_body(adpcm, "fmt ");
    std::string data = chunk_body(adpcm, "data");
    std::string bad_predictor = data;
    bad_predictor[0] = 7; // MS ADPCM has predictors 0 to 6
    std::ifstream in(test_paths::data_dir() + "/wav-pocs/drwav-issue295-msadpcm-overflow.wav",
                     std::ios::binary);
    std::string proof((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open reads as empty, and its case would then be refused for lack of
    // data instead of for its contents.
    ASSERT_FALSE(proof.empty());
    std::string mp3 = make_tone(dir_, "tone.wav", "libmp3lame", 1);
    std::string mp3_record = chunk_body(mp3, "fmt ");
    std::string wrong_rate = mp3_record;
    // Byte 5 is the second byte of the little-endian rate, so 22050 becomes 22306.
    wrong_rate[5] = char(uint8_t(wrong_rate[5]) + 1); // 256 Hz more than the stream has
    const struct {
        const char* what;
        std::string record;
        std::string data;
    } cases[] = {
        {"MPEG audio whose record gives another rate than its frames", wrong_rate, chunk_body(mp3, "data")},
        {"MS ADPCM block with predictor 7", record, bad_predictor},
        {"MS ADPCM without data", record, ""},
        {"MS ADPCM record of the overflow proof of concept", chunk_body(proof, "fmt "), chunk_body(proof, "data")},
        {"MS ADPCM, one byte of a block", record, data.substr(0, 1)},
        {"MPEG audio that is noise",
         std::string("\x55\x00\x01\x00\x22\x56\x00\x00\x00\x10\x00\x00\x01\x00\x00\x00"
                     "\x0c\x00\x01\x00\x02\x00\x00\x00\x80\x01\x01\x00\x71\x05",
                     30),
         std::string(4000, '\x5A')},
        {"record of 15 bytes", record.substr(0, 15), data},
        {"no channels", record.substr(0, 2) + std::string(2, '\0') + record.substr(4), data},
    };
    for (const auto& c : cases) {
        tb_audio_converter converter(c.record);
        // Starts with text in it, so a refusal that leaves old output in place is caught.
        std::string pcm = "left over";
        EXPECT_FALSE(converter.convert(c.data, pcm)) << c.what;
        EXPECT_TRUE(pcm.empty()) << c.what;
    }
}

} // namespace
