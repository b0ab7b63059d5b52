// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/tb_test_picture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// Wraps an AVFrame whose buffers libavutil allocates for one of four layouts. Callers reach the
// pixels through plane and pitch, which answer nullptr and 0 for a plane that is not there.
AVPixelFormat pixel_format(tb_test_picture::layout format)
{
    switch (format) {
    case tb_test_picture::layout::rgb24:
        return AV_PIX_FMT_RGB24;
    case tb_test_picture::layout::pal8:
        return AV_PIX_FMT_PAL8;
    case tb_test_picture::layout::rgb555:
        return AV_PIX_FMT_RGB555;
    case tb_test_picture::layout::yuv420p:
        return AV_PIX_FMT_YUV420P;
    }
    return AV_PIX_FMT_NONE;
}

} // namespace

tb_test_picture::tb_test_picture(layout format, int width, int height) : frame_(av_frame_alloc())
{
    if (!frame_)
        return;
    frame_->format = pixel_format(format);
    frame_->width = width;
    frame_->height = height;
    // Format and size must be set before this call, which reads them; alignment 0 lets libavutil
    // choose, so a row can be longer than its pixels.
    av_frame_get_buffer(frame_, 0);
}

tb_test_picture::~tb_test_picture()
{
    av_frame_free(&frame_);
}

uint8_t* tb_test_picture::plane(int index) const
{
    if (!frame_ || index < 0 || index >= AV_NUM_DATA_POINTERS)
        return nullptr;
    return frame_->data[index];
}

int tb_test_picture::pitch(int index) const
{
    if (!plane(index))
        return 0;
    return frame_->linesize[index];
}
