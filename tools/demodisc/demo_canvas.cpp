// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_canvas.h"

#include <algorithm>

// Draws simple shapes into a picture held as one byte array, row after row, three bytes a pixel.
// Boxes are half open: x0 and y0 belong to them, x1 and y1 don't. The shapes end in set(), which
// ignores points outside, so they may reach over the edges. Negative sizes become 0, and the array
// is sized from width_ and height_, so the class must declare those two before pixels_.
demo_canvas::demo_canvas(int width, int height, demo_rgb fill_colour)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * size_t(height_) * 3)
{
    fill({0, 0, width_, height_}, fill_colour);
}

demo_rgb demo_canvas::get(int x, int y) const
{
    if (!inside(x, y))
        return {};
    // At width 10, the point (3, 2) starts at (2 * 10 + 3) * 3 = 69.
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void demo_canvas::set(int x, int y, demo_rgb c)
{
    if (!inside(x, y))
        return;
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
}

void demo_canvas::blend(int x, int y, demo_rgb c, int coverage)
{
    if (coverage <= 0 || !inside(x, y))
        return;
    if (coverage >= 255) {
        set(x, y, c);
        return;
    }
    const demo_rgb under = get(x, y);
    // Adding 127 rounds to the nearest value: 100 under 200 at coverage 64 gives 32027 / 255 =
    // 125.
    auto mix = [coverage](uint8_t a, uint8_t b) { return uint8_t((a * (255 - coverage) + b * coverage + 127) / 255); };
    set(x, y, {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b)});
}

// A box wholly outside collapses to an empty one: at width 100, x from 120 to 150 becomes 100 to
// 100.
demo_box demo_canvas::clip(const demo_box& box) const
{
    return {std::clamp(box.x0, 0, width_), std::clamp(box.y0, 0, height_), std::clamp(box.x1, 0, width_),
            std::clamp(box.y1, 0, height_)};
}

void demo_canvas::fill(const demo_box& box, demo_rgb c)
{
    const demo_box b = clip(box);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            set(x, y, c);
}

// The border lies inside the box; the strips overlap at the corners, where the same colour is just
// set twice.
void demo_canvas::frame(const demo_box& box, int thickness, demo_rgb c)
{
    fill({box.x0, box.y0, box.x1, box.y0 + thickness}, c);
    fill({box.x0, box.y1 - thickness, box.x1, box.y1}, c);
    fill({box.x0, box.y0, box.x0 + thickness, box.y1}, c);
    fill({box.x1 - thickness, box.y0, box.x1, box.y1}, c);
}

void demo_canvas::gradient(const demo_box& box, demo_rgb top, demo_rgb bottom)
{
    // The last row's offset, so that row gets exactly the bottom colour. A box one row high would
    // give 0 and a division by zero; with 1 it takes the top colour.
    const int h = std::max(box.height() - 1, 1);
    for (int y = box.y0; y < box.y1; ++y) {
        const int t = y - box.y0;
        auto mix = [t, h](uint8_t a, uint8_t b) { return uint8_t((a * (h - t) + b * t) / h); };
        fill({box.x0, y, box.x1, y + 1}, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
    }
}

// The step must be positive, or the loops don't advance. A box from 0 to 10 with step 5 gets lines
// at 0 and 5, none at 10.
void demo_canvas::grid(const demo_box& box, int step, demo_rgb c)
{
    for (int x = box.x0; x < box.x1; x += step)
        fill({x, box.y0, x + 1, box.y1}, c);
    for (int y = box.y0; y < box.y1; y += step)
        fill({box.x0, y, box.x1, y + 1}, c);
}

void demo_canvas::ellipse(const demo_box& box, demo_rgb c)
{
    // Inside when (dx / rx)^2 + (dy / ry)^2 <= 1, tested at pixel centres in whole numbers.
    const long rx = box.width(), ry = box.height();
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            // Distances from the centre are doubled to stay whole: a width of 4 gives -3, -1, 1,
            // 3. The full width and height thus serve as the doubled radii.
            const long dx = 2 * (x - box.x0) + 1 - rx, dy = 2 * (y - box.y0) + 1 - ry;
            if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry)
                set(x, y, c);
        }
}

// Parts of the box outside this canvas take the default colour that get() returns there.
demo_canvas demo_canvas::crop(const demo_box& box) const
{
    demo_canvas out(box.width(), box.height(), {});
    for (int y = 0; y < out.height_; ++y)
        for (int x = 0; x < out.width_; ++x)
            out.set(x, y, get(box.x0 + x, box.y0 + y));
    return out;
}

// Copies each source pixel as it is, without blending; set() drops those that fall outside.
void demo_canvas::paste(const demo_canvas& source, int x, int y)
{
    for (int sy = 0; sy < source.height_; ++sy)
        for (int sx = 0; sx < source.width_; ++sx)
            set(x + sx, y + sy, source.get(sx, sy));
}
