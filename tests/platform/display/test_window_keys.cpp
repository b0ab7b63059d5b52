// SPDX-License-Identifier: GPL-3.0-or-later
// The player window's own keys on SDL's headless driver: they switch the view and save
// screenshots, and never reach the program as key messages.
#include "platform/display/tb_window.h"
#include "platform/system/tb_registry.h"
#include "platform/testing/tb_test_events.h"
#include "platform/testing/tb_test_frame.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace win32;

// Global because the window procedure is a plain function without access to the fixture. It
// outlives each test, so SetUp has to empty it.
std::vector<tb_message> received;

// Records first, then hands on to the default procedure, so that messages keep their usual
// handling while the tests look on.
int32_t recording_procedure(tb_window* window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    received.push_back({window, message, wparam, lparam});
    return window->default_procedure(message, wparam, lparam);
}

class window_keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<tb_window>("test", 64, 48, true, recording_procedure, options);
        ASSERT_TRUE(window->exists());
        ASSERT_TRUE(frame.is_valid());
        // The largest values are 63 * 4 = 252, 47 * 5 = 235 and 63 + 47 = 110, so no channel wraps
        // and each pixel has its own colour. A shifted or mirrored screenshot therefore fails the
        // comparison.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                frame.set(x, y, uint8_t(x * 4), uint8_t(y * 5), uint8_t((x + y) & 0xFF));
        // A frame has to be shown before any key is pressed, or a screenshot would have no picture
        // to hold. The messages of the window's start are then pumped and dropped, so that the
        // tests see only what their own keys cause.
        ASSERT_TRUE(window->present(frame.surface()));
        pump();
        received.clear();
    }
    void TearDown() override { window.reset(); }

    // Keys by the window system's names, each from the physical key of the same name.
    static void key(tb_test_press press, const char* name, bool alt = false)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_TRUE(tb_test_push_key(press, name, name, alt)) << name;
    }
    static void press(const char* name, bool alt = false)
    {
        key(tb_test_press::down, name, alt);
        key(tb_test_press::up, name, alt);
    }
    // Empties the queue through the dispatcher, which is how messages get to recording_procedure.
    // Pushed keys need a pump before their effects are checked.
    void pump()
    {
        tb_message m;
        while (window->peek_message(m))
            tb_window::dispatch_message(m);
    }
    // The virtual keys of the key messages received, downs and ups.
    static std::vector<uint32_t> keys_received()
    {
        // The system variants count as well, since Windows reports keys pressed with Alt through
        // them.
        std::vector<uint32_t> keys;
        for (const tb_message& m : received)
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
                m.message == WM_SYSKEYUP)
                keys.push_back(m.wparam);
        return keys;
    }
    std::vector<std::filesystem::path> screenshots() const
    {
        std::vector<std::filesystem::path> files;
        // The folder may not exist yet, and directory_iterator throws on a missing path; no folder
        // simply means no screenshots. The order of the entries is unspecified.
        if (std::filesystem::exists(dir.file("home/Pictures/Brimdisc")))
            for (const auto& entry : std::filesystem::directory_iterator(dir.file("home/Pictures/Brimdisc")))
                files.push_back(entry.path());
        return files;
    }
    std::string stored(const char* name) const
    {
        std::string text;
        read_registry_value(brimdisc_registry_key, name, text, 32);
        return text;
    }

    // The directory comes first because the settings below take their paths from it. They are all
    // in place before SetUp builds the window, so the options and pictures used are those of the
    // temporary directory.
    temp_dir dir;
    scoped_env home{"HOME", dir.file("home")};
    scoped_env config{"XDG_CONFIG_HOME", dir.file("config")};
    scoped_env pictures{"XDG_PICTURES_DIR", std::nullopt};
    scoped_env store{"BRIMDISC_REGISTRY", dir.file("brimdisc.reg")};
    tb_window::options_t options{.pacing = false, .keep_frames = true, .view = {}};
    std::unique_ptr<tb_window> window;
    tb_test_frame frame{64, 48, tb_test_frame_format::xrgb8888};
};

TEST_F(window_keys, never_reach_the_program_while_other_keys_do)
{
    press("A");
    press("F11");
    press("F12");
    press("PrintScreen");
    press("F9");
    press("F8");
    press("F11");
    // Alt+Enter, with Alt let go before Enter: the Enter that comes up alone is not the program's.
    key(tb_test_press::down, "Left Alt", true);
    key(tb_test_press::down, "Return", true);
    key(tb_test_press::up, "Left Alt");
    key(tb_test_press::up, "Return");
    press("Return");
    press("F7");
    pump();
    // A gives a down and an up, and so does Alt. The single Return pair is from the later press
    // without Alt, and VK_F1 + 6 is F7.
    const std::vector<uint32_t> expected = {'A', 'A', VK_MENU, VK_MENU, VK_RETURN, VK_RETURN, VK_F1 + 6, VK_F1 + 6};
    EXPECT_EQ(keys_received(), expected);
    // One from F12 and one from PrintScreen; the second must get a file name of its own.
    EXPECT_EQ(screenshots().size(), 2u);
    // F11, F11 and Alt+Enter: windowed in the end.
    EXPECT_TRUE(window->view_mode().windowed);
}

TEST_F(window_keys, a_screenshot_holds_the_frame_at_its_own_size)
{
    press("F12");
    pump();
    const std::vector<std::filesystem::path> files = screenshots();
    ASSERT_EQ(files.size(), 1u);
    png_picture shot;
    ASSERT_TRUE(read_png(files[0].string(), shot));
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 48);
    const std::vector<uint32_t>& shown = window->last_frame();
    ASSERT_EQ(shown.size(), shot.pixels.size());
    // The mask drops the top byte of the shown pixel, so only the 24 bits of colour are compared.
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shot.pixels[i], shown[i] & 0xFFFFFFu) << "pixel " << i;
}

TEST_F(window_keys, each_switch_is_kept_alone_in_the_option_store)
{
    // The run asked for stretched pixels; that request is not what the keys keep.
    options.view.scale = tb_scale::stretch;
    press("F11");
    pump();
    EXPECT_EQ(stored("window_mode"), "windowed");
    EXPECT_EQ(stored("window_scale"), "aspect");
    // One step each from the defaults: aspect to integer, and linear to nearest.
    press("F9");
    press("F8");
    pump();
    EXPECT_EQ(window->view_mode(), (tb_view_mode{true, tb_scale::integer, tb_filter::nearest}));
    EXPECT_EQ(tb_stored_view_mode(), (tb_view_mode{true, tb_scale::integer, tb_filter::nearest}));
    // The scaling goes round: integer, stretch, and back to aspect. Alt+Enter then leaves the
    // windowed mode that F11 had set.
    press("F9");
    press("F9");
    press("Return", true);
    pump();
    EXPECT_EQ(tb_stored_view_mode(), (tb_view_mode{false, tb_scale::aspect, tb_filter::nearest}));

    // The next window starts in the stored mode.
    window.reset();
    options.view = {};
    // The keys left full screen in the store, which is also the default. Writing the opposite
    // proves that the new window really reads the store.
    ASSERT_TRUE(write_registry_value(brimdisc_registry_key, "window_mode", "windowed"));
    tb_window next("test", 64, 48, true, recording_procedure, options);
    EXPECT_EQ(next.view_mode(), (tb_view_mode{true, tb_scale::aspect, tb_filter::nearest}));
}

// A store that a person or an older program left with the view's values on several lines, one
// of them broken: after F11 each value is on one line and says what the window shows.
TEST_F(window_keys, a_switch_leaves_each_value_of_the_view_on_one_line)
{
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Keltavar\\Brimdisc]\n";
    dir.write("brimdisc.reg", "REGEDIT4\n\n" + key + "\"window_mode\"=\"fullscreen\"\n\"window_scale\"=\"aspect\n" +
                                  key + "\"window_mode\"=\"fullscreen\"\n\"window_filter\"=\"linear\"\n");
    press("F11");
    pump();
    EXPECT_EQ(dir.read("brimdisc.reg"), "REGEDIT4\n\n" + key +
                                            "\"window_mode\"=\"windowed\"\n\"window_scale\"=\"aspect\"\n" + key +
                                            "\"window_filter\"=\"linear\"\n");
}

} // namespace
