// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_mixer.h"
#include "platform/sound/tb_mixer_movie_sound.h"
#include "platform/sound/tb_sound_converter.h"
#include "platform/sound/tb_sound_device.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_sounds.h"
#include "tests/support/thread_wakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_sounds::pcm;

tb_pcm_format format_of(const pcm& p)
{
    tb_pcm_format f;
    f.rate = p.rate;
    f.channels = p.channels;
    f.bits = p.bits;
    return f;
}

std::vector<int16_t> render(tb_mixer& mixer, uint32_t frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    mixer.render(out.data(), frames);
    return out;
}

// A committed sound on the mixer holding the given bytes.
std::unique_ptr<tb_mixer_sound> sound_of(const std::shared_ptr<tb_mixer>& mixer, const pcm& p, const std::string& bytes)
{
    auto sound = std::make_unique<tb_mixer_sound>(mixer, format_of(p), uint32_t(bytes.size()));
    sound->bytes() = bytes;
    EXPECT_TRUE(sound->commit());
    return sound;
}

// Whatever the sound's format, it comes out at the mixer's rate with its own pitch and level.
TEST(mixer, plays_every_format_at_the_output_rate_with_its_own_pitch)
{
    const struct {
        pcm format;
        double hz;
        uint32_t rate;
    } cases[] = {
        {{22050, 1, 8}, 1000, 48000},  {{22050, 1, 8}, 1000, 44100},  {{44100, 2, 16}, 440, 48000},
        {{11025, 1, 16}, 300, 48000},  {{48000, 2, 16}, 2000, 48000}, {{8000, 2, 8}, 500, 22050},
        {{96000, 1, 16}, 5000, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.rate << " Hz " << c.format.bits << " bit " << c.format.channels
                                        << " ch -> " << c.rate);
        auto mixer = std::make_shared<tb_mixer>(c.rate);
        auto sound = sound_of(mixer, c.format, test_sounds::tone(c.format, c.hz, 20000, c.format.rate));
        sound->play(false);
        std::vector<int16_t> out = render(*mixer, c.rate / 2);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_NEAR(test_sounds::frequency(out, c.rate, channel), c.hz, c.hz * 0.002);
            EXPECT_NEAR(test_sounds::peak(out, channel), 20000, 20000 * 0.01);
        }
    }
}

// The largest difference from the ideal tone (peak 16000, phase 0 at the first frame), near the
// wraps of a loop of length frames and elsewhere.
struct tone_error {
    double near_wrap = 0;
    double inside = 0;
};

tone_error error_from_tone(const std::vector<int16_t>& out, uint32_t rate, double hz, double length)
{
    tone_error error;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        double ideal = 16000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        double e = std::abs(out[2 * i] - ideal);
        double into = std::fmod(double(i), length);
        double& worst = into < 8 || into > length - 8 ? error.near_wrap : error.inside;
        worst = std::max(worst, e);
    }
    return error;
}

// A looping sound wraps without a click, also when its length is no whole number of output
// frames: near every wrap the tone is as close to the ideal tone as inside the loop. Reading the
// converted sound at whole frames costs at most one frame of phase, which is all the error there
// is; a loop that fits whole output frames wraps exactly and stays smooth.
TEST(mixer, looping_sound_wraps_seamlessly)
{
    const struct {
        pcm format;
        uint32_t frames;
        int periods;
    } cases[] = {
        {{22050, 1, 16}, 1000, 20}, {{22050, 1, 8}, 1001, 20},  {{11025, 2, 16}, 1000, 20},
        {{44100, 2, 16}, 4410, 50}, {{22050, 1, 16}, 2205, 40}, {{48000, 1, 16}, 480, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.rate << " Hz " << c.format.bits << " bit, " << c.frames
                                        << " frames");
        const uint32_t rate = 48000;
        double hz = double(c.periods) * c.format.rate / c.frames;
        auto mixer = std::make_shared<tb_mixer>(rate);
        auto sound = sound_of(mixer, c.format, test_sounds::tone(c.format, hz, 16000, c.frames));
        sound->play(true);
        double length = double(c.frames) * rate / c.format.rate;
        std::vector<int16_t> out = render(*mixer, uint32_t(8 * length));
        double one_frame_of_phase = 16000 * 2 * std::numbers::pi * hz / rate;
        double converter = 16000 * 0.005 + (c.format.bits == 8 ? 128 : 0);
        tone_error error = error_from_tone(out, rate, hz, length);
        EXPECT_LE(error.near_wrap, error.inside + 16000 * 0.01);
        EXPECT_LE(error.inside, one_frame_of_phase + converter);
        if (std::floor(length) == length) {
            double step = 2 * std::numbers::pi * hz / rate;
            EXPECT_LE(test_sounds::roughness(out), 16000 * step * step + 0.01 * 16000);
        }
        EXPECT_NEAR(test_sounds::frequency(out, rate), hz, hz * 0.001);
        EXPECT_TRUE(sound->is_playing());
    }
}

// A sound played once ends at its length: the status clears, the position goes back to the
// start, and what follows is silence.
TEST(mixer, sound_played_once_ends_at_its_length)
{
    pcm format{22050, 1, 16};
    auto mixer = std::make_shared<tb_mixer>(48000);
    auto sound = sound_of(mixer, format, test_sounds::level(format, 1000, 2205));
    sound->play(false);
    std::vector<int16_t> out = render(*mixer, 9600);
    // 2205 frames at 22050 Hz are 4800 frames at 48 kHz (the converter keeps the level to 0.5 %).
    EXPECT_NEAR(out[2 * 4790], 1000, 5);
    EXPECT_EQ(test_sounds::peak(out, 0, 4802), 0);
    EXPECT_FALSE(sound->is_playing());
    EXPECT_EQ(sound->position(), 0u);
}

// Positions are in the sound's own bytes: what is set reads back exactly for every rate, and
// playing moves them on by the sound's own time.
TEST(mixer, position_reads_back_in_the_sounds_own_bytes)
{
    const struct {
        pcm format;
        uint32_t rate;
    } cases[] = {
        {{22050, 2, 16}, 48000},
        {{22050, 1, 8}, 44100},
        {{96000, 1, 16}, 22050},
        {{11025, 2, 8}, 48000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.rate << " -> " << c.rate);
        auto mixer = std::make_shared<tb_mixer>(c.rate);
        uint32_t block = c.format.channels * c.format.bits / 8u;
        auto sound = sound_of(mixer, c.format, test_sounds::level(c.format, 0, c.format.rate * 2));
        for (uint32_t frame : {0u, 1u, 2u, 7u, 147u, 1001u, c.format.rate - 1, 2 * c.format.rate - 1}) {
            ASSERT_TRUE(sound->set_position(frame * block + block - 1));
            EXPECT_EQ(sound->position(), frame * block) << frame;
        }
        EXPECT_FALSE(sound->set_position(sound->size()));
        ASSERT_TRUE(sound->set_position(0));
        sound->play(false);
        render(*mixer, c.rate / 2);
        EXPECT_NEAR(double(sound->position()), double(c.format.rate / 2 * block), 2.0 * block);
    }
}

// Voices are summed and clipped, never wrapped round.
TEST(mixer, sums_voices_with_saturation)
{
    const struct {
        int a, b, sum;
    } cases[] = {{1000, 2000, 3000}, {30000, 30000, 32767}, {-30000, -30000, -32768}, {20000, -5000, 15000}};
    pcm format{48000, 2, 16};
    for (const auto& c : cases) {
        auto mixer = std::make_shared<tb_mixer>(48000);
        auto one = sound_of(mixer, format, test_sounds::level(format, c.a, 1000));
        auto two = sound_of(mixer, format, test_sounds::level(format, c.b, 1000));
        one->play(false);
        two->play(false);
        std::vector<int16_t> out = render(*mixer, 500);
        EXPECT_EQ(out[500], c.sum);
        EXPECT_EQ(out[501], c.sum);
    }
}

// A duplicate plays the original's samples from its own position, and holds no copy of them.
TEST(mixer, duplicates_share_sample_memory)
{
    pcm format{22050, 1, 16};
    auto mixer = std::make_shared<tb_mixer>(48000);
    auto original = sound_of(mixer, format, test_sounds::level(format, 1000, 22050));
    size_t memory = mixer->sample_memory();
    EXPECT_GT(memory, 22050u * 2);
    tb_mixer_sound duplicate(*original);
    EXPECT_EQ(mixer->sample_memory(), memory);
    duplicate.play(false);
    EXPECT_FALSE(original->is_playing());
    std::vector<int16_t> alone = render(*mixer, 100);
    EXPECT_NEAR(alone[0], 1000, 5);
    ASSERT_TRUE(duplicate.set_position(0));
    original->play(false);
    std::vector<int16_t> both = render(*mixer, 100);
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_EQ(both[i], 2 * alone[i]) << i;
    original.reset();
    EXPECT_NEAR(render(*mixer, 100)[0], 1000, 5);
    EXPECT_EQ(mixer->sample_memory(), memory);
}

// A stream written in small pieces of its own format plays as one smooth tone at the output
// rate; its position counts the stream time played, and stands still while paused or starved.
TEST(mixer, stream_plays_what_is_written_in_step)
{
    pcm format{22050, 2, 16};
    const uint32_t rate = 48000;
    auto mixer = std::make_shared<tb_mixer>(rate);
    tb_mixer_stream stream(mixer, format_of(format));
    ASSERT_TRUE(stream.is_valid());
    std::string track = test_sounds::tone(format, 440, 12000, 22050);
    for (size_t at = 0; at < track.size(); at += 4 * 123)
        ASSERT_TRUE(stream.write(track.data() + at, uint32_t(std::min<size_t>(4 * 123, track.size() - at))));
    EXPECT_NEAR(stream.queued(), 1.0, 0.001);

    EXPECT_EQ(test_sounds::peak(render(*mixer, 4800)), 0) << "not started yet";
    EXPECT_EQ(stream.position(), 0.0);
    stream.play();
    std::vector<int16_t> out = render(*mixer, 24000);
    EXPECT_NEAR(stream.position(), 0.5, 1e-9);
    EXPECT_NEAR(test_sounds::frequency(out, rate), 440, 0.5);
    // The pieces join exactly: past its first frames the stream is the track converted whole.
    tb_sound_converter whole(format_of(format), rate);
    std::vector<int16_t> reference;
    ASSERT_TRUE(whole.convert_loop(track, reference));
    for (size_t i = 2 * 200; i < out.size(); ++i)
        ASSERT_EQ(out[i], reference[i]) << i / 2;

    stream.pause();
    EXPECT_EQ(test_sounds::peak(render(*mixer, 4800)), 0);
    EXPECT_NEAR(stream.position(), 0.5, 1e-9);
    stream.play();
    stream.finish();
    render(*mixer, 48000);
    EXPECT_TRUE(stream.is_drained());
    EXPECT_NEAR(stream.position(), 1.0, 2.0 / rate) << "starved: the clock waits for sound";

    stream.reset(7.25);
    EXPECT_EQ(stream.position(), 7.25);
    EXPECT_FALSE(stream.is_drained());
}

tb_wave_format wave_format(uint16_t channels, uint32_t rate, uint16_t bits)
{
    return wave_format_of(format_of(pcm{rate, channels, bits}));
}

std::unique_ptr<tb_sound_device> offline_device()
{
    std::unique_ptr<tb_sound_device> device;
    tb_sound_device_settings settings;
    settings.offline_rate = 48000;
    EXPECT_EQ(tb_sound_device_create(device, settings), DS_OK);
    return device;
}

// Buffers that cannot be made say why, with the codes the sound server logs.
TEST(sound_device, refuses_buffers_it_cannot_make)
{
    auto device = offline_device();
    ASSERT_EQ(device->set_cooperative_level(nullptr, DSSCL_PRIORITY), DS_OK);
    tb_wave_format good = wave_format(2, 22050, 16);
    tb_wave_format bits24 = wave_format(1, 22050, 24);
    tb_wave_format channels3 = wave_format(3, 22050, 16);
    tb_wave_format slow = wave_format(1, 50, 8);
    tb_wave_format odd_block = good;
    odd_block.block_align = 3;
    tb_wave_format compressed = good;
    compressed.format_tag = 2;
    const struct {
        uint32_t desc_size, flags, bytes;
        const tb_wave_format* format;
        uint32_t result;
    } cases[] = {
        {36, DSBCAPS_STATIC, 4000, &good, DS_OK},
        {20, DSBCAPS_STATIC, 4, &good, DS_OK},
        {36, DSBCAPS_STATIC, 0, &good, DSERR_INVALIDPARAM},
        {36, DSBCAPS_STATIC, 3, &good, DSERR_INVALIDPARAM},
        {36, DSBCAPS_STATIC, DSBSIZE_MAX + 1, &good, DSERR_INVALIDPARAM},
        {36, DSBCAPS_STATIC, 4000, nullptr, DSERR_INVALIDPARAM},
        {24, DSBCAPS_STATIC, 4000, &good, DSERR_INVALIDPARAM},
        {36, DSBCAPS_STATIC, 4000, &bits24, DSERR_BADFORMAT},
        {36, DSBCAPS_STATIC, 4000, &channels3, DSERR_BADFORMAT},
        {36, DSBCAPS_STATIC, 4000, &slow, DSERR_BADFORMAT},
        {36, DSBCAPS_STATIC, 4000, &compressed, DSERR_BADFORMAT},
        {36, DSBCAPS_STATIC, 4000, &odd_block, DSERR_INVALIDPARAM},
        {36, DSBCAPS_PRIMARYBUFFER, 0, nullptr, DS_OK},
        {36, DSBCAPS_PRIMARYBUFFER, 4000, nullptr, DSERR_INVALIDPARAM},
        {36, DSBCAPS_PRIMARYBUFFER, 0, &good, DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        tb_sound_buffer_desc desc;
        desc.size = c.desc_size;
        desc.flags = c.flags;
        desc.buffer_bytes = c.bytes;
        desc.format = c.format;
        std::unique_ptr<tb_sound_buffer> buffer;
        EXPECT_EQ(device->create_sound_buffer(desc, buffer), c.result) << c.desc_size << " " << c.bytes;
        EXPECT_EQ(buffer != nullptr, c.result == DS_OK);
    }
}

std::unique_ptr<tb_sound_buffer> buffer_of(tb_sound_device& device, const tb_wave_format& format,
                                           const std::string& bytes)
{
    tb_sound_buffer_desc desc;
    desc.flags = DSBCAPS_STATIC;
    desc.buffer_bytes = uint32_t(bytes.size());
    desc.format = &format;
    std::unique_ptr<tb_sound_buffer> buffer;
    EXPECT_EQ(device.create_sound_buffer(desc, buffer), DS_OK);
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    EXPECT_EQ(buffer->lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(bytes1, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(part1));
    EXPECT_EQ(buffer->unlock(part1, bytes1, part2, bytes2), DS_OK);
    return buffer;
}

// A lost buffer stops, says so, refuses to play, and sounds again once restored and refilled.
TEST(sound_device, lost_buffer_plays_again_after_restore_and_refill)
{
    auto device = offline_device();
    pcm format{22050, 1, 16};
    tb_wave_format wf = wave_format(1, 22050, 16);
    std::string bytes = test_sounds::level(format, 1200, 22050);
    auto buffer = buffer_of(*device, wf, bytes);
    ASSERT_EQ(buffer->play(0, 0, DSBPLAY_LOOPING), DS_OK);
    uint32_t status = 0;
    ASSERT_EQ(buffer->get_status(status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    device->mixer().lose_sounds();
    ASSERT_EQ(buffer->get_status(status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(buffer->play(0, 0, 0), DSERR_BUFFERLOST);
    void* part1 = nullptr;
    uint32_t bytes1 = 0;
    EXPECT_EQ(buffer->lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);
    std::unique_ptr<tb_sound_buffer> duplicate;
    EXPECT_EQ(device->duplicate_sound_buffer(*buffer, duplicate), DSERR_BUFFERLOST);

    ASSERT_EQ(buffer->restore(), DS_OK);
    ASSERT_EQ(buffer->play(0, 0, 0), DS_OK);
    EXPECT_EQ(test_sounds::peak(render(device->mixer(), 480)), 0) << "restored memory is silent";
    ASSERT_EQ(buffer->lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(part1));
    ASSERT_EQ(buffer->unlock(part1, bytes1, nullptr, 0), DS_OK);
    EXPECT_NEAR(render(device->mixer(), 480)[0], 1200, 6);
}

// A lock that runs past the end wraps round in two parts; a second lock or a foreign unlock is
// refused; only the primary buffer takes a format, and only at priority level.
TEST(sound_device, locks_and_formats)
{
    auto device = offline_device();
    tb_wave_format wf = wave_format(2, 22050, 16);
    auto buffer = buffer_of(*device, wf, std::string(400, '\0'));
    void *part1 = nullptr, *part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    ASSERT_EQ(buffer->lock(300, 200, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 100u);
    EXPECT_EQ(bytes2, 100u);
    EXPECT_EQ(static_cast<char*>(part1) - static_cast<char*>(part2), 300);
    void* again = nullptr;
    uint32_t again_bytes = 0;
    EXPECT_EQ(buffer->lock(0, 4, &again, &again_bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    EXPECT_EQ(buffer->unlock(part2, bytes2, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->unlock(part1, bytes1, part2, bytes2), DS_OK);
    EXPECT_EQ(buffer->lock(400, 4, &again, &again_bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->set_format(wf), DSERR_INVALIDCALL);

    tb_sound_buffer_desc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER;
    std::unique_ptr<tb_sound_buffer> primary;
    ASSERT_EQ(device->create_sound_buffer(desc, primary), DS_OK);
    ASSERT_EQ(device->set_cooperative_level(nullptr, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->set_format(wf), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->set_cooperative_level(nullptr, DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(primary->set_format(wf), DS_OK);
    tb_wave_format got;
    ASSERT_EQ(primary->get_format(got), DS_OK);
    EXPECT_EQ(got.samples_per_sec, 22050u);
    EXPECT_EQ(device->set_cooperative_level(nullptr, 9), DSERR_INVALIDPARAM);
}

// With SDL's dummy output the device opens for real; with no usable output it gives the code
// that makes the program fall back to silence.
TEST(sound_device, opens_the_output_or_reports_no_driver)
{
    std::unique_ptr<tb_sound_device> device;
    {
        scoped_env driver("SDL_AUDIODRIVER", "dummy");
        ASSERT_EQ(tb_sound_device_create(device), DS_OK);
        EXPECT_FALSE(device->is_offline());
        EXPECT_GE(device->mixer().rate(), 8000u);
        device.reset();
    }
    scoped_env driver("SDL_AUDIODRIVER", "no_such_driver");
    EXPECT_EQ(tb_sound_device_create(device), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    // Asked why, it gives the sound system's reason, which names the driver it could not use.
    std::string why;
    EXPECT_EQ(tb_sound_device_create(device, {}, &why), DSERR_NODRIVER);
    EXPECT_NE(why.find("no_such_driver"), std::string::npos) << why;
}

// SDL's audio thread wakes for every chunk, silent or not: the output closes with its thread
// after a silent second and opens again for the next sound, which then plays (its position moves).
TEST(sound_device, output_closes_when_silent_and_opens_for_the_next_sound)
{
    scoped_env driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<tb_sound_device> device;
    ASSERT_EQ(tb_sound_device_create(device), DS_OK);
    auto audio_threads = [] {
        const std::vector<std::string> names = thread_names();
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.rfind("SDLAudio", 0) == 0; });
    };
    // A new thread takes its name itself, a moment after it starts; one that ends leaves the list
    // of threads a moment after the output says it is closed.
    auto audio_threads_become = [&](long count) {
        for (int waited = 0; waited < 10000 && audio_threads() != count; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return audio_threads();
    };
    auto becomes_open = [&](bool open) {
        for (int waited = 0; waited < 10000 && device->is_output_open() != open; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return device->is_output_open() == open;
    };
    EXPECT_TRUE(device->is_output_open());
    EXPECT_TRUE(becomes_open(false)) << "nothing plays";
    EXPECT_EQ(audio_threads_become(0), 0);

    tb_wave_format format = wave_format(1, 22050, 16);
    tb_sound_buffer_desc desc;
    desc.flags = DSBCAPS_STATIC;
    desc.buffer_bytes = 22050 * 2;
    desc.format = &format;
    std::unique_ptr<tb_sound_buffer> buffer;
    ASSERT_EQ(device->create_sound_buffer(desc, buffer), DS_OK);
    ASSERT_EQ(buffer->play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(device->is_output_open());
    EXPECT_EQ(audio_threads_become(1), 1);
    uint32_t first = 0, later = 0;
    ASSERT_EQ(buffer->get_current_position(&first, nullptr), DS_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300)); // longer than a silent second
    ASSERT_EQ(buffer->get_current_position(&later, nullptr), DS_OK);
    EXPECT_NE(first, later);
    EXPECT_TRUE(device->is_output_open()) << "a looping sound keeps it open";

    ASSERT_EQ(buffer->stop(), DS_OK);
    EXPECT_TRUE(becomes_open(false));
    EXPECT_EQ(audio_threads_become(0), 0);
}

} // namespace

namespace {

// A movie's sound track reaches the mixer through the movie stream's sound output: it starts
// paused, plays what the decoder wrote once resumed, counts what waits, and drops it on clear.
TEST(mixer_movie_sound, plays_the_track_written_by_the_movie)
{
    auto mixer = std::make_shared<tb_mixer>(48000);
    tb_mixer_movie_sound output(mixer);
    output.set_paused(true);
    EXPECT_FALSE(output.start(22050, 3));
    ASSERT_TRUE(output.start(22050, 2));
    pcm format{22050, 2, 16};
    std::string track = test_sounds::tone(format, 440, 8000, 11025);
    output.write(reinterpret_cast<const int16_t*>(track.data()), 11025);
    EXPECT_NEAR(double(output.queued_frames()), 11025, 1);
    EXPECT_EQ(test_sounds::peak(render(*mixer, 4800)), 0);
    output.set_paused(false);
    std::vector<int16_t> out = render(*mixer, 9600);
    EXPECT_NEAR(test_sounds::frequency(out, 48000, 1), 440, 1);
    EXPECT_GT(test_sounds::peak(out, 1), 7800);
    EXPECT_NEAR(double(output.queued_frames()), 11025 - 4410, 2);
    output.clear();
    EXPECT_EQ(output.queued_frames(), 0u);
    EXPECT_EQ(test_sounds::peak(render(*mixer, 4800)), 0);
}

} // namespace

// What the listener has heard of a stream: only through a sound card's output that gave its
// latency, the position less that latency, moving on by at most a chunk after the last render
// (so a stalled output stops it), and nothing while paused.
TEST(mixer, a_stream_is_heard_its_outputs_latency_after_it_is_played)
{
    const uint32_t rate = 48000;
    auto mixer = std::make_shared<tb_mixer>(rate);
    tb_mixer_stream stream(mixer, format_of(pcm{rate, 2, 16}));
    ASSERT_TRUE(stream.write(test_sounds::tone(pcm{rate, 2, 16}, 440, 12000, rate).data(), 4 * rate));
    stream.play();
    double heard = 0;
    EXPECT_FALSE(stream.heard(heard)) << "no sound card's clock";
    mixer->set_output_latency(0.040);
    render(*mixer, rate / 2);
    ASSERT_TRUE(stream.heard(heard));
    const double chunk = double(tb_mixer::chunk_frames) / rate;
    EXPECT_GE(heard, 0.5 - 0.040);
    EXPECT_LE(heard, 0.5 - 0.040 + chunk);
    // No render for longer than a chunk: the output stalled, and what is heard stands still.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    double stalled = 0, later = 0;
    ASSERT_TRUE(stream.heard(stalled));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stream.heard(later));
    EXPECT_NEAR(stalled, 0.5 - 0.040 + chunk, 1e-9);
    EXPECT_EQ(later, stalled);
    stream.pause();
    EXPECT_FALSE(stream.heard(heard)) << "paused";
    stream.play();
    mixer->clear_output_latency();
    EXPECT_FALSE(stream.heard(heard)) << "the output closed";
}
