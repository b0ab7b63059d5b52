/*
 * Feeds SDL's converter with buffers laid out as context, body, context, and keeps only the output
 * that belongs to the body. convert_piece does this for all callers: convert_loop fills the
 * context by wrapping round the sound, while write and finish keep it in pending_, which reset
 * starts with context_ frames of silence. Context and piece lengths are multiples of step_, so
 * their output counts are whole numbers and no fraction builds up between pieces. After a failed
 * construction the conversion calls return false.
 */
#include "tb_sound_converter.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
uint32_t round_up(uint32_t value, uint32_t step)
{
    return (value + step - 1) / step * step;
}

// Source frames a converted whole sound is cut into; bounds the converter's working memory.
const uint32_t loop_piece_frames = 32768;
} // namespace

tb_sound_converter::tb_sound_converter(const tb_pcm_format& from, uint32_t to_rate)
    : from_(from), to_rate_(to_rate), cvt_(std::make_unique<SDL_AudioCVT>())
{
    if (!from.is_supported() || to_rate < tb_pcm_format::min_rate || to_rate > tb_pcm_format::max_rate)
        return;
    SDL_AudioFormat format = from.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    // Channels stay as they are: resampling mono is half the work, and doubling it is ours.
    if (SDL_BuildAudioCVT(cvt_.get(), format, from.channels, int(from.rate), AUDIO_S16SYS, from.channels,
                          int(to_rate)) < 0)
        return;
    block_ = from.block_align();
    if (from.rate != to_rate) {
        // From 44100 to 48000 the gcd is 300, so 147 source frames make exactly 160 output frames.
        // The context is then 32 + 7 = 39, rounded up to 147, and piece_ becomes 32781. Equal
        // rates keep step_ at 1 and need no context.
        step_ = from.rate / std::gcd(from.rate, to_rate);
        // Wide enough for the resampling filter, which spans more source frames when shrinking.
        context_ = round_up(32 + 8 * from.rate / to_rate, step_);
    }
    piece_ = round_up(loop_piece_frames, step_);
    valid_ = true;
    reset();
}

tb_sound_converter::~tb_sound_converter() = default;

uint64_t tb_sound_converter::output_frames(uint64_t frames, uint32_t from_rate, uint32_t to_rate)
{
    // 100 frames from 44100 to 48000 are 108.8 output frames and give 109.
    return (frames * to_rate + from_rate - 1) / from_rate;
}

void tb_sound_converter::fill_silence(std::string& bytes, uint32_t frames) const
{
    // Unsigned 8-bit samples rest at 0x80, signed 16-bit ones at 0.
    bytes.append(size_t(frames) * block_, from_.bits == 8 ? char(0x80) : char(0));
}

bool tb_sound_converter::convert_piece(const uint8_t* in, uint32_t frames, uint64_t skip, uint64_t count,
                                       std::vector<int16_t>& out)
{
    size_t length = size_t(frames) * block_;
    const int16_t* samples = nullptr;
    size_t produced = 0;
    if (cvt_->needed) {
        // SDL converts in place and may need room for larger intermediate data, so the buffer is
        // len_mult times the input.
        work_.resize(length * cvt_->len_mult);
        std::memcpy(work_.data(), in, length);
        cvt_->buf = work_.data();
        cvt_->len = int(length);
        if (SDL_ConvertAudio(cvt_.get()) != 0)
            return false;
        samples = reinterpret_cast<const int16_t*>(work_.data());
        produced = size_t(cvt_->len_cvt) / (2 * from_.channels);
    } else {
        samples = reinterpret_cast<const int16_t*>(in);
        produced = frames;
    }
    size_t base = out.size();
    out.resize(base + count * 2);
    int16_t* to = out.data() + base;
    // For mono this is 0, so both output channels take the same sample.
    uint32_t right = from_.channels - 1u;
    for (uint64_t j = 0; j < count; ++j) {
        uint64_t at = skip + j;
        // The converter may yield fewer frames than asked for; zeros fill the rest, so out grows
        // by exactly count frames.
        if (at < produced) {
            to[2 * j] = samples[at * from_.channels];
            to[2 * j + 1] = samples[at * from_.channels + right];
        } else {
            to[2 * j] = to[2 * j + 1] = 0;
        }
    }
    return true;
}

bool tb_sound_converter::convert_loop(const std::string& bytes, std::vector<int16_t>& out)
{
    out.clear();
    if (!valid_)
        return false;
    uint64_t frames = bytes.size() / block_;
    if (frames == 0)
        return true;
    uint64_t total = output_frames(frames, from_.rate, to_rate_);
    out.reserve(total * 2);
    uint64_t skip = uint64_t(context_) * to_rate_ / from_.rate;
    uint64_t per_piece = uint64_t(piece_) * to_rate_ / from_.rate;
    uint32_t span = piece_ + 2 * context_;
    for (uint64_t first = 0; first < frames; first += piece_) {
        // The piece with its context, read round the loop.
        input_.clear();
        // Steps back by context_ without going below zero in unsigned arithmetic, by first adding
        // enough whole loops. With 100 frames, a context of 147 and first 0 this is 200 - 147 =
        // 53. A sound shorter than the span is simply repeated by the loop below.
        uint64_t at = (first + frames * (context_ / frames + 1) - context_) % frames;
        for (uint64_t left = span; left > 0;) {
            uint64_t run = std::min(left, frames - at);
            input_.append(bytes, at * block_, run * block_);
            left -= run;
            at = 0;
        }
        // The last piece usually runs past the end of the sound, so its output is cut to what
        // total still lacks.
        uint64_t count = std::min(per_piece, total - out.size() / 2);
        if (!convert_piece(reinterpret_cast<const uint8_t*>(input_.data()), span, skip, count, out))
            return false;
    }
    return true;
}

bool tb_sound_converter::write(const void* data, size_t bytes, std::vector<int16_t>& out)
{
    if (!valid_)
        return false;
    // An incomplete frame at the end of data is dropped, not joined to the next call, so callers
    // should pass whole frames.
    pending_.append(static_cast<const char*>(data), bytes / block_ * block_);
    uint32_t frames = uint32_t(pending_.size() / block_);
    if (frames <= 2 * context_)
        return true;
    // With 1000 frames pending and a context of 147, 706 lie between the contexts; 588 of them are
    // converted into 640 output frames.
    uint32_t ready = (frames - 2 * context_) / step_ * step_;
    if (ready == 0)
        return true;
    uint64_t skip = uint64_t(context_) * to_rate_ / from_.rate;
    uint64_t count = uint64_t(ready) * to_rate_ / from_.rate;
    if (!convert_piece(reinterpret_cast<const uint8_t*>(pending_.data()), ready + 2 * context_, skip, count, out))
        return false;
    // What remains begins with context_ frames already converted, which serve as the left context
    // of the next piece.
    pending_.erase(0, size_t(ready) * block_);
    return true;
}

bool tb_sound_converter::finish(std::vector<int16_t>& out)
{
    if (!valid_)
        return false;
    uint32_t held = held_frames();
    bool ok = true;
    if (held > 0) {
        // Silence fills the body up to a whole step and supplies the right context. count comes
        // from held, not padded, so the padding is not counted as sound.
        uint32_t padded = round_up(held, step_);
        fill_silence(pending_, context_ + padded + context_ - uint32_t(pending_.size() / block_));
        uint64_t skip = uint64_t(context_) * to_rate_ / from_.rate;
        uint64_t count = output_frames(held, from_.rate, to_rate_);
        ok = convert_piece(reinterpret_cast<const uint8_t*>(pending_.data()), padded + 2 * context_, skip, count, out);
    }
    reset();
    return ok;
}

void tb_sound_converter::reset()
{
    pending_.clear();
    fill_silence(pending_, context_);
}

uint32_t tb_sound_converter::held_frames() const
{
    return uint32_t(pending_.size() / block_) - context_;
}
