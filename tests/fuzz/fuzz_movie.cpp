// SPDX-License-Identifier: GPL-3.0-or-later
// A movie file given as bytes: open it as a stream (read through the disk layer's I/O context),
// write its frames into a 16-bit surface with paced and polled updates, seek back into it, and
// play its sound into a counting output.
#include "core/tb_result_codes.h"
#include "platform/movie/tb_movie_stream.h"
#include "platform/system/tb_temp_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct memory_surface : tb_movie_target {
    tb_pixels format;
    std::vector<uint8_t> memory;
    memory_surface(int32_t w, int32_t h)
    {
        format.width = w;
        format.height = h;
        format.bits = 16;
        format.pitch = w * 2;
        format.red_mask = 0xF800;
        format.green_mask = 0x07E0;
        format.blue_mask = 0x001F;
        memory.resize(size_t(format.pitch) * size_t(h));
    }
    bool lock(tb_pixels& out) override
    {
        out = format;
        out.data = memory.data();
        return true;
    }
    void unlock() override {}
};

struct counting_sound : tb_movie_sound_output {
    size_t frames = 0;
    bool start(int rate, int channels) override { return rate > 0 && channels > 0; }
    void write(const int16_t*, size_t count) override { frames += count; }
    size_t queued_frames() override { return 0; }
    void set_paused(bool) override {}
    void clear() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tb_movie_test_clock clock;
    tb_temp_file file;
    if (!file.create(std::string(reinterpret_cast<const char*>(data), size), ".avi"))
        return 0;
    counting_sound sound;
    tb_movie_stream stream(&clock);
    if (stream.open(file.path(), &sound) != S_OK)
        return 0;
    int32_t width = 0, height = 0;
    if (stream.video_format(width, height) != S_OK || int64_t(width) * height > 1024 * 1024)
        return 0;
    memory_surface surface(width, height);
    uint32_t result = S_OK;
    auto sample = stream.create_sample(surface, result);
    if (!sample)
        return 0;
    stream.seek(0);
    stream.set_running(true);
    for (int i = 0; i < 32; ++i) {
        const uint32_t shown = sample->update(0);
        if (shown != S_OK && shown != MS_S_PENDING)
            break;
    }
    // The QuickTime clip's units: any time base a file gives must convert.
    if (stream.time_scale() < 0)
        return 0;
    stream.seek(stream.duration() / 2);
    for (int i = 0; i < 8; ++i) {
        sample->update(tb_movie_update_async);
        if (sample->completion_status() == MS_S_ENDOFSTREAM)
            break;
        clock.advance(40000000);
    }
    stream.set_running(false);
    return 0;
}
