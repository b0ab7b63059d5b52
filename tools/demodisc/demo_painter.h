// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look of the demo disc: labelled backgrounds, hot zones painted where their boxes are,
// button pictures for each state, text panels.
#include "tools/demodisc/demo_canvas.h"
#include "tools/demodisc/demo_font.h"
#include "tools/demodisc/demo_layout.h"

#include <string>
#include <vector>

class demo_painter {
public:
    demo_painter(demo_font& font, const demo_layout& layout) : font_(font), layout_(layout) {}

    demo_font& font() { return font_; }
    const demo_layout& layout() const { return layout_; }

    // A screen-sized background: gradient, grid, the screen's name and file, and a note after
    // the file (the language of the set, or empty).
    demo_canvas screen(const std::string& title, const std::string& file, demo_rgb top, demo_rgb bottom,
                       const std::string& note);
    // The same heading on any picture, at (x, y).
    void heading(demo_canvas& canvas, int x, int y, const std::string& title, const std::string& file,
                 const std::string& note);
    // A hot zone as the background shows it: framed exactly on its box, with name and note.
    void zone(demo_canvas& canvas, const demo_box& box, const std::string& name, const std::string& note);
    // A button picture the size of its box. state: 1 normal, 2 focused, 3 pressed. Keyed
    // pictures keep a magenta margin, so the background shows around the button.
    demo_canvas button(const demo_box& box, const std::string& name, int state, bool keyed);
    // A text panel: heading, lines, framed in the accent colour.
    demo_canvas panel(int width, int height, const std::string& title, const std::vector<std::string>& lines,
                      demo_rgb accent);

    // Breaks the text at blanks into lines no wider than width where the words allow.
    std::vector<std::string> wrap(const std::string& text, int width, int size);

private:
    demo_font& font_;
    const demo_layout& layout_;
};
