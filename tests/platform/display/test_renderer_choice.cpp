// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of SDL's renderer: from what the machine and SDL report, and on a real X server,
// where the OpenGL that Mesa offers without a graphics card is drawn by llvmpipe.
#include "platform/display/tb_renderer_choice.h"
#include "platform/testing/tb_test_renderer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/work_dir_test.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kind = tb_renderer_kind;

// Each row fills the facts in order: the renderer asked for, whether there is a graphics device,
// the name of the renderer SDL made and its OpenGL renderer string. The last two are empty while
// no renderer exists yet, so the device alone decides there. A request gives sdl_default in each
// row that has one, even over llvmpipe or without a device. The AMD row has "LLVM 15.0.6" in its
// string and must still keep its card, so a match on LLVM alone would be too wide.
TEST(renderer_choice, follows_the_request_then_the_device_then_the_gl_renderer)
{
    const struct {
        const char* what;
        tb_renderer_facts facts;
        kind expected;
    } cases[] = {
        {"before any renderer, without a device", {"", false, "", ""}, kind::software},
        {"before any renderer, with a device", {"", true, "", ""}, kind::sdl_default},
        {"llvmpipe", {"", true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"}, kind::software},
        {"softpipe", {"", true, "opengl", "softpipe"}, kind::software},
        {"the old Mesa rasteriser", {"", true, "opengl", "Software Rasterizer"}, kind::software},
        {"llvmpipe under OpenGL ES", {"", true, "opengles2", "llvmpipe (LLVM 15.0.6, 128 bits)"}, kind::software},
        {"an Intel card", {"", true, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, kind::sdl_default},
        {"an AMD card, whose compiler is LLVM too",
         {"", true, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"},
         kind::sdl_default},
        {"an NVIDIA card", {"", true, "opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2"}, kind::sdl_default},
        {"SDL made no OpenGL renderer", {"", true, "software", ""}, kind::sdl_default},
        {"asked for OpenGL over llvmpipe", {"opengl", true, "opengl", "llvmpipe (LLVM 15.0.6)"}, kind::sdl_default},
        {"asked for OpenGL without a device", {"opengl", false, "", ""}, kind::sdl_default},
        {"asked for software with a card", {"software", true, "", ""}, kind::sdl_default},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tb_choose_renderer(c.facts), c.expected) << c.what;
}

TEST(renderer_choice, graphics_devices_are_dri_nodes_or_the_nvidia_control_node)
{
    const struct {
        const char* what;
        const char* node; // created under a fresh /dev stand-in; null for none
        bool device;
    } cases[] = {
        {"nothing", nullptr, false},
        {"a render node", "dri/renderD128", true},
        {"a card node", "dri/card0", true},
        {"only the by-path links", "dri/by-path/pci-0000:00:02.0-card", false},
        {"NVIDIA's control node", "nvidiactl", true},
        {"another device", "fb0", false},
    };
    // A fresh folder for each row, so that a node written for one row cannot be found in the next.
    for (const auto& c : cases) {
        temp_dir dev;
        // The nodes are plain empty files, so the answer has to come from their names and places,
        // not from the type of the file.
        if (c.node)
            dev.write(c.node, "");
        EXPECT_EQ(tb_has_graphics_device(dev.path()), c.device) << c.what;
    }
}

// A window on a private X server, to make renderers for.
class renderer_on_x : public work_dir_test {
protected:
    // Both variables must be set before the window is made, since SDL picks its video driver and
    // display when video starts. A failed assertion here skips the test body, but TearDown still
    // runs, perhaps with no window made.
    void SetUp() override
    {
        work_dir_test::SetUp();
        ASSERT_TRUE(x_.is_valid());
        display_ = std::make_unique<scoped_env>("DISPLAY", x_.display());
        driver_ = std::make_unique<scoped_env>("SDL_VIDEODRIVER", "x11");
        window_ = std::make_unique<tb_test_renderer_window>(64, 48);
        ASSERT_TRUE(window_->is_valid()) << window_->error();
    }
    void TearDown() override
    {
        // The window goes first, while the X server and the variables that lead to it are still
        // there; they are members and last until the fixture is destroyed.
        window_.reset();
        work_dir_test::TearDown();
    }

    // Declared before the variables and the window, so it is destroyed after them.
    xvfb_server x_{320, 240};
    std::unique_ptr<scoped_env> display_, driver_;
    std::unique_ptr<tb_test_renderer_window> window_;
};

TEST_F(renderer_on_x, llvmpipe_gives_way_to_the_software_renderer_unless_a_renderer_is_asked_for)
{
    // No value in requested means that no renderer is asked for. The llvmpipe lines stop short of
    // their end, because a version of Mesa's choosing follows, and are looked for as part of the
    // log.
    const struct {
        const char* what;
        std::optional<std::string> requested;
        bool graphics_device;
        const char* renderer;
        const char* line;
    } cases[] = {
        {"no device", std::nullopt, false, "software", "LOG_FLOW: Renderer: software (no graphics device)\n"},
        {"a device, but OpenGL by llvmpipe", std::nullopt, true, "software",
         "LOG_FLOW: Renderer: software, in place of opengl (OpenGL by llvmpipe"},
        {"asked for OpenGL", "opengl", false, "opengl", "LOG_FLOW: Renderer: opengl (OpenGL by llvmpipe"},
        {"asked for software", "software", true, "software", "LOG_FLOW: Renderer: software\n"},
    };
    for (const auto& c : cases) {
        // Without this, a line logged for an earlier row could satisfy the search below.
        std::filesystem::remove("log.txt");
        scoped_env requested("SDL_RENDER_DRIVER", c.requested);
        // One window serves all the rows, so each pass also shows that a renderer can follow the
        // one before it there. The pixel checks that the picture arrived, whichever renderer drew
        // it.
        const tb_test_renderer_shown shown = window_->make_and_show(c.graphics_device);
        EXPECT_EQ(shown.name, c.renderer) << c.what;
        EXPECT_EQ(shown.pixel, 0x2080E0u) << c.what;
        EXPECT_NE(log().find(c.line), std::string::npos) << c.what << "\n" << log();
    }
}

} // namespace
