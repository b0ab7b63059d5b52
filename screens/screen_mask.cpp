// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen_mask.h"

#include "player/tbd_application.h"
#include "player/tbd_button_builders.h"
#include "player/tbd_engine.h"
#include "player/tbd_imagenode.h"
#include "player/tbd_texnode.h"
#include "screens/datasheetbut.h"
#include "screens/screen_parts.h"

// Builds the mask screen from its config.ini: a background, a text panel, six mask buttons with
// their text textures, an escape button and the cursor link. The screen node is added before the
// file is read, so it exists but stays empty when reading fails. Each button is tied to its text
// only by the texture's name.
void build_mask_screen(tbd_application& application, const screen_row& row)
{
    tbd_engine* engine = application.engine.get();
    auto& screen = engine->build_cursor()->add<screen_mask>(row.name);
    std::optional<tbd_config> config = read_screen_config(engine, "gfx/ms01/config.ini");
    if (!config)
        return;
    tbd_build_cursor inside(engine, &screen);
    add_background(screen, "gfx/ms01/background.bmp");
    place(&screen.add<tbd_imagenode>("text.img"), *config, "img_text_pos");
    for (int n = 1; n <= 6; ++n) {
        const std::string digit = std::to_string(n);
        // Mask 1 is "1.but" and names "1.tex", which is loaded at the end of the same pass from
        // "img_textmask1.bmp".
        auto mask = &screen.add<datasheetbut>(digit + ".but", digit + ".tex");
        place(mask, *config, "but_mask" + digit + "_pos");
        place_box(mask, *config, "but_mask" + digit + "_box");
        // One opaque picture for both the focused and the pressed look.
        add_image(mask, "image", "gfx/ms01/but_mask" + digit + ".2.bmp");
        mask->set_focused_image(digit + ".but/image.img");
        mask->set_pressed_image(digit + ".but/image.img");
        screen.add<tbd_texnode>(digit + ".tex").load("gfx/ms01/img_textmask" + digit + ".bmp");
    }
    add_switch_button(screen, *config, "esc.but", "but_esc", "gfx/ms01/but_esc", row.escape);
    add_mouse_link(screen);
}
