// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>

namespace {

// Decodes the next UTF-8 character at i; malformed bytes stand for themselves.
uint32_t next_code(const std::string& text, size_t& i)
{
    const auto byte = [&](size_t k) { return uint32_t(uint8_t(text[k])); };
    const uint32_t first = byte(i++);
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text returns its lead byte alone; i has moved by one
    // already, so the caller's loop still advances.
    if (extra == 0 || i + size_t(extra) > text.size())
        return first;
    // Strips the length bits: of the bytes 0xC3 0xBC the lead leaves 3, and 3 * 64 + 0x3C gives
    // 0xFC, a "ü".
    uint32_t code = first & (0x3F >> extra);
    for (; extra > 0; --extra)
        code = (code << 6) | (byte(i++) & 0x3F);
    return code;
}

} // namespace

demo_font::demo_font(const std::string& path)
{
    FT_Library library = nullptr;
    // On failure the pointers stay null, which is_valid() reports and the destructor checks.
    if (FT_Init_FreeType(&library))
        return;
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0)
        face_ = face;
}

demo_font::~demo_font()
{
    // The face belongs to the library, so it has to go first.
    if (face_)
        FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_)
        FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool demo_font::set_size(int size)
{
    if (!face_)
        return false;
    // size_ changes only on success, so a refused size returns false and is tried again on the
    // next call.
    if (size != size_ && FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, FT_UInt(size)) == 0)
        size_ = size;
    return size == size_;
}

template <class F> int demo_font::walk(const std::string& text, bool render, F f)
{
    auto face = static_cast<FT_Face>(face_);
    int pen = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t code = next_code(text, i);
        // A character that fails to load is left out and takes no width.
        if (FT_Load_Char(face, code, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT))
            continue;
        f(face->glyph, pen);
        // Advances are in 64ths of a pixel: 640 moves the pen by 10.
        pen += int(face->glyph->advance.x >> 6);
    }
    return pen;
}

int demo_font::width(const std::string& text, int size)
{
    if (!set_size(size))
        return 0;
    return walk(text, false, [](FT_GlyphSlot, int) {});
}

int demo_font::line_height(int size)
{
    if (!set_size(size))
        return 0;
    const FT_Size_Metrics& m = static_cast<FT_Face>(face_)->size->metrics;
    // The descender is negative for a font that reaches below the baseline, so subtracting it adds
    // that depth.
    return int((m.ascender - m.descender) >> 6);
}

void demo_font::draw(demo_canvas& canvas, int x, int y, const std::string& text, int size, demo_rgb colour)
{
    if (!set_size(size))
        return;
    const int baseline = y + int(static_cast<FT_Face>(face_)->size->metrics.ascender >> 6);
    walk(text, true, [&](FT_GlyphSlot slot, int pen) {
        // Each byte serves as the coverage for blend(). bitmap_top counts upwards from the
        // baseline, so it is subtracted. The next load overwrites the slot, so the pixels are used
        // up within this call.
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col)
                canvas.blend(x + pen + slot->bitmap_left + int(col), baseline - slot->bitmap_top + int(row), colour,
                             bitmap.buffer[int(row) * bitmap.pitch + int(col)]);
    });
}

void demo_font::draw_centred(demo_canvas& canvas, const demo_box& box, const std::string& text, int size,
                             demo_rgb colour)
{
    // Leaves four pixels of the width free. It stops at size 6, so a very long text can still run
    // past the box.
    while (size > 6 && width(text, size) > box.width() - 4)
        --size;
    const int w = width(text, size);
    const int h = line_height(size);
    draw(canvas, box.x0 + (box.width() - w) / 2, box.y0 + (box.height() - h) / 2, text, size, colour);
}
