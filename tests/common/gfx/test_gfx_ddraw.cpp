// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics server and its textures on the real display layer: what lands on the frame.
#include "files/tb_file.h"
#include "gfx/tb_gfx_font.h"
#include "gfx/tb_gfx_texture_ddraw.h"
#include "gfx/tb_res_image.h"
#include "platform/display/dd_display.h"
#include "tests/support/display_fixture.h"
#include "tests/support/test_images.h"

#include <cstring>

namespace {

// Colours here are written 0xRRGGBB, both in the pictures and in what shown() gives back. Magenta
// is the colour key: a keyed blit leaves these pixels out, an unkeyed one draws them like any
// other.
constexpr uint32_t magenta = 0xFF00FF;

// 8 x 8: a magenta border one pixel wide around red (left half) and green (right half).
std::string sprite_ppm()
{
    // Inside the border, columns 1 to 3 are red and 4 to 6 green, so the colour found on the frame
    // tells which part of a clipped sprite landed there.
    return make_ppm(8, 8, [](int x, int y) {
        if (x == 0 || y == 0 || x == 7 || y == 7)
            return magenta;
        return x < 4 ? 0xFF0000u : 0x00FF00u;
    });
}

// The drawing tests share one order of calls: open() builds the server, texture() adds a picture,
// clear() comes before the blits it would otherwise wipe out, and present() comes before shown(),
// which reads the frame. Options for the display are set before open().
class gfx_ddraw : public display_fixture {};

TEST_F(gfx_ddraw, keyed_and_unkeyed_blits_clip_to_the_drawing_area)
{
    open();
    tb_gfx_texture* sprite = texture("sprite.ppm", sprite_ppm());
    gfx->clear(0x000040);
    EXPECT_EQ(sprite->blit(10, 10, true), DD_OK);
    EXPECT_EQ(sprite->blit(30, 10, false), DD_OK);
    // Sprite pixel (4, 4) lands on frame pixel (0, 0), so the magenta corner (7, 7) ends up at (3,
    // 3) and (4, 4) keeps the background.
    EXPECT_EQ(sprite->blit(-4, -4, false), DD_OK); // only the bottom-right quarter shows
    // Four columns and four rows are left before the edge of the 64 x 48 frame. They hold sprite
    // columns 0 to 3, so red shows, and the keyed border lets the background through at (60, 44).
    EXPECT_EQ(sprite->blit(60, 44, true), DD_OK);  // only the top-left quarter shows
    // Column 64 is the first past the right edge, and a sprite at -8 ends at column -1. Having
    // nothing to draw is no error: the call returns zero.
    EXPECT_EQ(sprite->blit(64, 0, true), 0u);      // wholly outside
    EXPECT_EQ(sprite->blit(-8, 20, true), 0u);
    present();

    // Take the blit's origin from a position to get the sprite pixel: (14, 14) under the blit at
    // (10, 10) is sprite pixel (4, 4), the first green one, and (17, 17) is the keyed corner (7,
    // 7).
    struct {
        int x, y;
        uint32_t colour;
    } const expected[] = {
        {10, 10, 0x000040}, {11, 11, 0xFF0000}, {14, 14, 0x00FF00}, {17, 17, 0x000040}, // keyed
        {30, 10, magenta},  {31, 11, 0xFF0000}, {37, 17, magenta},                      // unkeyed
        {0, 0, 0x00FF00},   {2, 2, 0x00FF00},   {3, 3, magenta},    {4, 4, 0x000040},   // clipped
        {60, 44, 0x000040}, {61, 45, 0xFF0000}, {63, 47, 0xFF0000},
    };
    for (const auto& e : expected)
        EXPECT_EQ(shown(e.x, e.y), e.colour) << e.x << "," << e.y;
}

TEST_F(gfx_ddraw, logical_positions_round_halves_up)
{
    open();
    tb_gfx_texture* dot = texture("dot.ppm", make_ppm(1, 1, [](int, int) { return 0xFFFFFFu; }));
    gfx->clear(0);
    // 10.4 goes down to 10 and 10.5 up to 11. Cutting off the fraction, or rounding halves to
    // even, would put the dot at (10, 10), which is checked to be empty.
    EXPECT_EQ(dot->draw(10.4f, 10.5f, false), DD_OK);
    present();
    EXPECT_EQ(shown(10, 11), 0xFFFFFFu);
    EXPECT_EQ(shown(10, 10), 0u);
    EXPECT_EQ(shown(11, 11), 0u);

    // The whole section draws what draw does; a half section the left half.
    gfx->clear(0);
    tb_gfx_texture* sprite = texture("sprite.ppm", sprite_ppm());
    EXPECT_EQ(sprite->draw_section(0, 0, 0, 0, 1, 1, true), DD_OK);
    // Half of eight columns is four, so the section covers frame columns 20 to 23. Column 23 is
    // sprite column 3, still red, and column 24 keeps the clear colour.
    EXPECT_EQ(sprite->draw_section(20, 0, 0, 0, 0.5f, 1, false), DD_OK);
    present();
    EXPECT_EQ(shown(5, 5), 0x00FF00u);
    EXPECT_EQ(shown(23, 5), 0xFF0000u);
    EXPECT_EQ(shown(24, 5), 0u) << "the right half is not drawn";
}

TEST_F(gfx_ddraw, sixteen_bit_uploads_take_the_surface_format)
{
    // Full red is 31 << 11 = 0xF800 with six green bits and 31 << 10 = 0x7C00 with five. The key
    // is full red plus full blue (0x1F) in the same layout.
    struct {
        bool offer_555;
        uint16_t red, green, key;
    } const cases[] = {{false, 0xF800, 0x07E0, 0xF81F}, {true, 0x7C00, 0x03E0, 0x7C1F}};
    for (const auto& t : cases) {
        options.display.offer_555 = t.offer_555;
        open(64, 48, 16);
        // The cast is unchecked and rests on this server making tb_gfx_texture_ddraw objects. It
        // is needed to reach the surface itself.
        auto* sprite = static_cast<tb_gfx_texture_ddraw*>(texture("sprite.ppm", sprite_ppm()));
        // The surface has its pixels only after prepare(), so this comes before the lock.
        ASSERT_TRUE(sprite->prepare());
        dd_surface_desc d;
        ASSERT_EQ(sprite->surface()->lock(d, DDLOCK_WAIT), DD_OK);
        uint16_t corner, red, green;
        std::memcpy(&corner, d.surface, 2);
        // One pitch down and two bytes in is pixel (1, 1), red; twelve bytes in is pixel (6, 1),
        // green. The pitch comes from the lock, since a surface row may be longer than the 16
        // bytes of the picture.
        std::memcpy(&red, static_cast<uint8_t*>(d.surface) + d.pitch + 2, 2);
        std::memcpy(&green, static_cast<uint8_t*>(d.surface) + d.pitch + 12, 2);
        // A locked surface cannot be blitted, so the lock has to end before the drawing below.
        ASSERT_EQ(sprite->surface()->unlock(), DD_OK);
        EXPECT_EQ(corner, t.key);
        EXPECT_EQ(red, t.red);
        EXPECT_EQ(green, t.green);

        gfx->clear(0);
        sprite->blit(0, 0, true);
        present();
        EXPECT_EQ(shown(0, 0), 0u) << "magenta is the key";
        EXPECT_EQ(shown(1, 1), 0xFF0000u);
        EXPECT_EQ(shown(6, 6), 0x00FF00u);
        close();
    }
}

TEST_F(gfx_ddraw, every_kind_of_picture_lands_in_its_surface_as_the_converted_image_in_every_mode)
{
    const struct {
        int32_t bits;
        bool offer_555;
        uint32_t format;
    } modes[] = {
        {32, false, tb_format_bgra}, {24, false, tb_format_bgr}, {16, false, tb_format_565}, {16, true, tb_format_555}};
    // A width of 37 gives rows of 111 bytes at 24 bits and 74 at 16, neither a multiple of four,
    // so code that takes the row length for the pitch fails wherever rows are padded.
    const std::string rgb = test_images::pattern(37, 5);
    const struct {
        const char* name;
        std::string file;
    } pictures[] = {{"p.bmp", test_images::make_bmp({.width = 37, .height = 5})},
                    {"p.ppm", test_images::make_ppm(37, 5, rgb)},
                    {"p.jpg", test_images::encode_jpeg(rgb, 37, 5)}};
    for (const auto& mode : modes) {
        options.display.offer_555 = mode.offer_555;
        open(64, 48, mode.bits);
        for (const auto& picture : pictures) {
            SCOPED_TRACE(std::string(picture.name) + " at " + std::to_string(mode.bits) + " bits, format " +
                         std::to_string(mode.format));
            const tb_res_image decoded(picture.file, tb_res_image::image_type(picture.name));
            // The reference takes two steps, decoding to red, green, blue and then converting. The
            // texture's surface must hold the same bytes, for the lossy JPEG too, as both start
            // from the same file.
            const std::unique_ptr<tb_res_image> expected = decoded.convert(mode.format);
            auto* t = static_cast<tb_gfx_texture_ddraw*>(texture(picture.name, picture.file));
            ASSERT_TRUE(t->prepare());
            EXPECT_EQ(t->width(), 37);
            EXPECT_EQ(t->height(), 5);
            dd_surface_desc d;
            ASSERT_EQ(t->surface()->lock(d, DDLOCK_WAIT), DD_OK);
            // Only the picture's own bytes are compared; what lies between the end of a row and
            // the next pitch is left out.
            const size_t row = 37 * size_t(tb_res_image::bytes_per_pixel(mode.format));
            for (int y = 0; y < 5; ++y) {
                const auto* at = static_cast<const uint8_t*>(d.surface) + ptrdiff_t(y) * d.pitch;
                EXPECT_EQ(std::string(at, at + row), std::string(expected->pixels.begin() + ptrdiff_t(row) * y,
                                                                 expected->pixels.begin() + ptrdiff_t(row) * (y + 1)))
                    << "row " << y;
            }
            ASSERT_EQ(t->surface()->unlock(), DD_OK);
        }
        close();
    }
}

TEST_F(gfx_ddraw, a_lost_texture_is_refilled_from_its_file)
{
    open();
    tb_gfx_texture* sprite = texture("sprite.ppm", sprite_ppm());
    gfx->clear(0);
    sprite->blit(0, 0, true);
    present();
    ASSERT_EQ(shown(1, 1), 0xFF0000u);

    gfx->dd->mark_surfaces_lost();
    // Losing the surfaces is enough to make the texture unprepared, although nothing has been
    // called on it.
    EXPECT_FALSE(sprite->is_prepared());
    present(); // restores the primary surface
    gfx->clear(0);
    // No prepare() comes before this: the blit itself has to notice the loss and fill the surface
    // again.
    EXPECT_EQ(sprite->blit(0, 0, true), DD_OK);
    present();
    EXPECT_EQ(shown(1, 1), 0xFF0000u);
    EXPECT_EQ(shown(6, 6), 0x00FF00u);
    EXPECT_TRUE(sprite->is_prepared());

    // A surface that cannot be restored is made anew, with the warning.
    options.display.restore_result = DDERR_WRONGMODE;
    gfx->dd->mark_surfaces_lost();
    options.display.restore_result = DD_OK;
    gfx->dd->mark_surfaces_lost();
    options.display.restore_result = DDERR_WRONGMODE;
    EXPECT_TRUE(sprite->prepare());
    // The failed restore does not reach the caller, as prepare() returns true; the log is where it
    // shows.
    EXPECT_NE(log_text().find("tb_gfx_texture_ddraw, dds->Restore, DDERR_WRONGMODE - FILE:"), std::string::npos);
}

TEST_F(gfx_ddraw, unreadable_and_undecodable_files_draw_nothing_and_warn)
{
    open();
    std::unique_ptr<tb_gfx_texture> missing = gfx->create_texture(iface->filesystem().open("gfx/none.bmp"));
    // The header promises 2 x 2 pixels, twelve bytes, and two follow. The file can be read but not
    // decoded, so it fails without counting as missing.
    tb_gfx_texture* broken = texture("broken.ppm", "P6\n2 2\n255\nxx");
    // This one decodes, and fails only when a surface 20000 pixels wide is asked for.
    tb_gfx_texture* wide = texture("wide.ppm", make_ppm(20000, 1, [](int, int) { return 0u; }));
    EXPECT_FALSE(missing->prepare());
    EXPECT_TRUE(missing->file()->is_missing());
    EXPECT_FALSE(broken->prepare());
    EXPECT_FALSE(broken->file()->is_missing());
    EXPECT_FALSE(wide->prepare());
    EXPECT_EQ(wide->width(), 20000) << "the decoded image stays for the next try";
    const std::string log = log_text();
    EXPECT_NE(log.find("LOG_WARNING: tb_gfx_texture, file.Read, gfx/none.bmp - FILE:"), std::string::npos);
    EXPECT_NE(log.find("LOG_WARNING: tb_gfx_texture, res_image.IsValid,  - FILE:"), std::string::npos);
    EXPECT_NE(log.find("tb_gfx_texture_ddraw, server.DD()->CreateSurface, DDERR_TOOBIGWIDTH"), std::string::npos);
}

TEST_F(gfx_ddraw, a_windowed_server_shows_its_back_surface)
{
    open(64, 48, 32, false);
    EXPECT_EQ(gfx->screen_rect.width(), 64);
    EXPECT_EQ(gfx->screen_rect.height(), 48);
    tb_gfx_texture* sprite = texture("sprite.ppm", sprite_ppm());
    gfx->clear(0x102030);
    sprite->blit(20, 20, true);
    present();
    EXPECT_EQ(shown(0, 0), 0x102030u);
    EXPECT_EQ(shown(21, 21), 0xFF0000u);
    // The sprite's keyed corner lies here, so the clear colour shows through in a window as well.
    EXPECT_EQ(shown(20, 20), 0x102030u);
}

TEST_F(gfx_ddraw, the_server_lists_the_textures_and_fonts_their_owners_keep)
{
    open();
    texture("a.ppm", sprite_ppm());
    std::unique_ptr<tb_gfx_texture> gone = gfx->create_texture(add_file("b.ppm", sprite_ppm()));
    auto font = std::make_unique<tb_gfx_font>(gfx, add_file("f.fnt", ""), add_file("f.ppm", sprite_ppm()));
    // The three are a.ppm, which the fixture keeps alive, b.ppm and the image the font makes for
    // itself.
    EXPECT_EQ(gfx->textures.size(), 3u);
    gone.reset();
    EXPECT_EQ(gfx->textures.size(), 2u); // a.ppm and the font's image
    EXPECT_EQ(gfx->fonts.size(), 1u);
    // The end of the font takes two entries away: the font and its image.
    font.reset();
    ASSERT_EQ(gfx->textures.size(), 1u);
    EXPECT_EQ(gfx->textures[0]->file()->name(), "a.ppm");
    EXPECT_TRUE(gfx->fonts.empty());
    close(); // the sanitizer build reports anything left behind
}

// A texture or font still there when the server goes is a bug: builds with assertions stop on
// it; the others say so, drop its surface and cut it loose, so that its own end is harmless.
TEST_F(gfx_ddraw, a_texture_or_font_left_at_teardown_is_caught)
{
    open();
    std::unique_ptr<tb_gfx_texture> left = gfx->create_texture(add_file("a.ppm", sprite_ppm()));
    auto font = std::make_unique<tb_gfx_font>(gfx, add_file("f.fnt", ""), add_file("f.ppm", sprite_ppm()));
    // The texture must hold a surface at teardown, or finding it unprepared afterwards would prove
    // nothing.
    ASSERT_TRUE(left->prepare());
#ifdef NDEBUG
    close();
    // After the teardown the texture has no server to call, which is what lets the two resets
    // below run.
    EXPECT_EQ(left->server(), nullptr);
    EXPECT_FALSE(left->is_prepared());
    font.reset(); // the sanitizer build reports any use of the server that is gone
    left.reset();
    EXPECT_NE(log_text().find("LOG_ERROR: tb_server_gfx, 2 textures and 1 fonts outlive their server - FILE:"),
              std::string::npos)
        << log_text();
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The close() runs in a child process. In this one the server stays open, and the font and the
    // texture go at the end of the scope, before the fixture's own teardown.
    EXPECT_DEATH(close(), "a texture or font outlives its graphics server");
#endif
}

} // namespace
