// SPDX-License-Identifier: GPL-3.0-or-later
// The surface layer: blits, keys, fills and flips, checked on the pixels of the frame shown.
#include "platform/display/dd_display.h"
#include "platform/display/tb_pixel_convert.h"
#include "platform/display/tb_window.h"
#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Stands in where a window needs a message procedure, and answers 0 whatever the message.
int32_t no_procedure(tb_window*, uint32_t, uint32_t, int32_t)
{
    return 0;
}

// A full-screen flipping chain of width x height at the given depth, frames kept, no pacing.
struct chain {
    // Kept frames are what shown() reads through last_frame(), so a chain without them could check
    // no pixels.
    tb_window::options_t window_options{.pacing = false, .keep_frames = true, .view = {}};
    // The display goes on reading this very object after create(): tests change restore_result
    // later and expect restore() to return the new value. It therefore has to outlive dd.
    dd_display::options_t display_options;
    std::unique_ptr<tb_window> window;
    std::unique_ptr<dd_display> dd;
    std::shared_ptr<dd_surface> primary, back;

    // The order matters: the options are filled in before create(), the window exists before the
    // cooperative level names it, and the mode is set before the primary takes its size and
    // format. gtest's ASSERT macros cannot be used in a constructor, so a failed step is reported
    // but the later steps still run.
    explicit chain(uint32_t bits, int32_t width = 64, int32_t height = 48, bool offer_555 = false)
    {
        display_options.offer_555 = offer_555;
        window = std::make_unique<tb_window>("test", width, height, true, no_procedure, window_options);
        EXPECT_EQ(dd_display::create(display_options, dd), DD_OK);
        EXPECT_EQ(dd->set_cooperative_level(window.get(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT),
                  DD_OK);
        EXPECT_EQ(dd->set_display_mode(uint32_t(width), uint32_t(height), bits), DD_OK);
        dd_surface_desc desc;
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        // One back buffer makes a chain of two: tests draw on back, and primary->flip() brings
        // that drawing to the window.
        desc.back_buffer_count = 1;
        EXPECT_EQ(dd->create_surface(desc, primary), DD_OK);
        EXPECT_EQ(primary->get_attached_surface(DDSCAPS_BACKBUFFER, back), DD_OK);
    }
    // Lets go of the surfaces first, then the display that made them, then the window the display
    // was bound to. Written out, this order does not depend on how the fields are declared.
    ~chain()
    {
        back.reset();
        primary.reset();
        dd.reset();
        window.reset();
    }

    std::shared_ptr<dd_surface> offscreen(uint32_t width, uint32_t height)
    {
        dd_surface_desc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.caps = DDSCAPS_OFFSCREENPLAIN;
        desc.width = width;
        desc.height = height;
        std::shared_ptr<dd_surface> s;
        EXPECT_EQ(dd->create_surface(desc, s), DD_OK);
        return s;
    }

    // The colour is a raw pixel value in the surface's own format, so red is 0xF800 on a 565
    // surface and 0xFF0000 on a 24 or 32-bit one. A null rect fills the whole surface.
    void fill(dd_surface& s, uint32_t colour, const tb_rect* rect = nullptr)
    {
        dd_blt_fx fx;
        fx.fill_color = colour;
        EXPECT_EQ(s.blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }

    // Reads the frame of the latest flip, not what has since been drawn on back. Rows follow one
    // another without padding, so (10, 10) in a frame 64 wide is entry 650. The top byte comes out
    // as 0xFF whatever was drawn; x and y are not checked against the frame.
    uint32_t shown(int x, int y) const { return window->last_frame()[size_t(y * window->frame_width() + x)]; }
};

// Sets one 32-bit pixel through a lock.
void poke32(dd_surface& s, int x, int y, uint32_t value)
{
    dd_surface_desc d;
    ASSERT_EQ(s.lock(d, DDLOCK_WAIT), DD_OK);
    // The pitch counts bytes and may be larger than four times the width, so the row offset must
    // come from it and not from the width.
    std::memcpy(static_cast<uint8_t*>(d.surface) + y * d.pitch + x * 4, &value, 4);
    ASSERT_EQ(s.unlock(), DD_OK);
}

// The sprite is a 4x4 magenta square with a green 2x2 centre. Copied with the key, its border lets
// the background through; copied without, the border shows as magenta.
TEST(dd_display, keyed_and_unkeyed_copies_show_on_the_next_flip)
{
    chain c(32);
    auto sprite = c.offscreen(4, 4);
    c.fill(*sprite, 0xFF00FF);
    // Right and bottom are exclusive, so this covers columns and rows 1 and 2.
    tb_rect middle{1, 1, 3, 3};
    c.fill(*sprite, 0x00FF00, &middle);
    // Low and high ends of the key are equal, so exactly one colour is transparent.
    ASSERT_EQ(sprite->set_color_key(DDCKEY_SRCBLT, {0xFF00FF, 0xFF00FF}), DD_OK);
    c.fill(*c.back, 0x000080);
    EXPECT_EQ(c.back->blt_fast(10, 10, sprite.get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(c.back->blt_fast(20, 10, sprite.get(), nullptr, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(c.primary->flip(DDFLIP_WAIT), DD_OK);

    // (10, 10) and (13, 13) are opposite corners of the keyed copy, hence background; (20, 10) and
    // (23, 13) are the same corners of the unkeyed one. (0, 0) lies outside both.
    struct {
        int x, y;
        uint32_t colour;
    } const expected[] = {
        {10, 10, 0xFF000080}, {11, 11, 0xFF00FF00}, {12, 12, 0xFF00FF00}, {13, 13, 0xFF000080},
        {20, 10, 0xFFFF00FF}, {21, 11, 0xFF00FF00}, {23, 13, 0xFFFF00FF}, {0, 0, 0xFF000080},
    };
    for (const auto& e : expected)
        EXPECT_EQ(c.shown(e.x, e.y), e.colour) << e.x << "," << e.y;

    // The run-length encoding of the keyed sprite leaves its pixels readable.
    dd_surface_desc d;
    ASSERT_EQ(sprite->lock(d, DDLOCK_WAIT), DD_OK);
    uint32_t corner = 0, centre = 0;
    std::memcpy(&corner, d.surface, 4);
    // One pitch down and four bytes along is pixel (1, 1), the first of the green centre.
    std::memcpy(&centre, static_cast<uint8_t*>(d.surface) + d.pitch + 4, 4);
    // The top byte of a 32-bit pixel carries no colour, so it is masked off before comparing.
    EXPECT_EQ(corner & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(centre & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(sprite->unlock(), DD_OK);
}

TEST(dd_display, rejects_what_directdraw_rejects)
{
    chain c(32);
    auto sprite = c.offscreen(8, 8);
    tb_rect outside{4, 4, 12, 12};
    // blt_fast does not clip: 60 + 8 reaches column 68 of a surface 64 wide, and the whole call is
    // refused.
    EXPECT_EQ(c.back->blt_fast(60, 0, sprite.get(), nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(c.back->blt_fast(-1, 0, sprite.get(), nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(c.back->blt_fast(0, 0, sprite.get(), &outside, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    // The sprite never had a colour key set, so a keyed copy has nothing to compare with.
    EXPECT_EQ(c.back->blt_fast(0, 0, sprite.get(), nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
    EXPECT_EQ(c.back->blt_fast(0, 0, nullptr, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
    EXPECT_EQ(sprite->unlock(), DDERR_NOTLOCKED);
    EXPECT_EQ(c.back->flip(DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(c.dd->set_display_mode(64, 48, 8), DDERR_UNSUPPORTEDMODE);

    dd_surface_desc locked;
    ASSERT_EQ(sprite->lock(locked, DDLOCK_WAIT), DD_OK);
    // A locked surface cannot serve as the source of a copy until it is unlocked.
    EXPECT_EQ(c.back->blt_fast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(sprite->unlock(), DD_OK);

    dd_surface_desc second;
    second.flags = DDSD_CAPS;
    second.caps = DDSCAPS_PRIMARYSURFACE;
    std::shared_ptr<dd_surface> other;
    // The chain's own primary is still alive, and a display takes one at a time.
    EXPECT_EQ(c.dd->create_surface(second, other), DDERR_PRIMARYSURFACEALREADYEXISTS);
    dd_surface_desc huge;
    huge.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    huge.caps = DDSCAPS_OFFSCREENPLAIN;
    huge.width = 20000;
    // With a height of 1, the width alone can be the reason for the refusal.
    huge.height = 1;
    EXPECT_EQ(c.dd->create_surface(huge, other), DDERR_TOOBIGWIDTH);
}

TEST(dd_display, lost_surfaces_refuse_work_until_restored_empty)
{
    chain c(32);
    auto sprite = c.offscreen(4, 4);
    c.fill(*sprite, 0x123456);
    c.dd->mark_surfaces_lost();
    EXPECT_EQ(sprite->is_lost(), DDERR_SURFACELOST);
    EXPECT_EQ(c.primary->is_lost(), DDERR_SURFACELOST);
    EXPECT_EQ(c.primary->flip(DDFLIP_WAIT), DDERR_SURFACELOST);
    dd_surface_desc d;
    EXPECT_EQ(sprite->lock(d, DDLOCK_WAIT), DDERR_SURFACELOST);

    c.display_options.restore_result = DDERR_WRONGMODE;
    // A failed restore leaves the surface lost, and the call can simply be tried again.
    EXPECT_EQ(sprite->restore(), DDERR_WRONGMODE);
    c.display_options.restore_result = DD_OK;
    EXPECT_EQ(sprite->restore(), DD_OK);
    EXPECT_EQ(c.primary->restore(), DD_OK);
    // The back buffer was never restored by itself; restoring the primary brought it back too.
    EXPECT_EQ(c.back->is_lost(), DD_OK);

    c.back->blt_fast(0, 0, sprite.get(), nullptr, DDBLTFAST_WAIT);
    c.primary->flip(DDFLIP_WAIT);
    // The sprite held 0x123456 before the loss; black shows that restore() brings back the surface
    // but not its pixels.
    EXPECT_EQ(c.shown(1, 1), 0xFF000000u) << "restored memory holds nothing until refilled";
}

TEST(dd_display, an_unchanged_frame_is_not_drawn_again_but_a_changed_source_is)
{
    chain c(32);
    auto picture = c.offscreen(64, 48);
    c.fill(*picture, 0x202020);
    // The first frame also filled the picture; the second and third are the same.
    for (int i = 0; i < 3; ++i) {
        c.back->blt_fast(0, 0, picture.get(), nullptr, DDBLTFAST_WAIT);
        c.primary->flip(DDFLIP_WAIT);
    }
    // All three frames look alike, yet the second counts as drawn because the first had a fill
    // besides the copy. Only the third repeats the work of the frame before it.
    EXPECT_EQ(c.dd->frames_drawn(), 2u);
    EXPECT_EQ(c.dd->frames_unchanged(), 1u);

    // The copy that follows is the same call as before, so the change has to be noticed through
    // the source's contents.
    poke32(*picture, 5, 5, 0xFFFFFF);
    c.back->blt_fast(0, 0, picture.get(), nullptr, DDBLTFAST_WAIT);
    c.primary->flip(DDFLIP_WAIT);
    EXPECT_EQ(c.shown(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(c.dd->frames_drawn(), 3u);

    // A partly drawn frame that someone looked at in between is drawn in full.
    c.back->blt_fast(0, 0, picture.get(), nullptr, DDBLTFAST_WAIT);
    dd_surface_desc d;
    ASSERT_EQ(c.back->lock(d, DDLOCK_WAIT), DD_OK);
    // Clears all 48 rows after the copy was requested. The flip must show this black, not the
    // picture the copy would have put there.
    std::memset(d.surface, 0, size_t(d.pitch) * 48);
    ASSERT_EQ(c.back->unlock(), DD_OK);
    c.primary->flip(DDFLIP_WAIT);
    EXPECT_EQ(c.shown(5, 5), 0xFF000000u);
    EXPECT_EQ(c.dd->frames_drawn(), 4u);
}

TEST(dd_display, sixteen_and_twenty_four_bit_frames_show_in_full_colour)
{
    struct {
        uint32_t bits;
        bool offer_555;
        uint32_t r, g, b;
        uint32_t white;
        uint32_t red;
    } const cases[] = {
        {16, false, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xF800},
        {16, true, 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x7C00},
        {24, false, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000},
    };
    for (const auto& t : cases) {
        // Depth and format are fixed while a chain is built, so each case needs a new one.
        chain c(t.bits, 64, 48, t.offer_555);
        dd_surface_desc d;
        ASSERT_EQ(c.back->lock(d, DDLOCK_WAIT), DD_OK);
        EXPECT_EQ(d.pixel_format.rgb_bit_count, t.bits);
        EXPECT_EQ(d.pixel_format.r_bit_mask, t.r);
        EXPECT_EQ(d.pixel_format.g_bit_mask, t.g);
        EXPECT_EQ(d.pixel_format.b_bit_mask, t.b);
        ASSERT_EQ(c.back->unlock(), DD_OK);
        tb_rect left{0, 0, 32, 48}, right{32, 0, 64, 48};
        c.fill(*c.back, t.white, &left);
        c.fill(*c.back, t.red, &right);
        c.primary->flip(DDFLIP_WAIT);
        EXPECT_EQ(c.shown(3, 3), 0xFFFFFFFFu) << t.bits;
        // Red at full strength, 31 in five bits, has to widen to 255 and not to 248.
        EXPECT_EQ(c.shown(40, 3), 0xFFFF0000u) << t.bits;
    }
}

// Displays made with different options at the same time each keep their own.
TEST(dd_display, displays_side_by_side_keep_their_own_options)
{
    chain plain(16), other(16, 64, 48, true);
    // Changed after both displays exist: only the restore on this one may return the error.
    other.display_options.restore_result = DDERR_WRONGMODE;
    uint32_t red_masks[2] = {};
    int i = 0;
    for (chain* c : {&plain, &other}) {
        dd_surface_desc d;
        ASSERT_EQ(c->back->lock(d, DDLOCK_WAIT), DD_OK);
        red_masks[i++] = d.pixel_format.r_bit_mask;
        ASSERT_EQ(c->back->unlock(), DD_OK);
        c->dd->mark_surfaces_lost();
    }
    EXPECT_EQ(red_masks[0], 0xF800u);
    EXPECT_EQ(red_masks[1], 0x7C00u);
    EXPECT_EQ(plain.primary->restore(), DD_OK);
    EXPECT_EQ(other.primary->restore(), DDERR_WRONGMODE);
}

TEST(dd_display, stretched_copies_fill_the_destination)
{
    chain c(32);
    auto small = c.offscreen(2, 2);
    c.fill(*small, 0x0000FF);
    tb_rect corner{0, 0, 1, 1};
    c.fill(*small, 0xFF0000, &corner);
    EXPECT_EQ(c.back->blt(nullptr, small.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    c.primary->flip(DDFLIP_WAIT);
    // Each source pixel covers 32x24 of the 64x48 target. (31, 23) is the last red pixel and (32,
    // 24) already belongs to the opposite, blue quarter, so the edge is sharp, without blending.
    EXPECT_EQ(c.shown(0, 0), 0xFFFF0000u);
    EXPECT_EQ(c.shown(31, 23), 0xFFFF0000u);
    EXPECT_EQ(c.shown(32, 24), 0xFF0000FFu);
    EXPECT_EQ(c.shown(63, 47), 0xFF0000FFu);
}

TEST(dd_display, caps_text_names_the_flags_in_order)
{
    chain c(32);
    auto s = c.offscreen(2, 2);
    // Every name is followed by a space, the last one too. SYSTEMMEMORY appears although
    // offscreen() did not ask for it.
    EXPECT_EQ(dd_caps_text(s.get()), "OFFSCREENPLAIN SYSTEMMEMORY ");
    EXPECT_EQ(dd_caps_text(c.back.get()), "BACKBUFFER COMPLEX FLIP SYSTEMMEMORY ");
    EXPECT_EQ(dd_caps_text(nullptr), "");
}

// Set by the leak checker of the sanitizer build, absent otherwise.
extern "C" void __lsan_disable() __attribute__((weak));
// An absent weak function has a null address, which is why both are tested before being called.
extern "C" void __lsan_enable() __attribute__((weak));

// Without a window system SDL would fall back to a headless driver; a window there is seen by
// nobody, so it exists only when SDL_VIDEODRIVER names that driver.
TEST(dd_display, headless_drivers_serve_only_when_asked_for_by_name)
{
    // With both variables unset no X11 or Wayland display can be found, so the x11 row fails
    // wherever the test runs.
    scoped_env no_x("DISPLAY", std::nullopt);
    scoped_env no_wayland("WAYLAND_DISPLAY", std::nullopt);
    struct row {
        std::optional<std::string> driver;
        bool window;
    };
    // Names are compared whole and without regard to case, and one headless name anywhere in the
    // comma-separated list is enough: "dummyish,offscreen" passes by its second entry,
    // "offscreenx" has no match.
    const row rows[] = {
        {std::nullopt, false},        {"", false},           {"dummy", true},         {"offscreen", true},
        {"OFFSCREEN", true},          {"x11", false},        {"x11,offscreen", true}, {"offscreen,x11", true},
        {"dummyish,offscreen", true}, {"offscreenx", false},
    };
    for (const row& r : rows) {
        scoped_env driver("SDL_VIDEODRIVER", r.driver);
        // The libraries behind the offscreen driver keep memory until the process ends.
        if (__lsan_disable)
            __lsan_disable();
        // The window is a temporary, gone at the end of this statement, so it is made and
        // destroyed while leak checking is off and before the next driver is set.
        const bool exists = tb_window("test", 64, 48, false, no_procedure, {}).exists();
        if (__lsan_enable)
            __lsan_enable();
        EXPECT_EQ(exists, r.window) << (r.driver ? "\"" + *r.driver + "\"" : "unset");
    }
}

// Each window keeps its own messages: a quit posted for one, read or not, never reaches another,
// also not a window made after the first is gone.
TEST(window_messages, a_quit_stays_with_the_window_it_was_posted_on)
{
    const tb_window::options_t options{.pacing = false, .keep_frames = false, .view = {}};
    // Empties the window's queue and returns the exit codes of the quits found, in order. Other
    // messages are taken out and dropped on the way.
    auto quits = [](tb_window& window) {
        std::vector<uint32_t> codes;
        tb_message m;
        while (window.peek_message(m))
            if (m.message == win32::WM_QUIT)
                codes.push_back(m.wparam);
        return codes;
    };
    {
        tb_window first("first", 64, 48, false, no_procedure, options);
        tb_window second("second", 64, 48, false, no_procedure, options);
        ASSERT_TRUE(first.exists());
        ASSERT_TRUE(second.exists());
        first.post_quit_message(3);
        // The second window is read first, while the quit is still waiting on the first.
        EXPECT_EQ(quits(second), std::vector<uint32_t>{});
        EXPECT_EQ(quits(first), std::vector<uint32_t>{3});
        second.post_quit_message(4); // left unread
    }
    tb_window later("later", 64, 48, false, no_procedure, options);
    ASSERT_TRUE(later.exists());
    EXPECT_EQ(quits(later), std::vector<uint32_t>{});
}

TEST(pixel_convert, every_sixteen_bit_value_widens_exactly)
{
    // Past every value, with a tail for each narrower loop (16, 8 and 1 pixels at a time).
    std::vector<uint16_t> in(65536 + 13);
    // The last 13 entries wrap round to 0 to 12. They remain after the blocks of 16 and split into
    // one block of 8 and five single pixels.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint16_t(i);
    std::vector<uint32_t> out565(in.size()), out555(in.size());
    tb_convert_565_to_xrgb(in.data(), out565.data(), in.size());
    tb_convert_555_to_xrgb(in.data(), out555.data(), in.size());
    // Repeats the top bits in the low ones, so that zero stays 0 and the maximum becomes 255:
    // five-bit 31 gives 248 | 7, six-bit 63 gives 252 | 3, and five-bit 16 gives 128 | 4 = 132.
    auto widen = [](uint32_t v, int bits) { return bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4); };
    for (size_t i = 0; i < in.size(); ++i) {
        const uint32_t p = in[i];
        const uint32_t e565 = 0xFF000000u | widen(p >> 11, 5) << 16 | widen((p >> 5) & 63, 6) << 8 | widen(p & 31, 5);
        // Bit 15 is unused in 555, so red needs the mask here: 0x8000 must come out as plain
        // black, 0xFF000000.
        const uint32_t e555 =
            0xFF000000u | widen((p >> 10) & 31, 5) << 16 | widen((p >> 5) & 31, 5) << 8 | widen(p & 31, 5);
        ASSERT_EQ(out565[i], e565) << i;
        ASSERT_EQ(out555[i], e555) << i;
    }
    // Blue comes first in memory, so the bytes 1, 2, 3 become red 3, green 2, blue 1.
    const uint8_t bgr[] = {1, 2, 3, 4, 5, 6};
    uint32_t out24[2];
    tb_convert_bgr24_to_xrgb(bgr, out24, 2);
    EXPECT_EQ(out24[0], 0xFF030201u);
    EXPECT_EQ(out24[1], 0xFF060504u);
}

} // namespace
