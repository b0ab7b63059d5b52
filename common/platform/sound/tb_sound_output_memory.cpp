// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_output_memory.h"

// Hands the mixer a zeroed stereo buffer to fill, so no mixer means silence.
std::vector<int16_t> tb_sound_output_memory::render(uint32_t frames)
{
    std::vector<int16_t> out(size_t(frames) * 2);
    if (mixer_)
        mixer_->render(out.data(), frames);
    return out;
}
