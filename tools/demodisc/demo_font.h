// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the demo pictures, drawn from a TrueType font with FreeType. Text is UTF-8; lines
// are placed by their top edge, so a label can be put inside a box without knowing the font.
#include "tools/demodisc/demo_canvas.h"

#include <string>

class demo_font {
public:
    explicit demo_font(const std::string& path);
    demo_font(const demo_font&) = delete;
    demo_font& operator=(const demo_font&) = delete;
    ~demo_font();

    bool is_valid() const { return face_ != nullptr; }

    // Width in pixels of one line of text at the pixel size.
    int width(const std::string& text, int size);
    // Height of a line (ascender to descender) at the pixel size.
    int line_height(int size);
    // Draws one line with its top-left corner at (x, y).
    void draw(demo_canvas& canvas, int x, int y, const std::string& text, int size, demo_rgb colour);
    // Draws the line centred in the box, shrinking the size until it fits the box's width.
    void draw_centred(demo_canvas& canvas, const demo_box& box, const std::string& text, int size, demo_rgb colour);

private:
    bool set_size(int size);
    // Runs f(glyph slot, pen x) for every character, rendered or only measured; returns the
    // pen's end.
    template <class F> int walk(const std::string& text, bool render, F f);

    void* library_ = nullptr;
    void* face_ = nullptr;
    int size_ = 0;
};
