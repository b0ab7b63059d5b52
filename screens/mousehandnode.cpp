// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/mousehandnode.h"

#include "core/tb_saturate.h"
#include "player/tbd_engine.h"
#include "player/tbd_texnode.h"

// Draws a pointer picture chosen by the engine's cursor_state: 1 shows the first frame, 2 runs an
// animation and anything else draws nothing. update adds up hover_time, and drawing in state 1
// sets it back to zero, so the animation starts afresh after it.
mousehandnode::mousehandnode(tbd_engine* engine, const std::string& name)
    : tbd_visnode(engine, name), texture_link(engine, "")
{
}

void mousehandnode::update(float dt)
{
    hover_time += dt;
}

bool mousehandnode::needs_every_frame()
{
    return engine()->cursor_state == 2;
}

void mousehandnode::draw(tb_point at)
{
    auto sheet = dynamic_cast<tbd_texnode*>(texture_link.resolve());
    if (!sheet || !sheet->texture)
        return;
    int frame = 0;
    const int state = engine()->cursor_state;
    if (state == 1) {
        hover_time = 0;
    } else if (state == 2) {
        // 100/7 frames a second in single precision, ten frames to a cycle.
        frame = tb_saturate_int(hover_time * 14.285714f) % 10;
    } else {
        return;
    }
    // After one second in state 2, 14 % 10 gives frame 4, the section from 4/24 to 5/24.
    const float left = float(frame) / 24.0f;
    sheet->texture->draw_section(at.x, at.y, left, 0, left + 1.0f / 24.0f, 0.125f, true);
}
