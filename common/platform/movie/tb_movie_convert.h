// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes decoded movie pictures straight into a surface's own pixel format. Packed RGB and
// palette pictures (Cinepak, MS Video 1) go through per-channel tables, which is several times
// cheaper than a general scaler's channel swapping; YUV pictures use the scaler's direct
// YUV-to-RGB paths into the surface's format.
#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;
struct SwsContext;

// A locked surface: where a picture goes and in which format.
struct tb_pixels {
    uint8_t* data = nullptr;
    int32_t pitch = 0; // bytes from one row to the next
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bits = 0; // 16, 24 or 32
    uint32_t red_mask = 0;
    uint32_t green_mask = 0;
    uint32_t blue_mask = 0;
};

class tb_movie_convert {
public:
    tb_movie_convert();
    tb_movie_convert(const tb_movie_convert&) = delete;
    tb_movie_convert& operator=(const tb_movie_convert&) = delete;
    ~tb_movie_convert();

    // The top-left part that both share is written; false for a format it cannot write.
    bool convert(const AVFrame* frame, const tb_pixels& target);

private:
    bool prepare_tables(const tb_pixels& target);
    bool convert_scaled(const AVFrame* frame, const tb_pixels& target, int width, int height);

    // The target format the tables were made for.
    uint32_t bits_ = 0;
    uint32_t masks_[3] = {0, 0, 0};
    std::vector<uint32_t> channel_[3]; // 8-bit value -> its bits in the target pixel
    std::vector<uint32_t> rgb555_;     // 15-bit pixel -> target pixel
    uint32_t palette_[256] = {};
    SwsContext* scaler_ = nullptr;
    std::vector<uint8_t> scaled_; // the scaler's output, copied into the surface
};
