// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_gfx_font.h"

#include "core/tb_log.h"
#include "files/tb_file.h"
#include "gfx/tb_gfx_texture.h"
#include "gfx/tb_server_gfx.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Draws text by copying glyph rectangles out of a texture. load() parses the metrics file into
// glyphs_ until that succeeds once, and prepares the texture on every call. draw_text() converts
// its position to pixels for draw_text_px(), which loads the font and then walks the string byte
// by byte. The font stays in the server's list from construction to destruction.
const size_t header_size = 10;
const size_t glyph_size = 16;

// Reads a big-endian word: bytes 0x01 0x20 give 288. The caller makes sure that offset + 1 lies
// inside the string.
uint16_t word_at(const std::string& bytes, size_t offset)
{
    return uint16_t((uint8_t(bytes[offset]) << 8) | uint8_t(bytes[offset + 1]));
}

} // namespace

tb_gfx_font::tb_gfx_font(tb_server_gfx* server, tb_file* metrics_file, tb_file* image_file)
    : server_(server), metrics_file_(metrics_file)
{
    server_->fonts.push_back(this);
    texture_ = server_->create_texture(image_file);
}

tb_gfx_font::~tb_gfx_font()
{
    texture_.reset();
    if (server_)
        std::erase(server_->fonts, this);
}

bool tb_gfx_font::load()
{
    if (!loaded_ && !read_metrics())
        return false;
    return texture_->prepare();
}

// A file shorter than its header and glyph records promise counts as unreadable.
bool tb_gfx_font::read_metrics()
{
    glyphs_.clear();
    std::string bytes;
    const bool read = metrics_file_->Read(bytes, 0, -1);
    bool ok = read && bytes.size() >= header_size;
    if (ok) {
        line_height_ = word_at(bytes, 0);
        line_gap_ = word_at(bytes, 2);
        cell_height_ = word_at(bytes, 4);
        first_code_ = word_at(bytes, 6);
        last_code_ = word_at(bytes, 8);
        // Codes 32 to 126 give 95 glyphs and need 10 + 95 * 16 = 1530 bytes. A last code below the
        // first gives none.
        size_t count = last_code_ >= first_code_ ? size_t(last_code_ - first_code_) + 1 : 0;
        ok = bytes.size() >= header_size + count * glyph_size;
        for (size_t i = 0; ok && i < count; ++i) {
            size_t at = header_size + i * glyph_size;
            glyphs_.push_back({word_at(bytes, at), word_at(bytes, at + 2), word_at(bytes, at + 4),
                               word_at(bytes, at + 6), int16_t(word_at(bytes, at + 8)),
                               int16_t(word_at(bytes, at + 10)), int16_t(word_at(bytes, at + 12)),
                               word_at(bytes, at + 14)});
        }
    }
    if (!ok) {
        glyphs_.clear();
        // A file too short for its records is said every time; a failed read once per failure.
        if (read || metrics_file_->take_failure_report())
            TB_LOG_WARNING("fnt_file.Read, " + metrics_file_->name());
        metrics_file_->mark_missing();
        return false;
    }
    loaded_ = true;
    return true;
}

void tb_gfx_font::draw_text_px(int32_t x, int32_t y, const char* text)
{
    if (!load())
        return;
    // Wide enough for any file's advances; a glyph placed beyond 32 bits could not show anyway.
    int64_t pen_x = x;
    int64_t pen_y = y;
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned code = *p;
        if (code == 10) {
            pen_x = x;
            pen_y += line_height_ + line_gap_;
            continue;
        }
        // Keeps the index below inside glyphs_, which holds one record per code from first to
        // last. With an empty range every code fails one of the two tests. Skipped codes do not
        // move the pen.
        if (code < first_code_ || code > last_code_)
            continue;
        const glyph& g = glyphs_[code - first_code_];
        if (g.width == 0)
            continue;
        const int64_t at_x = pen_x + g.offset_x, at_y = pen_y + g.offset_y;
        if (g.height != 0 && fits(at_x) && fits(at_y))
            texture_->blit_rect(int32_t(at_x), int32_t(at_y),
                                {g.source_x, g.source_y, g.source_x + g.width, g.source_y + g.height}, true);
        // A glyph of width 8, offset 1 and extra 1 moves the pen by 10. One without height, or
        // placed out of range, still advances; one without width does not.
        pen_x += g.width + g.offset_x + g.advance_extra;
    }
}

void tb_gfx_font::draw_text(float x, float y, const char* text)
{
    draw_text_px(server_->to_pixel_x(x), server_->to_pixel_y(y), text);
}
