// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bitmap font drawn glyph by glyph out of a texture (".fnt" metrics and a glyph image).
#include <cstdint>
#include <memory>
#include <vector>

class tb_file;
class tb_gfx_texture;
class tb_server_gfx;

class tb_gfx_font {
public:
    tb_gfx_font(tb_server_gfx* server, tb_file* metrics_file, tb_file* image_file);
    tb_gfx_font(const tb_gfx_font&) = delete;
    tb_gfx_font& operator=(const tb_gfx_font&) = delete;
    ~tb_gfx_font();

    // Reads the metrics once, then prepares the glyph texture.
    bool load();
    void draw_text_px(int32_t x, int32_t y, const char* text);
    void draw_text(float x, float y, const char* text);

    struct glyph {
        uint16_t width, height, source_x, source_y;
        int16_t offset_x, advance_extra, offset_y;
        uint16_t bottom;
    };

private:
    friend class tb_server_gfx;
    bool read_metrics();

    tb_server_gfx* server_;
    tb_file* metrics_file_;
    std::unique_ptr<tb_gfx_texture> texture_;
    std::vector<glyph> glyphs_;
    uint16_t line_height_ = 0, line_gap_ = 0, cell_height_ = 0, first_code_ = 0, last_code_ = 0;
    bool loaded_ = false;
};
