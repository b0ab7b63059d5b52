// SPDX-License-Identifier: GPL-3.0-or-later
// The start picture, the exit screen with its web buttons and the hidden screen.
#include "player/tbd_settings.h"
#include "tools/demodisc/demo_config.h"
#include "tools/demodisc/demo_screens.h"
#include "tools/demodisc/demo_style.h"
#include "tools/demodisc/demo_words.h"

namespace {

// Draws the backgrounds of the start, exit and hidden screens, and the buttons and config.ini of
// the last two. Each maker takes its boxes from the painter's layout, draws on a canvas and hands
// the result to the disc under a place that selects set, resolution and archive. The exit screen
// is split: its background carries translated text and is made per language, while its buttons and
// config.ini are made once, in the neutral set. Pictures and config use the same layout boxes, so
// the two agree.
std::string key_name(int code)
{
    return std::string(1, char(code));
}

std::string replace_keys(std::string text)
{
    // Only the first "%1" and the first "%2" are replaced; a text without a mark passes unchanged.
    // Both marks are two characters long, hence the 2 below.
    for (auto [mark, code] : {std::pair{"%1", tbd_settings::first_hidden_key}, {"%2", tbd_settings::second_hidden_key}})
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, key_name(code));
    return text;
}

const char* url_of(const std::string& button)
{
    if (button == "but_quorvane")
        return tbd_settings::url_quorvane;
    if (button == "but_music")
        return tbd_settings::url_music;
    if (button == "but_tolvek")
        return tbd_settings::url_tolvek;
    // A name not matched above ends here, so a new web button needs its own test or it gets this
    // address.
    return tbd_settings::url_keltavar;
}

demo_canvas start_picture(demo_painter& p, bool current)
{
    const demo_layout& l = p.layout();
    demo_canvas c =
        p.screen(screen_of(screen_id::start).name, "gfx/start/background.bmp", {20, 30, 60}, {5, 10, 20}, "");
    // Three times the title size tall, from a third of the way down: 160 to 226 on the 640x480
    // layout. The lines below are placed by moving this box.
    const demo_box middle{0, l.height / 3, l.width, l.height / 3 + 3 * l.title_size};
    p.font().draw_centred(c, middle, "Brimdisc demo disc", l.title_size * 2, demo_text_colour);
    // True for the copy in data01.pak. The other copy gets a coloured band and a warning, so a
    // wrong choice between the archives shows on the screen.
    if (current) {
        p.font().draw_centred(c, middle.moved(0, 3 * l.title_size), "loading the screens ...", l.title_size,
                              demo_dim_text);
        p.font().draw_centred(c, middle.moved(0, 5 * l.title_size), "(from data01.pak, over data00.pak)", l.label_size,
                              demo_dim_text);
    } else {
        c.fill(middle.moved(0, 3 * l.title_size), demo_wrong_mark);
        p.font().draw_centred(c, middle.moved(0, 3 * l.title_size), "data00.pak: this copy should be overridden",
                              l.title_size, demo_text_colour);
    }
    return c;
}

} // namespace

void demo_make_start(demo_disc& disc, demo_painter& p)
{
    // The series of two archives: data01.pak overrides data00.pak's copy of the same name.
    const demo_res res = p.layout().res;
    demo_add_bmp(disc, {demo_lang::none, res, 0}, "gfx/start/background.bmp", start_picture(p, false));
    demo_add_bmp(disc, {demo_lang::none, res, 1}, "gfx/start/background.bmp", start_picture(p, true));
}

void demo_make_exit(demo_disc& disc, demo_painter& p, demo_lang lang)
{
    const demo_layout& l = p.layout();
    const demo_words& w = demo_words_for(lang);
    demo_canvas c =
        p.screen(screen_of(screen_id::ex01).name, "gfx/ex01/background.bmp", {100, 30, 30}, {35, 8, 8}, w.language);
    p.font().draw(c, l.width / 64, l.height / 6, w.exit_title, l.title_size, demo_text_colour);
    p.font().draw(c, l.width / 64, l.height * 4 / 5, replace_keys(w.hidden_hint), l.label_size, demo_dim_text);
    p.zone(c, l.exit_esc, "esc.but", demo_escape_of(screen_id::ex01));
    for (const demo_zone& z : l.exit_web)
        p.zone(c, z.box, z.name, url_of(z.name));
    // No archive number is given, so this goes to the loose data directory of the language set.
    demo_add_bmp(disc, {lang, l.res}, "gfx/ex01/background.bmp", c);
}

void demo_make_exit_buttons(demo_disc& disc, demo_painter& p)
{
    const demo_layout& l = p.layout();
    const demo_place pack{demo_lang::none, l.res, 1};
    demo_config config("gfx/ex01/config.ini: exit screen");
    config.button("but_esc", l.exit_esc);
    // Writes but_esc.2.bmp and but_esc.3.bmp and the same pair for each web button. A web button's
    // layout name is both its file name and its config key, so the two cannot drift apart.
    for (int state = 2; state <= 3; ++state) {
        const std::string suffix = "." + std::to_string(state) + ".bmp";
        demo_add_bmp(disc, pack, "gfx/ex01/but_esc" + suffix, p.button(l.exit_esc, "esc.but", state, false));
        for (const demo_zone& z : l.exit_web)
            demo_add_bmp(disc, pack, "gfx/ex01/" + z.name + suffix, p.button(z.box, z.name, state, true));
    }
    for (const demo_zone& z : l.exit_web)
        config.button(z.name, z.box);
    disc.add({demo_lang::none, l.res}, "gfx/ex01/config.ini", config.text());
}

void demo_make_hidden(demo_disc& disc, demo_painter& p)
{
    const demo_layout& l = p.layout();
    demo_canvas c =
        p.screen(screen_of(screen_id::hc01).name, "gfx/hc01/background.bmp", {60, 60, 60}, {15, 15, 15}, "");
    p.font().draw_centred(c, {0, l.height / 3, l.width, l.height / 3 + 2 * l.title_size}, "the hidden screen",
                          l.title_size, demo_text_colour);
    p.zone(c, l.hidden_esc, "esc.but", demo_escape_of(screen_id::hc01));
    const demo_place pack{demo_lang::none, l.res, 0};
    demo_add_bmp(disc, pack, "gfx/hc01/background.bmp", c);
    // The button pictures go loose while the background and config.ini go into data00.pak, so this
    // one screen draws on both.
    for (int state = 2; state <= 3; ++state)
        demo_add_bmp(disc, {demo_lang::none, l.res}, "gfx/hc01/but_esc." + std::to_string(state) + ".bmp",
                     p.button(l.hidden_esc, "esc.but", state, false));
    demo_config config("gfx/hc01/config.ini: hidden screen");
    config.button("but_esc", l.hidden_esc);
    // Kept in the archive, so a config.ini is read from a pack too.
    disc.add(pack, "gfx/hc01/config.ini", config.text());
}
