// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture in memory: RGB pixels, rows top to bottom, with the few drawing operations the demo
// disc needs (filled and framed boxes, gradients, copies). Coordinates are pixels; boxes are
// half-open and clipped to the picture.
#include <cstdint>
#include <string>
#include <vector>

struct demo_rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const demo_rgb&) const = default;
};

// The colour key of every texture: pixels of this colour are left out when drawn keyed.
inline constexpr demo_rgb demo_magenta{255, 0, 255};

struct demo_box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    demo_box moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    demo_box inset(int d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
};

class demo_canvas {
public:
    demo_canvas(int width, int height, demo_rgb fill);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgb() const { return pixels_; }

    demo_rgb get(int x, int y) const;
    void set(int x, int y, demo_rgb c);
    // Mixes c over the pixel with coverage 0 (nothing) to 255 (c alone).
    void blend(int x, int y, demo_rgb c, int coverage);

    void fill(const demo_box& box, demo_rgb c);
    void frame(const demo_box& box, int thickness, demo_rgb c);
    // Top to bottom from one colour to the other.
    void gradient(const demo_box& box, demo_rgb top, demo_rgb bottom);
    // A grid of thin lines every step pixels, for a feeling of place on large pictures.
    void grid(const demo_box& box, int step, demo_rgb c);
    // The ellipse inscribed in the box.
    void ellipse(const demo_box& box, demo_rgb c);

    demo_canvas crop(const demo_box& box) const;
    void paste(const demo_canvas& source, int x, int y);

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    demo_box clip(const demo_box& box) const;

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};
