// SPDX-License-Identifier: GPL-3.0-or-later
// Sound costs. Mixing eight playing voices (already converted) into one second of 48 kHz stereo
// reports its share of one second of one core (counter of_one_second, target at most 0.005).
// Converting a 10 s 22050 Hz 8-bit mono sound once at load, as a clip does, is measured against
// one copy of the converted bytes (1.9 MB); the goal of at most 10 ms is a ratio of 160 to that
// copy on the machine where it takes 0.06 ms.
#include "bench/bench_ratio.h"
#include "platform/sound/tb_mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

const uint32_t output_rate = 48000;

std::string tone(const tb_pcm_format& format, double hz, uint32_t frames)
{
    std::string bytes;
    for (uint32_t i = 0; i < frames; ++i) {
        double value = 0.2 * std::sin(2 * std::numbers::pi * hz * i / format.rate);
        for (int c = 0; c < format.channels; ++c) {
            if (format.bits == 8) {
                bytes += char(128 + std::lround(value * 127));
            } else {
                int16_t sample = int16_t(std::lround(value * 32767));
                bytes.append(reinterpret_cast<const char*>(&sample), 2);
            }
        }
    }
    return bytes;
}

std::unique_ptr<tb_mixer_sound> sound(const std::shared_ptr<tb_mixer>& mixer, const tb_pcm_format& format, double hz,
                                      double seconds)
{
    std::string bytes = tone(format, hz, uint32_t(seconds * format.rate));
    auto made = std::make_unique<tb_mixer_sound>(mixer, format, uint32_t(bytes.size()));
    made->bytes() = bytes;
    made->commit();
    return made;
}

void BM_mix_eight_voices_one_second(benchmark::State& state)
{
    auto mixer = std::make_shared<tb_mixer>(output_rate);
    const tb_pcm_format formats[] = {{22050, 1, 8}, {22050, 2, 16}, {44100, 2, 16}, {11025, 1, 8}};
    std::vector<std::unique_ptr<tb_mixer_sound>> voices;
    for (int i = 0; i < 8; ++i) {
        // Lengths that are not whole seconds, so the loops wrap at different places.
        voices.push_back(sound(mixer, formats[i % 4], 200.0 + 110 * i, 0.37 + 0.29 * i));
        voices.back()->play(true);
    }
    std::vector<int16_t> out(2 * output_rate);
    for (auto _ : state) {
        mixer->render(out.data(), output_rate);
        benchmark::DoNotOptimize(out.data());
    }
    // CPU seconds per iteration, each iteration being one second of sound.
    state.counters["of_one_second"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_mix_eight_voices_one_second)->Unit(benchmark::kMicrosecond);

const tb_pcm_format load_format{22050, 1, 8};
const uint32_t load_frames = 10 * 22050;

void BM_convert_ten_seconds_at_load(benchmark::State& state)
{
    auto mixer = std::make_shared<tb_mixer>(output_rate);
    std::string bytes = tone(load_format, 440, load_frames);
    tb_mixer_sound loaded(mixer, load_format, load_frames);
    for (auto _ : state) {
        loaded.bytes() = bytes;
        if (!loaded.commit())
            state.SkipWithError("conversion failed");
    }
}
BENCHMARK(BM_convert_ten_seconds_at_load)->Unit(benchmark::kMillisecond);

// The reference: one copy of what the conversion produces, 16-bit stereo at 48 kHz.
void BM_copy_converted_bytes(benchmark::State& state)
{
    std::vector<int16_t> from(2 * tb_sound_converter::output_frames(load_frames, load_format.rate, output_rate), 1);
    std::vector<int16_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_copy_converted_bytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return run_with_ratios(argc, argv, {{"BM_convert_ten_seconds_at_load", "BM_copy_converted_bytes", 160}});
}
