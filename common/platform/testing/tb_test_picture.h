// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A decoded picture as the movie decoders hand it over, with its planes allocated the decoder's
// way (aligned rows, a palette plane for indexed pictures), for tests of what consumes them.
#include <cstdint>

struct AVFrame;

class tb_test_picture {
public:
    enum class layout { rgb24, pal8, rgb555, yuv420p };

    tb_test_picture(layout format, int width, int height);
    tb_test_picture(const tb_test_picture&) = delete;
    tb_test_picture& operator=(const tb_test_picture&) = delete;
    ~tb_test_picture();

    const AVFrame* frame() const { return frame_; }
    // Plane 0 and up; nullptr past the picture's last plane.
    uint8_t* plane(int index) const;
    // Bytes from one row of a plane to the next.
    int pitch(int index) const;

private:
    AVFrame* frame_ = nullptr;
};
