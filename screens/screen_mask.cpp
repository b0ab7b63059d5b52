#include "screen_mask.h"

#include "datasheetbut.h"
#include "screen_parts.h"
#include "tbd_button_builders.h"
#include "tbd_engine.h"
#include "tbd_imagenode.h"
#include "tbd_texnode.h"

screen_mask::screen_mask(tbd_engine* engine, const std::string& name) : tbd_visnode(engine, name)
{
    std::optional<tbd_config> config = read_screen_config(engine, "gfx/ms01/config.ini");
    if (!config)
        return;
    tbd_build_cursor inside(engine, this);
    add_background(*this, "gfx/ms01/background.bmp");
    place(&add<tbd_imagenode>("text.img"), *config, "img_text_pos");
    for (int n = 1; n <= 6; ++n) {
        const std::string digit = std::to_string(n);
        auto mask = &add<datasheetbut>(digit + ".but", digit + ".tex");
        place(mask, *config, "but_mask" + digit + "_pos");
        place_box(mask, *config, "but_mask" + digit + "_box");
        // One opaque picture for both the focused and the pressed look.
        add_image(mask, "image", "gfx/ms01/but_mask" + digit + ".2.bmp");
        mask->set_focused_image(digit + ".but/image.img");
        mask->set_pressed_image(digit + ".but/image.img");
        add<tbd_texnode>(digit + ".tex").load("gfx/ms01/img_textmask" + digit + ".bmp");
    }
    add_switch_button(*this, *config, "esc.but", "but_esc", "gfx/ms01/but_esc", "/screen_tm01");
    add_mouse_link(*this);
}
