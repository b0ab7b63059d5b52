// SPDX-License-Identifier: GPL-3.0-or-later
// The font the player carries: its files as the format wants them, and text drawn with it.
#include "gfx/tb_gfx_font.h"
#include "gfx/tb_res_image.h"
#include "platform/display/tb_window.h"
#include "player/tbd_builtin_files.h"
#include "tests/support/display_fixture.h"

#include <algorithm>

namespace {

// Checks the built-in font twice: as raw bytes of its .fnt and .ppm files, and as pixels on a
// window once tb_gfx_font has loaded them. builtin and word decode the files directly, so the
// layout test does not depend on the font loader. In the drawing tests open_font must run first,
// since it sets the font pointer; frame_of then draws on a cleared screen and lit_box measures
// what was shown.
const char* const warning_text =
    "                  Warning !\n\nThe system was unable to locate a file.\n\n- Insert the cd if not inserted, and "
    "wait\na few seconds.\n\n- or press ESC to quit the application.\n";

// An unknown name gives an empty string, which the size assertions catch before any byte is
// indexed.
std::string builtin(const std::string& name)
{
    for (const tbd_builtin_file& f : tbd_builtin_files())
        if (name == f.name)
            return std::string(reinterpret_cast<const char*>(f.data), f.size);
    return {};
}

// Reads a 16-bit field with the high byte first. The bytes FF FE give 65534, or -2 when signed.
// The caller must keep at + 1 inside the string.
int word(const std::string& b, size_t at, bool is_signed = false)
{
    const int v = uint8_t(b[at]) << 8 | uint8_t(b[at + 1]);
    return is_signed && v >= 0x8000 ? v - 0x10000 : v;
}

TEST(builtin_font, files_have_the_sizes_header_and_glyph_table_the_format_asks)
{
    const std::string fnt = builtin("gfx/general.fnt");
    const std::string ppm = builtin("gfx/general.ppm");
    // 10 header bytes plus 16 for each of the 226 codes from 30 to 255: 10 + 3616 = 3626.
    ASSERT_EQ(fnt.size(), 3626u);
    // 256 * 189 pixels of 3 bytes make 145152, which leaves 47 bytes for the text header.
    ASSERT_EQ(ppm.size(), 145199u);
    EXPECT_EQ(word(fnt, 0), 36);
    EXPECT_EQ(word(fnt, 2), 9);
    EXPECT_EQ(word(fnt, 4), 45);
    EXPECT_EQ(word(fnt, 6), 30);
    EXPECT_EQ(word(fnt, 8), 255);
    // "P6", one comment line, the size, the maximum.
    EXPECT_EQ(ppm.compare(0, 4, "P6\n#"), 0);
    // Offset 3 is the '#', so the newline found from there ends the comment line and the size
    // starts right after it.
    EXPECT_EQ(ppm.compare(ppm.find('\n', 3) + 1, 12, "256 189\n255\n"), 0);
    tb_res_image image(ppm, tb_res_image::image_type("general.ppm"));
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 189);
    auto colour = [&](size_t i) {
        return uint32_t(image.pixels[i * 3]) << 16 | uint32_t(image.pixels[i * 3 + 1]) << 8 | image.pixels[i * 3 + 2];
    };

    // Marks the pixels that belong to some glyph, so that the rest can be checked as background
    // afterwards.
    std::vector<bool> in_glyph(256 * 189);
    for (int code = 30; code <= 255; ++code) {
        // Records start at code 30, so 'A' (65) lies at 10 + 35 * 16 = 570.
        const size_t at = 10 + size_t(code - 30) * 16;
        const int w = word(fnt, at), h = word(fnt, at + 2), sx = word(fnt, at + 4), sy = word(fnt, at + 6);
        const int oy = word(fnt, at + 12, true), bottom = word(fnt, at + 14);
        // Codes outside 32 to 127 have a record of zeros. The drawing test relies on this when it
        // expects such a code to leave the pen alone.
        if (code < 32 || code > 127) {
            EXPECT_EQ(fnt.substr(at, 16), std::string(16, '\0')) << code;
            continue;
        }
        EXPECT_GT(w, 0) << code;
        // The blank has a width to move the pen by but no rows to draw.
        if (code == 32) {
            EXPECT_EQ(w, 10);
            EXPECT_EQ(h, 0);
            continue;
        }
        ASSERT_GT(h, 0) << code;
        // The space above the glyph, its height and the space below must add up to the 45-pixel
        // cell. The space above is read as signed, so it may be negative.
        EXPECT_EQ(oy + h + bottom, 45) << code;
        // Fatal, because the loops below index the image and in_glyph with these bounds.
        ASSERT_LE(sx + w, 256) << code;
        ASSERT_LE(sy + h, 189) << code;
        bool white = false;
        for (int y = sy; y < sy + h; ++y)
            for (int x = sx; x < sx + w; ++x) {
                in_glyph[size_t(y * 256 + x)] = true;
                white |= colour(size_t(y * 256 + x)) == 0xFFFFFF;
            }
        EXPECT_TRUE(white) << "glyph " << code << " has full-white pixels";
    }
    // Everything outside the glyph boxes must be exactly magenta. The assertion is fatal so that a
    // wrong background reports one pixel and not thousands.
    for (size_t i = 0; i < in_glyph.size(); ++i) {
        if (!in_glyph[i]) {
            ASSERT_EQ(colour(i), 0xFF00FFu) << "background at " << i;
        }
    }
}

class font_drawing : public display_fixture {
protected:
    void open_font(int32_t width, int32_t height)
    {
        open(width, height, 32);
        font = display_fixture::font(add_file("gfx/general.fnt", builtin("gfx/general.fnt")),
                                     add_file("gfx/general.ppm", builtin("gfx/general.ppm")));
        ASSERT_TRUE(font->load());
    }
    // Clearing first makes each frame depend on its own draw call alone, so two frames can be
    // compared directly.
    std::vector<uint32_t> frame_of(const std::function<void()>& draw)
    {
        gfx->clear(0);
        draw();
        present();
        return gfx->window->last_frame();
    }
    // The box of the lit pixels of the last frame: left, top, right, bottom (outside).
    tb_rect lit_box() const
    {
        const tb_window& w = *gfx->window;
        // Starts inside out, with left at the full width and right at 0, so the first lit pixel
        // sets all four sides. A blank frame leaves it that way.
        tb_rect box{w.frame_width(), w.frame_height(), 0, 0};
        for (int y = 0; y < w.frame_height(); ++y)
            for (int x = 0; x < w.frame_width(); ++x)
                if (shown(x, y) != 0)
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
        return box;
    }

    tb_gfx_font* font = nullptr; // kept by the fixture
};

TEST_F(font_drawing, a_line_feed_returns_to_the_start_one_cell_lower)
{
    open_font(200, 150);
    const auto together = frame_of([&] { font->draw_text_px(20, 20, "AB\nC"); });
    const auto apart = frame_of([&] {
        font->draw_text_px(20, 20, "AB");
        // 65 is the start row 20 plus one cell of 45.
        font->draw_text_px(20, 65, "C");
    });
    const auto without_c = frame_of([&] { font->draw_text_px(20, 20, "AB"); });
    EXPECT_EQ(together, apart);
    // Shows that the C is visible at all. Otherwise the equality above would also hold if both
    // frames had lost it.
    EXPECT_NE(together, without_c);

    // A blank moves the pen by 10 and draws nothing; a code without a glyph does neither.
    const auto spaced = frame_of([&] { font->draw_text_px(20, 20, " C"); });
    const auto moved = frame_of([&] { font->draw_text_px(30, 20, "C"); });
    const auto no_glyph = frame_of([&] {
        // The literal is split because a hex escape takes as many hex digits as follow, and C is
        // one of them.
        font->draw_text_px(20, 20,
                           "\xC8"
                           "C");
    });
    const auto plain = frame_of([&] { font->draw_text_px(20, 20, "C"); });
    EXPECT_EQ(spaced, moved);
    EXPECT_EQ(no_glyph, plain);
}

TEST_F(font_drawing, the_warning_fits_both_resolutions_from_its_place)
{
    // The limits below stay those of 640x480 in both rounds, so the text must not grow with the
    // larger window.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        open_font(w, h);
        frame_of([&] { font->draw_text(30, 30, warning_text); });
        const tb_rect box = lit_box();
        EXPECT_GE(box.left, 28) << "some glyphs reach a pixel left of the pen";
        EXPECT_GE(box.top, 30) << w;
        EXPECT_LE(box.right, 640 - 30) << "a margin on the right as on the left";
        EXPECT_LE(box.bottom, 480 - 30);
        // Eight cells make 360 pixels, but the box covers lit pixels only and is therefore
        // somewhat lower.
        EXPECT_GT(box.height(), 300) << "eight lines of 45 pixels";
        close();
    }
}

} // namespace
