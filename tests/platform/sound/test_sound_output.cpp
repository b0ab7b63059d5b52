// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_device.h"
#include "platform/sound/tb_sound_output.h"
#include "platform/sound/tb_sound_output_memory.h"
#include "platform/sound/tb_sound_output_sdl.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings choose the output: an offline rate the memory output at that rate, none the sound
// card's; an offline rate the mixer cannot take, or no sound card, leaves no output.
TEST(sound_output, the_settings_choose_the_output_or_say_why_there_is_none)
{
    scoped_env driver("SDL_AUDIODRIVER", "dummy");
    const struct {
        uint32_t offline_rate;
        uint32_t result;
        bool memory;
    } cases[] = {
        {0, DS_OK, false},
        {48000, DS_OK, true},
        {100, DS_OK, true},
        {192000, DS_OK, true},
        {99, DSERR_INVALIDPARAM, false},
        {192001, DSERR_INVALIDPARAM, false},
    };
    for (const auto& c : cases) {
        tb_sound_device_settings settings;
        settings.offline_rate = c.offline_rate;
        std::unique_ptr<tb_sound_output> output;
        ASSERT_EQ(tb_sound_output_open(settings, output), c.result) << c.offline_rate;
        if (c.result != DS_OK) {
            EXPECT_EQ(output, nullptr) << c.offline_rate;
            continue;
        }
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(dynamic_cast<tb_sound_output_memory*>(output.get()) != nullptr, c.memory) << c.offline_rate;
        EXPECT_EQ(dynamic_cast<tb_sound_output_sdl*>(output.get()) != nullptr, !c.memory) << c.offline_rate;
        EXPECT_EQ(output->is_offline(), c.memory);
        if (c.memory)
            EXPECT_EQ(output->rate(), c.offline_rate);
        else
            EXPECT_GE(output->rate(), 8000u);
    }
    scoped_env no_card("SDL_AUDIODRIVER", "no_such_driver");
    std::unique_ptr<tb_sound_output> output;
    EXPECT_EQ(tb_sound_output_open({}, output), DSERR_NODRIVER);
    EXPECT_EQ(output, nullptr);
}

// What the memory output gives is what a sound card would have played: silence, then a buffer's
// samples one for one while it plays (at the mixer's own rate), then silence once it has ended.
TEST(sound_output, memory_gives_the_samples_a_sound_card_would_play)
{
    tb_sound_device_settings settings;
    settings.offline_rate = 22050;
    std::unique_ptr<tb_sound_device> device;
    ASSERT_EQ(tb_sound_device_create(device, settings), DS_OK);
    auto& memory = dynamic_cast<tb_sound_output_memory&>(device->output());
    EXPECT_TRUE(device->is_offline());
    EXPECT_FALSE(device->is_output_open());
    ASSERT_EQ(device->set_cooperative_level(nullptr, DSSCL_PRIORITY), DS_OK);

    const uint32_t frames = 300;
    std::vector<int16_t> samples(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[2 * i] = int16_t(i * 97 - 14000);
        samples[2 * i + 1] = int16_t(9000 - i * 53);
    }
    tb_pcm_format pcm;
    pcm.rate = 22050;
    pcm.channels = 2;
    pcm.bits = 16;
    const tb_wave_format format = wave_format_of(pcm);
    tb_sound_buffer_desc desc;
    desc.flags = DSBCAPS_STATIC;
    desc.buffer_bytes = frames * 4;
    desc.format = &format;
    std::unique_ptr<tb_sound_buffer> buffer;
    ASSERT_EQ(device->create_sound_buffer(desc, buffer), DS_OK);
    void* part = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(buffer->lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(bytes, frames * 4);
    std::memcpy(part, samples.data(), bytes);
    ASSERT_EQ(buffer->unlock(part, bytes, nullptr, 0), DS_OK);

    EXPECT_EQ(memory.render(50), std::vector<int16_t>(100, 0)) << "nothing plays yet";
    ASSERT_EQ(buffer->play(0, 0, 0), DS_OK);
    EXPECT_EQ(memory.render(frames), samples);
    uint32_t status = 0;
    ASSERT_EQ(buffer->get_status(status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u) << "the sound has ended";
    EXPECT_EQ(memory.render(50), std::vector<int16_t>(100, 0));
}

// Until the device hands it the mixer, the memory output gives silence.
TEST(sound_output, memory_before_start_is_silent)
{
    tb_sound_output_memory memory(48000);
    EXPECT_EQ(memory.render(10), std::vector<int16_t>(20, 0));
    EXPECT_FALSE(memory.is_open());
}

} // namespace
