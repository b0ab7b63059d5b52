// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tb_sound_output.h"

#include "core/tb_result_codes.h"
#include "platform/sound/tb_pcm_format.h"
#include "platform/sound/tb_sound_output_memory.h"
#include "platform/sound/tb_sound_output_sdl.h"

namespace {

// SDL's output asks for this rate and may get the device's own instead.
const uint32_t sdl_preferred_rate = 48000;

uint32_t open_memory(const tb_sound_device_settings& settings, std::unique_ptr<tb_sound_output>& out, std::string*)
{
    if (settings.offline_rate < tb_pcm_format::min_rate || settings.offline_rate > tb_pcm_format::max_rate)
        return DSERR_INVALIDPARAM;
    out = std::make_unique<tb_sound_output_memory>(settings.offline_rate);
    return DS_OK;
}

uint32_t open_sdl(const tb_sound_device_settings&, std::unique_ptr<tb_sound_output>& out, std::string* why)
{
    // About 11 ms a chunk at 48 kHz keeps the time from play to sound well under 50 ms.
    auto sdl = std::make_unique<tb_sound_output_sdl>(sdl_preferred_rate, tb_mixer::chunk_frames);
    if (!sdl->is_valid()) {
        if (why)
            *why = sdl->error();
        return DSERR_NODRIVER;
    }
    out = std::move(sdl);
    return DS_OK;
}

// The outputs in the order they are tried: offline ones when the settings ask for an offline
// rate, the others when they do not. A new output is a class of its own and a row here.
struct output_row {
    bool offline;
    uint32_t (*open)(const tb_sound_device_settings& settings, std::unique_ptr<tb_sound_output>& out, std::string* why);
};
const output_row outputs[] = {
    {true, open_memory},
    {false, open_sdl},
};

} // namespace

uint32_t tb_sound_output_open(const tb_sound_device_settings& settings, std::unique_ptr<tb_sound_output>& out,
                              std::string* why)
{
    out.reset();
    const bool offline = settings.offline_rate != 0;
    uint32_t result = DSERR_NODRIVER;
    for (const output_row& row : outputs) {
        if (row.offline != offline)
            continue;
        result = row.open(settings, out, why);
        if (result == DS_OK)
            return DS_OK;
    }
    return result;
}
