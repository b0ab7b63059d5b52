// Sound loading cost of compressed WAVE data: converting 10 s of 22050 Hz mono MS ADPCM to
// 16-bit PCM through tb_audio_converter, against the platform decoder's own decode of the same
// blocks into its native frames (counter x_decoder; the converter adds the copy into one buffer).
#include "tb_audio_converter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

struct adpcm_sound {
    std::string format;
    std::string data;
};

std::string chunk_body(const std::string& file, const char* id)
{
    for (size_t at = 12; at + 8 <= file.size();) {
        size_t size = uint8_t(file[at + 4]) | uint8_t(file[at + 5]) << 8 | uint8_t(file[at + 6]) << 16 |
                      size_t(uint8_t(file[at + 7])) << 24;
        if (file.compare(at, 4, id) == 0)
            return file.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return "";
}

// Ten seconds of a sweeping tone, made with the ffmpeg program's encoder.
const adpcm_sound& the_sound()
{
    static const adpcm_sound sound = [] {
        std::string dir = (std::filesystem::temp_directory_path() / "brimdisc-bench-XXXXXX").string();
        adpcm_sound s;
        if (!mkdtemp(dir.data()))
            return s;
        std::string path = dir + "/tone.wav";
        std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i "
                              "'aevalsrc=0.3*sin(2*PI*(200+300*t)*t):s=22050:d=10' -ac 1 -c:a adpcm_ms " +
                              path;
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(path, std::ios::binary);
            std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            s.format = chunk_body(file, "fmt ");
            s.data = chunk_body(file, "data");
        }
        std::filesystem::remove_all(dir);
        return s;
    }();
    return sound;
}

double cpu_seconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The decoder alone: one packet per block, frames taken and dropped.
int64_t decoder_alone(const adpcm_sound& s)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    av_channel_layout_default(&c->ch_layout, 1);
    c->sample_rate = 22050;
    c->block_align = uint8_t(s.format[12]) | uint8_t(s.format[13]) << 8;
    c->bits_per_coded_sample = 4;
    avcodec_open2(c, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t samples = 0;
    std::string block;
    for (size_t at = 0; at < s.data.size(); at += size_t(c->block_align)) {
        block.assign(s.data, at, size_t(c->block_align));
        block.append(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
        packet->data = reinterpret_cast<uint8_t*>(block.data());
        packet->size = int(std::min(s.data.size() - at, size_t(c->block_align)));
        if (avcodec_send_packet(c, packet) < 0)
            break;
        while (avcodec_receive_frame(c, frame) == 0) {
            samples += frame->nb_samples;
            av_frame_unref(frame);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&c);
    return samples;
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
        benchmark::DoNotOptimize(decoder_alone(s));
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
