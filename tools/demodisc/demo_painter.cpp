// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_painter.h"

#include "tools/demodisc/demo_style.h"

namespace {

// Paints the parts the demo screens are put together from, taking text sizes and margins from the
// layout and drawing text with the one shared font. screen, button and panel return new canvases,
// while heading and zone draw on the caller's. screen finishes with heading, and panel breaks its
// lines with wrap. The font and layout are held by reference and must outlive the painter. Button
// states other than 1 and 2 count as pressed, here as in the colour choice in button.
const char* state_word(int state)
{
    return state == 1 ? "normal" : state == 2 ? "focused" : "pressed";
}

} // namespace

demo_canvas demo_painter::screen(const std::string& title, const std::string& file, demo_rgb top, demo_rgb bottom,
                                 const std::string& note)
{
    demo_canvas c(layout_.width, layout_.height, top);
    c.gradient({0, 0, c.width(), c.height()}, top, bottom);
    // Half the top colour plus 40 gives at most 167, so no channel overflows. A top of {20, 70,
    // 80} gives lines of {50, 75, 80}.
    const demo_rgb line{uint8_t(top.r / 2 + 40), uint8_t(top.g / 2 + 40), uint8_t(top.b / 2 + 40)};
    c.grid({0, 0, c.width(), c.height()}, layout_.width / 16, line);
    heading(c, layout_.width / 64, layout_.height / 96, title, file, note);
    return c;
}

void demo_painter::heading(demo_canvas& canvas, int x, int y, const std::string& title, const std::string& file,
                           const std::string& note)
{
    font_.draw(canvas, x, y, title, layout_.title_size, demo_text_colour);
    const int below = y + font_.line_height(layout_.title_size);
    font_.draw(canvas, x, below, file, layout_.label_size, demo_dim_text);
    // The note follows the file name after a gap of one label_size; an empty note leaves no stray
    // brackets.
    if (!note.empty())
        font_.draw(canvas, x + font_.width(file, layout_.label_size) + layout_.label_size, below, "[" + note + "]",
                   layout_.label_size, demo_text_colour);
}

void demo_painter::zone(demo_canvas& canvas, const demo_box& box, const std::string& name, const std::string& note)
{
    canvas.fill(box, demo_zone_fill);
    canvas.frame(box, 2, demo_zone_frame);
    // The two text boxes overlap by 4 pixels around the middle, which draws the lines together. In
    // a box 40 high the name is centred in 2 to 22 and the note in 18 to 38.
    const int half = box.height() / 2;
    font_.draw_centred(canvas, {box.x0, box.y0 + 2, box.x1, box.y0 + half + 2}, name, layout_.label_size,
                       demo_text_colour);
    font_.draw_centred(canvas, {box.x0, box.y0 + half - 2, box.x1, box.y1 - 2}, note, layout_.label_size - 3,
                       demo_dim_text);
}

demo_canvas demo_painter::button(const demo_box& box, const std::string& name, int state, bool keyed)
{
    const demo_rgb frame = state == 1 ? demo_normal_frame : state == 2 ? demo_focus_frame : demo_press_frame;
    const demo_rgb fill = state == 1 ? demo_normal_fill : state == 2 ? demo_focus_fill : demo_press_fill;
    demo_canvas c(box.width(), box.height(), keyed ? demo_magenta : fill);
    // Coordinates start at 0 because the picture is only as large as the box, wherever that lies
    // on the screen. An unkeyed button covers its whole canvas; a keyed one leaves 4 pixels of
    // magenta on each side.
    const demo_box inner =
        keyed ? demo_box{0, 0, c.width(), c.height()}.inset(4) : demo_box{0, 0, c.width(), c.height()};
    c.fill(inner, fill);
    c.frame(inner, 3, frame);
    const int half = inner.height() / 2;
    font_.draw_centred(c, {inner.x0, inner.y0 + 3, inner.x1, inner.y0 + half + 3}, name, layout_.label_size,
                       demo_text_colour);
    font_.draw_centred(c, {inner.x0, inner.y0 + half - 3, inner.x1, inner.y1 - 3}, state_word(state),
                       layout_.label_size - 2, frame);
    return c;
}

demo_canvas demo_painter::panel(int width, int height, const std::string& title, const std::vector<std::string>& lines,
                                demo_rgb accent)
{
    demo_canvas c(width, height, demo_panel_fill);
    c.frame({0, 0, width, height}, 4, accent);
    const int margin = layout_.width / 64 + 4;
    int y = margin;
    font_.draw(c, margin, y, title, layout_.title_size, accent);
    y += font_.line_height(layout_.title_size) + 4;
    // Nothing compares y with the height, so the caller has to choose text that fits. An empty
    // string still takes up one line, as wrap returns one empty line for it.
    for (const std::string& line : lines)
        for (const std::string& part : wrap(line, width - 2 * margin, layout_.text_size)) {
            font_.draw(c, margin, y, part, layout_.text_size, demo_panel_text);
            y += font_.line_height(layout_.text_size);
        }
    return c;
}

// Fills lines greedily. With words 30 wide, blanks 5 and a width of 70, three words give 65 for
// the first two and 100 with the third, so the third starts a new line.
std::vector<std::string> demo_painter::wrap(const std::string& text, int width, int size)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    // The <= lets empty text through once. After the last word start becomes size() + 1, which
    // ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word wider than the limit is kept whole on its own line; without the empty check an
        // empty line would be pushed ahead of it.
        if (!line.empty() && font_.width(longer, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}
