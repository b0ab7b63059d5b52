// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_converter.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <numeric>

namespace {
// Resamples PCM to 16-bit stereo through one FFmpeg resampler, with a looped path and a streaming
// path that share convert(). The looped path feeds in extra frames from round the loop on both
// sides, then has skip_ and limit_ cut the output back to the sound itself. The streaming path
// leaves skip_ at 0 and limit_ at its maximum, so nothing is cut. Both use the same resampler
// state, so convert_loop() discards a stream in progress.
uint32_t round_up(uint32_t value, uint32_t step)
{
    return (value + step - 1) / step * step;
}

// Source frames handed to the resampler at a time; bounds its working memory.
const uint32_t piece_frames = 32768;
} // namespace

tb_sound_converter::tb_sound_converter(const tb_pcm_format& from, uint32_t to_rate) : from_(from), to_rate_(to_rate)
{
    if (!from.is_supported() || to_rate < tb_pcm_format::min_rate || to_rate > tb_pcm_format::max_rate)
        return;
    // Channels stay as they are: resampling mono is half the work, and doubling it is ours.
    AVChannelLayout layout;
    av_channel_layout_default(&layout, from.channels);
    AVSampleFormat format = from.bits == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_S16, int(to_rate), &layout, format, int(from.rate), 0,
                            nullptr) < 0 ||
        swr_init(resampler_) < 0) {
        // Freeing also nulls the pointer, which is what makes is_valid() false after a failed
        // setup.
        swr_free(&resampler_);
        return;
    }
    block_ = from.block_align();
    if (from.rate != to_rate) {
        step_ = from.rate / std::gcd(from.rate, to_rate);
        // Wider than the resampling filter, which spans more source frames when shrinking.
        context_ = round_up(64 + 32 * from.rate / to_rate, step_);
    }
}

tb_sound_converter::~tb_sound_converter()
{
    swr_free(&resampler_);
}

uint64_t tb_sound_converter::output_frames(uint64_t frames, uint32_t from_rate, uint32_t to_rate)
{
    // Adding from_rate - 1 rounds up: 3 frames from 44100 to 48000 make 3.27, so 4.
    return (frames * to_rate + from_rate - 1) / from_rate;
}

bool tb_sound_converter::convert(const uint8_t* in, uint32_t frames, std::vector<int16_t>& out)
{
    for (;;) {
        int room = swr_get_out_samples(resampler_, int(frames));
        if (room < 0)
            return false;
        work_.resize(size_t(room + 16) * from_.channels);
        uint8_t* to[1] = {reinterpret_cast<uint8_t*>(work_.data())};
        const uint8_t* from[1] = {in};
        // A null input tells the resampler to flush what it holds.
        int made = swr_convert(resampler_, to, room + 16, in ? from : nullptr, int(frames));
        if (made < 0)
            return false;
        uint64_t first = std::min<uint64_t>(skip_, uint64_t(made));
        skip_ -= first;
        // emitted_ never passes limit_, so the subtraction cannot wrap below zero.
        uint64_t keep = std::min<uint64_t>(uint64_t(made) - first, limit_ - emitted_);
        size_t base = out.size();
        out.resize(base + keep * 2);
        const int16_t* samples = work_.data() + first * from_.channels;
        int16_t* dest = out.data() + base;
        // For mono this is 0, so both output sides read the same sample; for stereo it is 1.
        uint32_t right = from_.channels - 1u;
        for (uint64_t j = 0; j < keep; ++j) {
            dest[2 * j] = samples[j * from_.channels];
            dest[2 * j + 1] = samples[j * from_.channels + right];
        }
        emitted_ += keep;
        // Input goes in whole; a flush is repeated until nothing more comes out.
        if (in || made == 0)
            return true;
    }
}

bool tb_sound_converter::convert_loop(const std::string& bytes, std::vector<int16_t>& out)
{
    out.clear();
    if (!is_valid())
        return false;
    uint64_t frames = bytes.size() / block_;
    if (frames == 0)
        return true;
    reset();
    uint64_t total = output_frames(frames, from_.rate, to_rate_);
    out.reserve(total * 2);
    // Output made from the leading context is dropped, so the first frame kept is the sound's own
    // start.
    skip_ = uint64_t(context_) * to_rate_ / from_.rate;
    limit_ = total;
    // The sound with its context, read round the loop.
    uint64_t at = (frames * (context_ / frames + 1) - context_) % frames;
    bool ok = true;
    // Reads context, sound and context in one run. With 100 frames and a context of 147, reading
    // starts at frame 53 and takes 394 frames, passing the end several times.
    for (uint64_t left = frames + 2 * uint64_t(context_); left > 0 && ok;) {
        input_.clear();
        while (input_.size() < size_t(piece_frames) * block_ && left > 0) {
            uint64_t run = std::min({left, frames - at, uint64_t(piece_frames) - input_.size() / block_});
            input_.append(bytes, at * block_, run * block_);
            left -= run;
            at = (at + run) % frames;
        }
        ok = convert(reinterpret_cast<const uint8_t*>(input_.data()), uint32_t(input_.size() / block_), out);
    }
    ok = ok && convert(nullptr, 0, out);
    // A resampler that gave a frame too few leaves silence at the very end.
    out.resize(total * 2, 0);
    reset();
    return ok;
}

bool tb_sound_converter::write(const void* data, size_t bytes, std::vector<int16_t>& out)
{
    if (!is_valid())
        return false;
    uint32_t frames = uint32_t(bytes / block_);
    // Zero frames must stop here: a null data pointer passed on to convert() would mean a flush.
    return frames == 0 || convert(static_cast<const uint8_t*>(data), frames, out);
}

bool tb_sound_converter::finish(std::vector<int16_t>& out)
{
    if (!is_valid())
        return false;
    bool ok = convert(nullptr, 0, out);
    reset();
    return ok;
}

void tb_sound_converter::reset()
{
    if (!is_valid())
        return;
    // Closing and initialising again drops the buffered sound but keeps the configured formats and
    // rates.
    swr_close(resampler_);
    swr_init(resampler_);
    skip_ = 0;
    limit_ = UINT64_MAX;
    emitted_ = 0;
}

uint32_t tb_sound_converter::held_frames() const
{
    if (!is_valid())
        return 0;
    // Giving the source rate as the time base makes the delay come back in source frames.
    int64_t delay = swr_get_delay(resampler_, from_.rate);
    return delay > 0 ? uint32_t(delay) : 0;
}
