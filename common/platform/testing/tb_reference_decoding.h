// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Benchmarks' references for decoding: the codec library's decoders driven directly, with
// nothing of ours in between, on the same data our own code decodes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVFrame;

// Every packet of a movie's pictures, read into memory once, and a single-threaded decoder.
class tb_reference_decoder {
public:
    explicit tb_reference_decoder(const std::string& path);
    tb_reference_decoder(const tb_reference_decoder&) = delete;
    tb_reference_decoder& operator=(const tb_reference_decoder&) = delete;
    ~tb_reference_decoder();

    bool is_valid() const;
    // Decodes every picture once, from the start, handing each to show; the pictures decoded.
    int decode_all(const std::function<void(const AVFrame*)>& show);

private:
    struct parts;
    std::unique_ptr<parts> parts_;
};

// The first byte of a picture's first plane, for a benchmark to keep its decoding from being
// optimised away.
uint8_t tb_reference_first_byte(const AVFrame* frame);

// Decodes every picture of the movie at path on this thread; the pictures decoded. through_disk:
// read through the disk layer's I/O context, as the movie stream opens movies; otherwise by the
// codec library's own file reading by path.
int64_t tb_reference_decode_movie(const std::string& path, bool through_disk);

// Decodes mono MS ADPCM (a WAVE file's "fmt " and "data" bodies) one packet per block, frames
// taken and dropped; the sample frames decoded.
int64_t tb_reference_decode_ms_adpcm(const std::string& format, const std::string& data);
