/*
 * Counts progress through the key sequence in hidden_step, which on_press moves on or resets and
 * activate clears.
 */
#include "screen_ex01.h"

#include "screen_parts.h"
#include "tb_input_server.h"
#include "tbd_application.h"
#include "tbd_engine.h"
#include "tbd_settings.h"

bool screen_ex01::on_press(int code)
{
    if (code == tbd_settings::first_hidden_key) {
        hidden_step = 1;
        return true;
    }
    if (code == tbd_settings::second_hidden_key) {
        // The second key counts only at step 1; pressed again at step 2 it resets the sequence.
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
            engine()->set_screen(engine()->find_node("/screen_hc01", this));
        // The step is kept, so a left click doesn't break the sequence.
        return false;
    }
    hidden_step = 0;
    return false;
}

void screen_ex01::activate()
{
    hidden_step = 0;
}

void build_hc01_screen(tbd_application& application)
{
    build_plain_screen(application.engine.get(), "hc01", {{"esc.but", "but_esc", "/quit"}});
}
