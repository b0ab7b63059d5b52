// SPDX-License-Identifier: GPL-3.0-or-later
// fontgen: draws the player's built-in bitmap font from a TrueType font.
//
//   fontgen FONT.ttf PIXEL_SIZE OUT.fnt OUT.ppm
//
// Writes the ".fnt" metrics (big-endian words: line height, line gap, cell height, first code,
// last code, then 16 bytes per code) and a raw PPM glyph image of 256 x 189 pixels with one
// comment line: glyphs in shades of grey to white, everything else magenta (the colour key).
// Codes 33 to 126 come from the font, 32 is a blank of width 10, 127 is a hollow box, every other
// code of 30 to 255 has no glyph. The glyphs are packed on shelves, tallest first.
#include "core/tb_ppm.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int image_width = 256;
constexpr int image_height = 189;
constexpr int line_height = 36;
constexpr int line_gap = 9;
constexpr int cell_height = 45;
constexpr int baseline = 36; // from the top of the cell
constexpr int first_code = 30;
constexpr int last_code = 255;
constexpr int space_width = 10;
// Exactly 32 bytes with its line feed, so the file is 145199 bytes.
constexpr char comment_line[] = "# brimdisc built-in font 1.0   \n";
static_assert(sizeof(comment_line) - 1 == 32);

struct glyph {
    int code = 0;
    int width = 0, height = 0;
    int source_x = 0, source_y = 0;
    int offset_x = 0, advance_extra = 0, offset_y = 0, bottom = 0;
    std::vector<uint8_t> coverage; // width x height, 0 = background
};

bool render_glyph(FT_Face face, int code, glyph& g)
{
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.code = code;
    g.width = int(bitmap.width);
    g.height = int(bitmap.rows);
    g.offset_x = slot->bitmap_left;
    g.offset_y = baseline - slot->bitmap_top;
    const int advance = int(std::lround(slot->advance.x / 64.0));
    g.advance_extra = advance - g.width - g.offset_x;
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[size_t(y * g.width + x)] = bitmap.buffer[y * bitmap.pitch + x];
    return true;
}

// A hollow box the size of a capital letter, for code 127 that the font has no picture for.
glyph box_glyph(const glyph& capital)
{
    glyph g;
    g.code = 127;
    g.width = capital.width - 2;
    g.height = capital.height;
    g.offset_x = capital.offset_x + 1;
    g.offset_y = capital.offset_y;
    g.advance_extra = capital.advance_extra + 1;
    g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (x < 2 || y < 2 || x >= g.width - 2 || y >= g.height - 2)
                g.coverage[size_t(y * g.width + x)] = 255;
    return g;
}

// Shelf packing, tallest glyphs first, one pixel apart and one pixel in from the top and left
// edges, so the first pixel byte is never a line break that a lenient header reader would skip.
// False when they do not fit.
bool pack(std::vector<glyph*> order)
{
    std::sort(order.begin(), order.end(), [](const glyph* a, const glyph* b) {
        return a->height != b->height ? a->height > b->height : a->code < b->code;
    });
    int x = 1, y = 1, shelf = 0;
    for (glyph* g : order) {
        if (x + g->width > image_width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        if (y + g->height > image_height)
            return false;
        g->source_x = x;
        g->source_y = y;
        x += g->width + 1;
        shelf = std::max(shelf, g->height);
    }
    return true;
}

void put_word(std::string& out, int value)
{
    const auto word = uint16_t(int16_t(value));
    out.push_back(char(word >> 8));
    out.push_back(char(word & 0xFF));
}

std::string metrics_bytes(const std::vector<glyph>& glyphs)
{
    std::string out;
    for (int value : {line_height, line_gap, cell_height, first_code, last_code})
        put_word(out, value);
    for (int code = first_code; code <= last_code; ++code) {
        glyph none;
        const glyph* g = &none;
        for (const glyph& candidate : glyphs)
            if (candidate.code == code)
                g = &candidate;
        for (int value :
             {g->width, g->height, g->source_x, g->source_y, g->offset_x, g->advance_extra, g->offset_y, g->bottom})
            put_word(out, value);
    }
    return out;
}

std::string image_bytes(const std::vector<glyph>& glyphs)
{
    std::string out = tb_ppm_header(image_width, image_height, comment_line);
    const size_t header = out.size();
    for (int i = 0; i < image_width * image_height; ++i)
        out += std::string("\xFF\x00\xFF", 3);
    for (const glyph& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const uint8_t level = g.coverage[size_t(y * g.width + x)];
                if (level == 0)
                    continue;
                const size_t at = header + size_t(((g.source_y + y) * image_width + g.source_x + x) * 3);
                out[at] = out[at + 1] = out[at + 2] = char(level);
            }
    return out;
}

bool write_file(const char* path, const std::string& bytes)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen FONT.ttf PIXEL_SIZE OUT.fnt OUT.ppm\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face)) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", argv[1]);
        return 1;
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::atoi(argv[2])))) {
        std::fprintf(stderr, "fontgen: cannot use size %s\n", argv[2]);
        return 1;
    }
    std::vector<glyph> glyphs;
    glyph space;
    space.code = 32;
    space.width = space_width;
    glyphs.push_back(space);
    for (int code = 33; code <= 126; ++code) {
        glyph g;
        if (!render_glyph(face, code, g) || g.width == 0 || g.height == 0) {
            std::fprintf(stderr, "fontgen: the font has no picture for code %d\n", code);
            return 1;
        }
        glyphs.push_back(std::move(g));
    }
    glyphs.push_back(box_glyph(glyphs['H' - 32]));

    std::vector<glyph*> drawn;
    for (glyph& g : glyphs) {
        if (g.height == 0)
            continue;
        g.bottom = cell_height - g.offset_y - g.height;
        if (g.offset_y < 0 || g.bottom < 0) {
            std::fprintf(stderr, "fontgen: code %d does not fit the %d pixel cell\n", g.code, cell_height);
            return 1;
        }
        drawn.push_back(&g);
    }
    if (!pack(drawn)) {
        std::fprintf(stderr, "fontgen: the glyphs do not fit %dx%d\n", image_width, image_height);
        return 1;
    }
    if (!write_file(argv[3], metrics_bytes(glyphs)) || !write_file(argv[4], image_bytes(glyphs))) {
        std::fprintf(stderr, "fontgen: cannot write the output\n");
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
