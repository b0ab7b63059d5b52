// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_ex01.h"

#include "gfx/tb_server_gfx.h"
#include "input/tb_input_server.h"
#include "interface/tb_interface.h"
#include "player/tbd_application.h"
#include "player/tbd_button_builders.h"
#include "player/tbd_buttonnode.h"
#include "player/tbd_engine.h"
#include "player/tbd_settings.h"
#include "screens/screen_parts.h"

namespace {

struct web_button {
    const char* name; // the node is name + ".url", the keys "but_" + name + "_pos" and "_box"
    const char* url;
};

constexpr web_button web_buttons[] = {
    {"quorvane", tbd_settings::url_quorvane},
    {"music", tbd_settings::url_music},
    {"tolvek", tbd_settings::url_tolvek},
    {"keltavar", tbd_settings::url_keltavar},
};

void build_exit_children(tbd_node& screen, const tbd_config& config, screen_id escape)
{
    tbd_engine* engine = screen.engine();
    tbd_build_cursor inside(engine, &screen);
    add_background(screen, "gfx/ex01/background.bmp");
    add_switch_button(screen, config, "esc.but", "but_esc", "gfx/ex01/but_esc", escape);
    // One position and one box for all web buttons, used whatever the getters say: a button
    // whose keys are missing takes the values of the button before it. Before any key was read
    // they hold the top-left corner and an empty box, which is never hit.
    float pos[2] = {0, 0};
    float box[4] = {0, 0, 0, 0};
    for (const web_button& w : web_buttons) {
        const std::string key = std::string("but_") + w.name;
        config.get_pos(key + "_pos", pos);
        config.get_box(key + "_box", box);
        tbd_urlnode* button = make_url_button(engine, std::string(w.name) + ".url", "gfx/ex01/" + key, w.url);
        button->position = {pos[0], pos[1]};
        button->box = {box[0], box[1], box[2], box[3]};
    }
    add_mouse_link(screen);
}

} // namespace

bool screen_ex01::on_press(int code)
{
    if (code == tbd_settings::first_hidden_key) {
        hidden_step = 1;
        return true;
    }
    if (code == tbd_settings::second_hidden_key) {
        if (hidden_step == 1) {
            hidden_step = 2;
            return true;
        }
        hidden_step = 0;
        return false;
    }
    if (code == int(key_code::left_button)) {
        // A click on a button is taken by the button and never gets here.
        if (hidden_step == 2)
            engine()->set_screen(engine()->find_node(screen_path(screen_id::hc01), this));
        return false;
    }
    hidden_step = 0;
    return false;
}

void screen_ex01::focus_boxes(tb_point at, std::vector<tbd_box>& out) const
{
    if (hidden_step != 2)
        return;
    std::vector<tbd_box> taken;
    for (const auto& child : children()) {
        auto vis = dynamic_cast<const tbd_visnode*>(child.get());
        if (vis && vis->enabled)
            vis->focus_boxes({at.x + vis->position.x, at.y + vis->position.y}, taken);
    }
    constexpr float spot = 16;
    const tb_server_gfx* gfx = engine()->interface->gfx();
    for (float y = 0; y + spot <= float(gfx->height); y += spot)
        for (float x = 0; x + spot <= float(gfx->width); x += spot) {
            const tbd_box box{at.x + x, at.y + y, at.x + x + spot, at.y + y + spot};
            bool free = true;
            for (const tbd_box& t : taken)
                free = free && (box.x1 <= t.x0 || t.x1 <= box.x0 || box.y1 <= t.y0 || t.y1 <= box.y0);
            if (free) {
                out.push_back(box);
                return;
            }
        }
}

void screen_ex01::activate()
{
    hidden_step = 0;
}

void build_exit_screen(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto& screen = engine->build_cursor()->add<screen_ex01>(row.name);
    if (std::optional<tbd_config> config = read_screen_config(engine, "gfx/ex01/config.ini"))
        build_exit_children(screen, *config, row.escape);
}

void build_hc01_screen(tbd_application& application, const screen_row& row)
{
    build_plain_screen(application.engine.get(), row, {{"esc.but", "but_esc", row.escape}});
}
