// SPDX-License-Identifier: GPL-3.0-or-later
// Sound loading cost of compressed WAVE data: converting 10 s of 22050 Hz mono MS ADPCM to
// 16-bit PCM through tb_audio_converter, against the platform decoder's own decode of the same
// blocks into its native frames (counter x_decoder; the converter adds the copy into one buffer).
#include "platform/sound/tb_audio_converter.h"
#include "platform/testing/tb_reference_decoding.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_sounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

struct adpcm_sound {
    std::string format;
    std::string data;
};

// Ten seconds of a sweeping tone, made with the ffmpeg program's encoder.
const adpcm_sound& the_sound()
{
    static const adpcm_sound sound = [] {
        const temp_dir dir;
        adpcm_sound s;
        std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i "
                              "'aevalsrc=0.3*sin(2*PI*(200+300*t)*t):s=22050:d=10' -ac 1 -c:a adpcm_ms " +
                              dir.file("tone.wav");
        if (std::system(command.c_str()) == 0) {
            const std::string file = dir.read("tone.wav");
            s.format = test_sounds::chunk_body(file, "fmt ");
            s.data = test_sounds::chunk_body(file, "data");
        }
        return s;
    }();
    return sound;
}

double cpu_seconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void BM_ms_adpcm_convert(benchmark::State& state)
{
    const adpcm_sound& s = the_sound();
    if (s.data.empty()) {
        state.SkipWithError("no sound (is the ffmpeg program installed?)");
        return;
    }
    double start = cpu_seconds();
    int runs = 0;
    do {
        benchmark::DoNotOptimize(tb_reference_decode_ms_adpcm(s.format, s.data));
        ++runs;
    } while (cpu_seconds() - start < 0.2);
    double reference = (cpu_seconds() - start) / runs;

    start = cpu_seconds();
    int64_t iterations = 0;
    for (auto _ : state) {
        tb_audio_converter converter(s.format);
        std::string pcm;
        converter.convert(s.data, pcm);
        benchmark::DoNotOptimize(pcm.data());
        ++iterations;
    }
    state.counters["x_decoder"] = (cpu_seconds() - start) / double(iterations) / reference;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.data.size()));
}
BENCHMARK(BM_ms_adpcm_convert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
