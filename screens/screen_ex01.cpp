#include "screens/screen_ex01.h"

#include "input/tb_input_server.h"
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
