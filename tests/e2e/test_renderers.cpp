// SPDX-License-Identifier: GPL-3.0-or-later
// The player on each of SDL's renderers under a real X server: SDL's OpenGL renderer (drawn by
// llvmpipe here), its software renderer, and the one the player picks by itself. Each shows the
// disc's pictures exactly and says in the log which renderer it uses.
#include "platform/display/tb_renderer_choice.h"
#include "tests/e2e/player_walk.h"

namespace {

class renderers : public player_walk, public ::testing::WithParamInterface<std::string> {
protected:
    // The line the player's log must hold.
    std::string expected_line() const
    {
        if (GetParam() == "opengl")
            return "LOG_FLOW: Renderer: opengl (OpenGL by ";
        if (GetParam() == "software")
            return "LOG_FLOW: Renderer: software\n";
        // An X server like this one draws OpenGL in software even where there is a graphics card.
        return tb_has_graphics_device() ? "LOG_FLOW: Renderer: software, in place of opengl"
                                        : "LOG_FLOW: Renderer: software (no graphics device)\n";
    }
};

TEST_P(renderers, show_the_disc_pictures_as_they_are)
{
    const std::string& disc = shared_disc();
    ASSERT_FALSE(disc.empty());
    const scoped_env driver("SDL_RENDER_DRIVER",
                            GetParam() == "chosen" ? std::nullopt : std::optional<std::string>(GetParam()));
    start_player(640, 480, disc);
    ASSERT_TRUE(wait_until([&](const x_frame& f) {
        return !shows(f, "gfx/start/background.bmp") && !menu_position(f);
    })) << log_text();
    click({width_ / 2, height_ / 2});
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); })) << log_text();
    click_menu_zone("but_dsolb01");
    ASSERT_TRUE(shows_screen("dsolb01"));
    click_button("dsolb01", "but_esc");
    ASSERT_TRUE(wait_until([&](const x_frame& f) { return menu_position(f).has_value(); }));
    leave_through_exit_screen();
    EXPECT_NE(log_text().find(expected_line()), std::string::npos) << log_text();
}

INSTANTIATE_TEST_SUITE_P(each, renderers, ::testing::Values("opengl", "software", "chosen"),
                         [](const auto& info) { return info.param; });

} // namespace
