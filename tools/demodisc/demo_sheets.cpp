// SPDX-License-Identifier: GPL-3.0-or-later
// The three data sheets and the mask screen: backgrounds with the figure and its parts, the
// highlight pictures, the text panels, the buttons, and their config.ini files.
#include "screens/screen_datasheet.h"
#include "tools/demodisc/demo_config.h"
#include "tools/demodisc/demo_screens.h"
#include "tools/demodisc/demo_style.h"
#include "tools/demodisc/demo_words.h"

namespace {

// Paints the data sheets and the mask screen and hands their pictures and config.ini files to the
// disc. For each sheet of the layout, demo_make_sheets paints the background, then the highlight
// and button pictures, then writes the config. The text panels have their own functions, run with
// a language, because they alone carry translated words. Pictures and config take their boxes from
// the same layout, which keeps them in agreement. A part's box counts from the figure's corner,
// not the screen's.
struct sheet_look {
    demo_rgb top, bottom, figure;
};

// Any sheet other than the two tested gets the last, blue look. The figure colour is also passed
// to the sheet's text panels.
sheet_look look_of(screen_id sheet)
{
    if (sheet == screen_id::dsolb01)
        return {{20, 80, 50}, {8, 30, 18}, {70, 150, 90}};
    if (sheet == screen_id::dsfen01)
        return {{80, 40, 100}, {30, 12, 40}, {140, 100, 160}};
    return {{20, 40, 90}, {10, 15, 40}, {80, 110, 180}};
}

// n counts from 0 and must stay below 6, since nothing checks it. A layout with more movie buttons
// needs more names here.
const char* movie_of(int n)
{
    static const char* names[] = {"mov_ixtarn", "mov_sulvat", "mov_brennik", "mov_quasto", "mov_morvel", "mov_zendri"};
    return names[n];
}

struct part {
    const char* name; // "vel_body"
    const char* key;  // "img_body_box"
    // A pointer to member, so one table serves every sheet: s.*pt.box picks that sheet's own box.
    demo_box demo_sheet_layout::*box;
};

// The names need their four-character prefix: sheet_background cuts it off for narrow parts,
// turning "vel_body" into "body". Highlight files are named after them too, as in
// img_vel_body.bmp.
constexpr part parts[] = {{"vel_body", "img_body_box", &demo_sheet_layout::body},
                          {"vel_mask", "img_mask_box", &demo_sheet_layout::mask},
                          {"vel_tool", "img_tool_box", &demo_sheet_layout::tool}};

void sheet_background(demo_disc& disc, demo_painter& p, const demo_sheet_layout& s)
{
    const demo_layout& l = p.layout();
    const sheet_look look = look_of(s.screen);
    const std::string dir = screen_data_dir(screen_of(s.screen));
    demo_canvas c = p.screen(screen_of(s.screen).name, dir + "/background.bmp", look.top, look.bottom, "");
    c.frame(s.figure, 1, demo_dim_text);
    p.font().draw(c, s.figure.x0 + 2, s.figure.y1 + 2, "img_vel_pos", l.label_size - 3, demo_dim_text);
    for (const part& pt : parts) {
        // Only the background needs the shift to screen coordinates: with the figure at x 100, a
        // part at x 10 is painted at x 110.
        const demo_box b = (s.*pt.box).moved(s.figure.x0, s.figure.y0);
        c.fill(b, look.figure);
        c.frame(b, 2, demo_zone_frame);
        // Narrow parts get the part's word alone, which stays readable.
        std::string label = std::string(pt.name) + ".but";
        if (p.font().width(label, l.label_size - 4) > b.width() - 4)
            label = std::string(pt.name).substr(4);
        p.font().draw_centred(c, b, label, l.label_size - 2, demo_text_colour);
    }
    c.frame(s.text, 2, demo_dim_text);
    p.font().draw_centred(c, s.text, "text.img: press a part", l.label_size, demo_dim_text);
    p.zone(c, s.esc, "esc.but", demo_escape_of(s.screen));
    // Labels count from 1 and arrays from 0: movie1.but is movie_buttons[0] and leads to the
    // screen of character_movies[0].
    for (size_t n = 0; n < s.movie_buttons.size(); ++n)
        p.zone(c, s.movie_buttons[n], "movie" + std::to_string(n + 1) + ".but",
               demo_leads_to(character_movies[n].screen));
    demo_add_bmp(disc, {demo_lang::none, l.res, 0}, dir + "/background.bmp", c);
}

// Writes what is shown over the background: one highlight for each part, and the state 2 and 3
// pictures of each button. No state 1 picture is made, as the background already shows the
// buttons.
void sheet_pictures(demo_disc& disc, demo_painter& p, const demo_sheet_layout& s)
{
    const demo_layout& l = p.layout();
    const std::string dir = screen_data_dir(screen_of(s.screen));
    const demo_place loose{demo_lang::none, l.res};
    for (const part& pt : parts) {
        // The highlight lies keyed over the figure: magenta everywhere but on its part.
        demo_canvas c(s.figure.width(), s.figure.height(), demo_magenta);
        // The canvas is as large as the figure and starts at its corner, so the box is used
        // unshifted, just as sheet_config writes it.
        const demo_box b = s.*pt.box;
        c.fill(b, demo_focus_fill);
        c.frame(b, 3, demo_focus_frame);
        p.font().draw_centred(c, b, pt.name, l.label_size - 2, demo_focus_frame);
        demo_add_bmp(disc, {demo_lang::none, l.res, 1}, dir + "/img_" + pt.name + ".bmp", c);
    }
    for (int state = 2; state <= 3; ++state) {
        const std::string suffix = "." + std::to_string(state) + ".bmp";
        demo_add_bmp(disc, loose, dir + "/but_esc" + suffix, p.button(s.esc, "esc.but", state, false));
        for (size_t n = 0; n < s.movie_buttons.size(); ++n)
            demo_add_bmp(disc, loose, dir + "/but_movie" + std::to_string(n + 1) + suffix,
                         p.button(s.movie_buttons[n], movie_of(int(n)), state, false));
    }
}

// Screen positions and figure-relative part boxes stand side by side in this file. The parts stay
// relative to img_vel_pos, so moving the figure leaves their entries unchanged.
void sheet_config(demo_disc& disc, const demo_layout& l, const demo_sheet_layout& s)
{
    const std::string dir = screen_data_dir(screen_of(s.screen));
    demo_config config(dir + "/config.ini: data sheet");
    config.pos("img_vel_pos", s.figure.x0, s.figure.y0);
    for (const part& pt : parts)
        config.box(pt.key, s.*pt.box);
    config.pos("img_text_pos", s.text.x0, s.text.y0);
    config.button("but_esc", s.esc);
    for (size_t n = 0; n < s.movie_buttons.size(); ++n)
        config.button("but_movie" + std::to_string(n + 1), s.movie_buttons[n]);
    disc.add({demo_lang::none, l.res}, dir + "/config.ini", config.text());
}

} // namespace

void demo_make_sheets(demo_disc& disc, demo_painter& p)
{
    for (const demo_sheet_layout& s : p.layout().sheets) {
        sheet_background(disc, p, s);
        sheet_pictures(disc, p, s);
        sheet_config(disc, p.layout(), s);
    }
}

void demo_make_sheet_texts(demo_disc& disc, demo_painter& p, demo_lang lang)
{
    const demo_words& w = demo_words_for(lang);
    // titles and files run in parallel: entry k of both must mean the same part.
    const std::string titles[] = {w.body, w.mask, w.tool};
    const char* files[] = {"img_text_body.bmp", "img_text_mask.bmp", "img_text_tool.bmp"};
    for (const demo_sheet_layout& s : p.layout().sheets)
        for (int k = 0; k < 3; ++k) {
            const demo_canvas c =
                p.panel(s.text.width(), s.text.height(), titles[k],
                        {w.part_note, screen_of(s.screen).name, files[k], w.language}, look_of(s.screen).figure);
            // The file name is the same in every language; only the language in the place keeps
            // the sets apart.
            demo_add_bmp(disc, {lang, p.layout().res, 0}, screen_data_dir(screen_of(s.screen)) + "/" + files[k], c);
        }
}

namespace {

// A mask as the pictures show it: an oval face with two eye holes.
void draw_mask(demo_canvas& c, const demo_box& b, demo_rgb face)
{
    c.ellipse(b.inset(b.width() / 10), face);
    // The eyes mirror each other about the middle. In a box 200 wide and 240 high at the origin
    // they are 33 by 30 pixels with their top at y 96, the left from x 60 to 93 and the right from
    // 107 to 140. Integer division rounds the sizes down.
    const int ew = b.width() / 6, eh = b.height() / 8, ey = b.y0 + b.height() * 2 / 5;
    c.ellipse({b.x0 + b.width() * 3 / 10, ey, b.x0 + b.width() * 3 / 10 + ew, ey + eh}, {10, 10, 10});
    c.ellipse({b.x1 - b.width() * 3 / 10 - ew, ey, b.x1 - b.width() * 3 / 10, ey + eh}, {10, 10, 10});
}

// Used for the mask on the background and for its text panel, so both share a colour. n runs from
// 0 to 5, unchecked.
demo_rgb mask_colour(int n)
{
    static constexpr demo_rgb colours[] = {{200, 170, 60},  {170, 90, 60},  {90, 160, 170},
                                           {150, 150, 150}, {110, 170, 80}, {200, 120, 140}};
    return colours[n];
}

} // namespace

// Background and config grow together in one loop, each mask's painted box and its config entry
// coming from the same b. Both are handed to the disc only after the text frame and the escape
// button are in.
void demo_make_masks(demo_disc& disc, demo_painter& p)
{
    const demo_layout& l = p.layout();
    demo_canvas c = p.screen(screen_of(screen_id::ms01).name, "gfx/ms01/background.bmp", {90, 60, 20}, {35, 20, 5}, "");
    demo_config config("gfx/ms01/config.ini: masks");
    config.pos("img_text_pos", l.mask_text.x0, l.mask_text.y0);
    for (int n = 0; n < 6; ++n) {
        const demo_box b = l.masks[size_t(n)];
        const std::string name = std::to_string(n + 1) + ".but";
        c.fill(b, demo_zone_fill);
        draw_mask(c, b, mask_colour(n));
        // Framed after the fill, which covers the same box and would otherwise wipe the frame out.
        c.frame(b, 2, demo_zone_frame);
        p.font().draw(c, b.x0 + 4, b.y0 + 2, name, l.label_size - 2, demo_text_colour);

        // The focus picture has its own origin, so the mask is drawn at 0, 0 and not at b. Its
        // face is the same light yellow for all six masks.
        demo_canvas h(b.width(), b.height(), demo_focus_fill);
        draw_mask(h, {0, 0, b.width(), b.height()}, {255, 240, 150});
        h.frame({0, 0, b.width(), b.height()}, 3, demo_focus_frame);
        p.font().draw(h, 4, 2, "mask " + std::to_string(n + 1), l.label_size - 2, demo_focus_frame);
        demo_add_bmp(disc, {demo_lang::none, l.res}, "gfx/ms01/but_mask" + std::to_string(n + 1) + ".2.bmp", h);
        config.button("but_mask" + std::to_string(n + 1), b);
    }
    c.frame(l.mask_text, 2, demo_dim_text);
    p.font().draw_centred(c, l.mask_text, "text.img: press a mask", l.label_size, demo_dim_text);
    p.zone(c, l.mask_esc, "esc.but", demo_escape_of(screen_id::ms01));
    demo_add_bmp(disc, {demo_lang::none, l.res, 0}, "gfx/ms01/background.bmp", c);
    // The escape button gets states 2 and 3, while the masks above get state 2 alone.
    for (int state = 2; state <= 3; ++state)
        demo_add_bmp(disc, {demo_lang::none, l.res}, "gfx/ms01/but_esc." + std::to_string(state) + ".bmp",
                     p.button(l.mask_esc, "esc.but", state, false));
    config.button("but_esc", l.mask_esc);
    disc.add({demo_lang::none, l.res}, "gfx/ms01/config.ini", config.text());
}

void demo_make_mask_texts(demo_disc& disc, demo_painter& p, demo_lang lang)
{
    const demo_layout& l = p.layout();
    const demo_words& w = demo_words_for(lang);
    // File and title count from 1, the colour from 0: mask 3 is img_textmask3.bmp in colour entry
    // 2.
    for (int n = 0; n < 6; ++n) {
        const std::string file = "img_textmask" + std::to_string(n + 1) + ".bmp";
        const demo_canvas c =
            p.panel(l.mask_text.width(), l.mask_text.height(), w.mask_title + " " + std::to_string(n + 1),
                    {w.mask_note, screen_of(screen_id::ms01).name, file, w.language}, mask_colour(n));
        demo_add_bmp(disc, {lang, l.res, 0}, "gfx/ms01/" + file, c);
    }
}
