// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's wide picture, split into its two halves, its config.ini, and the cursor sheet.
#include "screens/screen_tm01.h"
#include "tools/demodisc/demo_config.h"
#include "tools/demodisc/demo_encode.h"
#include "tools/demodisc/demo_screens.h"
#include "tools/demodisc/demo_style.h"

#include <map>

namespace {

// Where the menu's zone of that name leads, as the menu builds it.
std::string menu_target(const std::string& zone)
{
    for (const main_menu_button& b : main_menu_buttons)
        if (zone == b.name)
            return demo_leads_to(b.target);
    return "(not a zone of the menu)";
}

// Ticks along the bottom every 100 pixels of the wide picture, so scrolling shows where one is.
void ruler(demo_canvas& c, demo_font& font, int size)
{
    for (int x = 0; x < c.width(); x += 100) {
        c.fill({x, c.height() - 14, x + 2, c.height()}, demo_dim_text);
        font.draw(c, x + 4, c.height() - 14 - font.line_height(size), std::to_string(x), size, demo_dim_text);
    }
}

demo_canvas super_bitmap(demo_painter& p)
{
    const demo_layout& l = p.layout();
    demo_canvas c(l.super_width, l.height, {});
    c.gradient({0, 0, c.width(), c.height()}, {30, 70, 110}, {20, 50, 30});
    c.grid({0, 0, c.width(), c.height()}, 100, {60, 90, 110});
    // The heading sits in the part shown first: the middle of the picture.
    p.heading(c, (l.super_width - l.width) / 2 + l.width / 64, l.height / 96, screen_of(screen_id::tm01).name,
              "gfx/tm01/background.1.bmp + background.2.bmp, super_width " + std::to_string(l.super_width), "");
    ruler(c, p.font(), l.label_size - 3);
    for (const demo_zone& z : l.menu_buttons)
        p.zone(c, z.box, z.name, menu_target(z.name));
    for (const demo_spot& m : l.menu_movies) {
        const demo_box box{m.x, m.y, m.x + l.menu_movie_width, m.y + l.menu_movie_height};
        c.frame(box.inset(-3), 3, demo_normal_frame);
        c.fill(box, demo_normal_fill);
        p.font().draw_centred(c, box, m.name, l.label_size - 2, demo_text_colour);
    }
    return c;
}

} // namespace

void demo_make_menu(demo_disc& disc, demo_painter& p)
{
    const demo_layout& l = p.layout();
    const demo_canvas whole = super_bitmap(p);
    const int half = l.super_width / 2;
    for (int n = 1; n <= 2; ++n) {
        demo_canvas part = whole.crop({(n - 1) * half, 0, n * half, l.height});
        const std::string name = "background." + std::to_string(n) + ".bmp";
        p.font().draw(part, 8, l.height - 2 * p.font().line_height(l.label_size) - 16, name, l.label_size,
                      demo_text_colour);
        demo_add_bmp(disc, {demo_lang::none, l.res, 0}, "gfx/tm01/" + name, part);
    }

    demo_config config("gfx/tm01/config.ini: main menu");
    config.number("super_width", l.super_width);
    config.comment("Hot zones: position at the zone's centre, box around it.");
    for (const demo_zone& z : l.menu_buttons) {
        const int cx = (z.box.x0 + z.box.x1) / 2, cy = (z.box.y0 + z.box.y1) / 2;
        config.pos(z.name + "_pos", cx, cy);
        config.box(z.name + "_box", z.box.moved(-cx, -cy));
    }
    config.comment("Movies, one place per group.");
    for (const demo_spot& m : l.menu_movies)
        config.pos(m.name + "_pos", m.x, m.y);
    disc.add({demo_lang::none, l.res}, "gfx/tm01/config.ini", config.text());
}

namespace {

// A blocky hand pointing up, its finger tip at (3, 2) of the cell, where the pointer is.
bool in_hand(int x, int y)
{
    const demo_box parts[] = {{2, 1, 6, 16},   {6, 7, 10, 16}, {10, 8, 14, 16}, {14, 9, 18, 16},
                              {2, 13, 18, 25}, {0, 11, 3, 19}, {4, 25, 16, 27}};
    for (const demo_box& b : parts)
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1)
            return true;
    return false;
}

void draw_hand(demo_canvas& c, int cell_x, int frame)
{
    // Frame 0 is the resting hand; the hover frames tap the finger and warm the colour.
    static constexpr int tap[10] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0};
    const demo_rgb fill =
        frame == 0 ? demo_rgb{255, 255, 255} : demo_rgb{255, uint8_t(255 - frame * 8), uint8_t(200 - frame * 16)};
    for (int y = 0; y < demo_cursor_cell; ++y)
        for (int x = 0; x < demo_cursor_cell; ++x) {
            const int hy = y - tap[frame];
            if (!in_hand(x, hy))
                continue;
            const bool edge = !in_hand(x - 1, hy) || !in_hand(x + 1, hy) || !in_hand(x, hy - 1) || !in_hand(x, hy + 1);
            // The seams between the fingers, above the palm.
            const bool seam = (x == 6 && hy < 13) || (x == 10 && hy < 13) || (x == 14 && hy < 13);
            c.set(cell_x + x, y, edge || seam ? demo_rgb{0, 0, 0} : fill);
        }
    // A dot that runs round the hand's corner, so each frame differs from the next.
    if (frame > 0)
        c.fill(
            {cell_x + 20 + (frame % 5) * 2, 24 + (frame / 5) * 4, cell_x + 22 + (frame % 5) * 2, 26 + (frame / 5) * 4},
            demo_focus_frame);
}

} // namespace

void demo_make_cursor(demo_disc& disc)
{
    demo_canvas sheet(24 * demo_cursor_cell, 8 * demo_cursor_cell, demo_magenta);
    for (int frame = 0; frame < 10; ++frame)
        draw_hand(sheet, frame * demo_cursor_cell, frame);
    demo_add_bmp(disc, {demo_lang::none, demo_res::none, 0}, "gfx/cursors.bmp", sheet);
}

std::string demo_leads_to(screen_id target)
{
    return target == screen_id::none ? "(no target)" : "-> " + screen_path(target);
}

std::string demo_escape_of(screen_id screen)
{
    return demo_leads_to(screen_of(screen).escape);
}

void demo_add_bmp(demo_disc& disc, const demo_place& where, const std::string& name, const demo_canvas& canvas)
{
    disc.add(where, name, demo_encode_bmp(canvas));
}
