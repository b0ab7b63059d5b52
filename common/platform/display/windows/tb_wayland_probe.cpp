// SPDX-License-Identifier: GPL-3.0-or-later
// Windows has no Wayland compositor to ask: the answer is that none is there, so the choice of
// driver leaves SDL's own (its Windows driver) in place.
#include "platform/display/tb_video_start.h"

tb_wayland_probe tb_probe_wayland(int)
{
    return {};
}
