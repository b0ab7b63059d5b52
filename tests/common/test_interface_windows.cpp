// SPDX-License-Identifier: GPL-3.0-or-later
// The platform interface with its window and devices: window-system events in, input events,
// focus, pauses, timing and the end of the run out.
#include "input/tb_device_keyboard_windows.h"
#include "platform/display/tb_window.h"
#include "platform/testing/tb_test_events.h"
#include "platform/testing/tb_test_pad.h"
#include "tests/support/display_fixture.h"

#include <thread>

namespace {

// Counts the pauses that the interface asks of its servers.
class counting_interface : public tb_interface_windows {
public:
    using tb_interface_windows::tb_interface_windows;
    // A call is counted even if it changes nothing, so a test can tell one pause from a repeated
    // one. It is then passed on, because the servers must still really pause.
    void set_paused(bool paused) override
    {
        (paused ? pauses : resumes) += 1;
        tb_interface_windows::set_paused(paused);
    }
    int pauses = 0;
    int resumes = 0;
};

// The message handler of a window that only has to exist: it answers 0 to everything and leaves
// the arguments alone.
int32_t ignore_messages(tb_window*, uint32_t, uint32_t, int32_t)
{
    return 0;
}

// Adds an interface that counts its pauses to the display fixture, and sorts what the input queue
// holds: key and mouse events are returned by drain(), navigation requests pile up in nav.
class interface_windows : public display_fixture {
protected:
    // Replaces iface and points gfx at its display server. A failed ASSERT in here leaves this
    // helper but not the test that called it.
    void open_counting(bool fullscreen, int32_t width = 64, int32_t height = 48)
    {
        interface_settings settings;
        settings.width = width;
        settings.height = height;
        settings.bits_per_pixel = 32;
        settings.fullscreen = fullscreen;
        auto counting = std::make_unique<counting_interface>(settings);
        // Taken before the move, after which counting is null.
        counter = counting.get();
        iface = std::move(counting);
        ASSERT_TRUE(iface->is_ok());
        gfx = iface->ddraw();
        // Throws away what opening the window queued, so a test counts its own events and no
        // others.
        drain();
    }
    // Pumps and returns every input event queued since the last call; the navigation requests
    // among them go to nav.
    std::vector<input_event> drain()
    {
        // This call pumps the window system; without it the events a test has pushed would not
        // reach the queue.
        iface->check_inactive();
        std::vector<input_event> events;
        input_event e;
        while (iface->input().pop(e))
            if (e.kind == input_event::navigate)
                nav.push_back(e.nav);
            else
                events.push_back(e);
        return events;
    }
    // key_name is the key as the layout names it and physical_key its place on the board; they
    // differ in the row for a German Y, which sits where Z is. The press is queued here and takes
    // effect at the next pump.
    void key(tb_test_press press, const char* key_name, const char* physical_key, bool left_alt = false,
             bool repeat = false)
    {
        ASSERT_TRUE(tb_test_push_key(press, key_name, physical_key, left_alt, repeat)) << key_name;
    }

    // Borrowed from iface, which owns the object: it is valid until iface is closed or replaced.
    counting_interface* counter = nullptr;
    // drain() appends and does not clear, so a test clears this before the step it wants to
    // measure.
    std::vector<tb_nav_request> nav;
};

// Each press and release is drained by itself, so exactly one event must come of it. The requests
// that keys such as Return also cause go to nav and do not disturb the count.
TEST_F(interface_windows, keys_become_the_programs_key_codes)
{
    struct {
        const char* key;
        const char* physical_key;
        bool left_alt;
        int code; // 0: no event
    } const cases[] = {
        {"A", "A", false, 65},
        {"Z", "Z", false, 90},
        {"0", "0", false, 48},
        {"9", "9", false, 57},
        {"Escape", "Escape", false, 147},
        {"Return", "Return", false, 13},
        {"Keypad Enter", "Keypad Enter", false, 13},
        {"Backspace", "Backspace", false, 8},
        {"Space", "Space", false, 32},
        {"Left Shift", "Left Shift", false, 148},
        {"Right Ctrl", "Right Ctrl", false, 150},
        {"Left", "Left", false, 131},
        {"Up", "Up", false, 132},
        {"Right", "Right", false, 133},
        {"Down", "Down", false, 134},
        {"F1", "F1", false, 135},
        // F12 and Print save screenshots and are never the program's (test_window_keys.cpp); F11
        // switches the view only in full screen, and this window is not.
        {"F11", "F11", false, 145},
        {"Y", "Z", false, 89}, // a German layout's Y
        {";", ";", false, 0},
        {"Keypad 5", "Keypad 5", false, 0},
        {"F10", "F10", false, 0},
        {"Left Alt", "Left Alt", true, 0}, // system keys
        {"X", "X", true, 0},
    };
    open_counting(false);
    for (const auto& t : cases) {
        key(tb_test_press::down, t.key, t.physical_key, t.left_alt);
        const auto down = drain();
        // A row without a code ends here: its press must give no event, and no release is pushed
        // for it.
        if (t.code == 0) {
            EXPECT_TRUE(down.empty()) << t.key;
            continue;
        }
        ASSERT_EQ(down.size(), 1u) << t.key;
        EXPECT_EQ(down[0].kind, input_event::press);
        EXPECT_EQ(down[0].code, uint32_t(t.code)) << t.key;
        // The keyboard's own state must agree with the event, here and after the release.
        EXPECT_EQ(iface->keyboard()->is_key_down(uint32_t(t.code)), 1);
        key(tb_test_press::up, t.key, t.physical_key, t.left_alt);
        const auto up = drain();
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].kind, input_event::release);
        EXPECT_EQ(up[0].code, uint32_t(t.code));
        EXPECT_EQ(iface->keyboard()->is_key_down(uint32_t(t.code)), 0);
    }
}

// Beside their key events, some keys ask for navigation, once per press (repeats included) and
// never on release; the request comes before the key's own event.
TEST_F(interface_windows, keys_ask_for_navigation_beside_their_key_events)
{
    struct {
        const char* key;
        bool shift;
        int request; // -1: none
    } const cases[] = {
        {"Left", false, tb_nav_request::left},
        {"Up", false, tb_nav_request::up},
        {"Right", false, tb_nav_request::right},
        {"Down", false, tb_nav_request::down},
        {"Tab", false, tb_nav_request::next},
        {"Tab", true, tb_nav_request::previous},
        {"Return", false, tb_nav_request::activate},
        {"Keypad Enter", false, tb_nav_request::activate},
        {"Space", false, tb_nav_request::activate},
        {"Backspace", false, tb_nav_request::escape},
        {"Escape", false, tb_nav_request::escape},
        {"F7", false, tb_nav_request::toggle_outlines},
        {"A", false, -1},
        {"Left Shift", false, -1},
    };
    open_counting(false);
    for (const auto& t : cases) {
        // Shift goes down before the drain, so its own event is gone when the key under test is
        // pressed.
        if (t.shift)
            key(tb_test_press::down, "Left Shift", "Left Shift");
        drain();
        // Cleared after the drain, because the drain itself may add requests.
        nav.clear();
        key(tb_test_press::down, t.key, t.key);
        // Pumps without drain(), which would sort requests and key events apart and so lose which
        // of them came first.
        iface->check_inactive();
        input_event first;
        const bool any = iface->input().pop(first);
        // The first entry is already out of the queue, so a request that lands in nav now is a
        // second one for the same press.
        const auto rest = drain();
        if (t.request < 0) {
            // For a key that asks for nothing, both places must be free of requests: the entry
            // popped first and the rest in nav.
            EXPECT_NE(first.kind, input_event::navigate) << t.key;
            EXPECT_TRUE(nav.empty()) << t.key;
        } else {
            ASSERT_TRUE(any) << t.key;
            EXPECT_EQ(first.kind, input_event::navigate) << t.key;
            EXPECT_EQ(first.nav.kind, uint32_t(t.request)) << t.key;
            EXPECT_TRUE(nav.empty()) << t.key << ": one request per press";
        }
        key(tb_test_press::up, t.key, t.key);
        drain();
        EXPECT_TRUE(nav.empty()) << t.key << ": nothing on release";
        if (t.shift)
            key(tb_test_press::up, "Left Shift", "Left Shift");
    }
}

// A pad plugged in while the window runs: its buttons ask for navigation and nothing else, the
// stick counts beyond its dead zone only, and once pulled out it leaves nothing behind.
TEST_F(interface_windows, a_pad_plugged_in_during_the_run_asks_for_navigation_only)
{
    // The window is opened before the pad is made, so the pad has to be noticed while the
    // interface runs.
    open_counting(false);
    auto pad = std::make_unique<tb_test_pad>();
    ASSERT_TRUE(pad->is_valid());
    EXPECT_TRUE(drain().empty());
    const struct {
        tb_pad::button button;
        int down, up; // requests; -1 none
    } rows[] = {
        {tb_pad::a, tb_nav_request::activate, -1},
        {tb_pad::b, tb_nav_request::escape, -1},
        {tb_pad::up, tb_nav_request::up, -1},
        {tb_pad::down, tb_nav_request::down, -1},
        {tb_pad::left, tb_nav_request::left, -1},
        {tb_pad::right, tb_nav_request::right, -1},
        {tb_pad::start, tb_nav_request::next, -1},
        {tb_pad::back, tb_nav_request::previous, -1},
        {tb_pad::shoulder_left, tb_nav_request::scroll_left, tb_nav_request::scroll_stop},
        {tb_pad::shoulder_right, tb_nav_request::scroll_right, tb_nav_request::scroll_stop},
        {tb_pad::x, tb_nav_request::hidden_first, -1},
        {tb_pad::y, tb_nav_request::hidden_second, -1},
    };
    for (const auto& r : rows) {
        nav.clear();
        ASSERT_TRUE(pad->set_button(r.button, true));
        // drain() returns everything but navigation, so an empty result together with one entry in
        // nav shows that the button gave a request and nothing else.
        EXPECT_TRUE(drain().empty()) << "no key or mouse event from a pad";
        ASSERT_EQ(nav.size(), 1u) << r.button;
        EXPECT_EQ(nav[0].kind, uint32_t(r.down)) << r.button;
        nav.clear();
        ASSERT_TRUE(pad->set_button(r.button, false));
        EXPECT_TRUE(drain().empty());
        // Just the shoulder buttons answer a release: shoulder_left gives scroll_left when pressed
        // and scroll_stop when let go. For the others up is -1 and nav must stay empty.
        ASSERT_EQ(nav.size(), r.up < 0 ? 0u : 1u) << r.button;
        if (r.up >= 0) {
            EXPECT_EQ(nav[0].kind, uint32_t(r.up));
        }
    }
    // The expected shares fit a dead zone of 8192, a quarter of the range, with the rest stretched
    // to 0..1: 16384 gives (16384 - 8192) / (32768 - 8192) = 1/3, while 8000 lies inside and gives
    // 0. Both ends, 32767 and -32768, must come out as a full 1 and -1.
    const struct {
        int16_t x, y;
        float share_x, share_y;
    } sticks[] = {
        {32767, 0, 1, 0}, {-32768, 0, -1, 0}, {0, 16384, 0, 1.0f / 3}, {8000, -8000, 0, 0}, {0, 0, 0, 0},
    };
    for (const auto& s : sticks) {
        ASSERT_TRUE(pad->set_stick(s.x, s.y));
        // The stick's new position is read after a pump, as with any other event.
        drain();
        EXPECT_NEAR(iface->pad()->stick().x, s.share_x, 1e-3) << s.x;
        EXPECT_NEAR(iface->pad()->stick().y, s.share_y, 1e-3) << s.y;
    }
    // Pushed fully to the right first, so that pulling the pad out has a value to reset.
    ASSERT_TRUE(pad->set_stick(32767, 0));
    drain();
    pad->detach();
    drain();
    EXPECT_EQ(iface->pad()->stick().x, 0) << "the stick of a pad pulled out";
    nav.clear();
    // Destroying the pad after it was detached must not bring a late event or request either.
    pad.reset();
    EXPECT_TRUE(drain().empty());
    EXPECT_TRUE(nav.empty());
}

// A touchscreen gives fingers and the mouse events made from them: only the fingers count, so a
// tap is one pointer move and one tap, and a finger that moves far drags instead.
TEST_F(interface_windows, fingers_count_once_and_the_mouse_made_from_them_not_at_all)
{
    // The first finger moves by 2 and 1 pixels, which still counts as a tap, and the pointer stays
    // where the finger came down, at 20, 30. The second moves 20 pixels and becomes a drag.
    open_counting(false);
    nav.clear();
    tb_test_push_finger(tb_test_finger::down, 20, 30);
    tb_test_push_finger(tb_test_finger::move, 22, 31);
    tb_test_push_finger(tb_test_finger::up, 22, 31);
    // Mouse events made from the finger would be returned by drain(), as they are not navigation
    // requests.
    EXPECT_TRUE(drain().empty()) << "no mouse event";
    ASSERT_EQ(nav.size(), 2u);
    EXPECT_EQ(nav[0].kind, uint32_t(tb_nav_request::pointer_at));
    EXPECT_EQ(nav[0].x, 20);
    EXPECT_EQ(nav[0].y, 30);
    EXPECT_EQ(nav[1].kind, uint32_t(tb_nav_request::activate_here));

    nav.clear();
    tb_test_push_finger(tb_test_finger::down, 40, 30);
    tb_test_push_finger(tb_test_finger::move, 20, 30);
    tb_test_push_finger(tb_test_finger::up, 20, 30);
    EXPECT_TRUE(drain().empty());
    std::vector<uint32_t> kinds;
    for (const tb_nav_request& r : nav)
        kinds.push_back(r.kind);
    // There is no activate_here in this list, so the end of a drag activates nothing. The drag
    // carries the distance moved, 20 - 40 = -20, and not a position.
    EXPECT_EQ(kinds,
              (std::vector<uint32_t>{tb_nav_request::pointer_at, tb_nav_request::drag_by, tb_nav_request::pointer_at}));
    EXPECT_EQ(nav[1].x, -20) << "dragged, no tap";
}

TEST_F(interface_windows, held_keys_repeat_and_are_forgotten_when_the_focus_returns)
{
    open_counting(false);
    // One press and two repeats, and each of them counts as a press event: three in all. The key
    // is never released, which leaves it down for the second half of the test.
    key(tb_test_press::down, "A", "A");
    key(tb_test_press::down, "A", "A", false, true);
    key(tb_test_press::down, "A", "A", false, true);
    EXPECT_EQ(drain().size(), 3u);
    // A release that happens while another window has the focus does not arrive here, so a key
    // held across the change would stay down if its state were kept.
    tb_test_push_window_change(tb_test_window_change::focus_lost);
    tb_test_push_window_change(tb_test_window_change::focus_gained);
    for (const input_event& e : drain()) // the window tells where the pointer is, nothing more
        EXPECT_EQ(e.kind, input_event::pointer_move);
    EXPECT_EQ(iface->keyboard()->is_key_down(65), 0) << "no release came, but the focus returned";
}

// Keys pressed as the window appears, before the devices that take them are made: the window's
// first pump handles what it must (here the lost focus) and leaves the keys for the devices.
TEST_F(interface_windows, keys_pressed_as_the_window_appears_reach_the_keyboard)
{
    // A window of another program part keeps the window system open, so events can wait for ours.
    const tb_window::options_t earlier_options;
    tb_window earlier("earlier", 16, 16, false, ignore_messages, earlier_options);
    ASSERT_TRUE(earlier.exists());
    // Queued before the interface exists, with the lost focus between press and release: the
    // constructor has to take the one and leave the two around it in place.
    key(tb_test_press::down, "Escape", "Escape");
    tb_test_push_window_change(tb_test_window_change::focus_lost);
    key(tb_test_press::up, "Escape", "Escape");
    interface_settings settings;
    settings.width = 64;
    settings.height = 48;
    settings.bits_per_pixel = 32;
    settings.fullscreen = false;
    // Made by hand and not with open_counting(), whose final drain would throw away the keys this
    // test waits for. counter therefore stays null here.
    iface = std::make_unique<tb_interface_windows>(settings);
    ASSERT_TRUE(iface->is_ok());
    // Checked before the first drain(), so the lost focus must have been handled while the
    // interface was being made.
    EXPECT_TRUE(iface->ddraw()->inactive) << "the window's own messages wait";
    std::vector<input_event> keys;
    // Pointer moves are left out, since the window may report where the pointer is by itself.
    for (const input_event& e : drain())
        if (e.kind != input_event::pointer_move)
            keys.push_back(e);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, input_event::press);
    EXPECT_EQ(keys[0].code, key_code::escape);
    EXPECT_EQ(keys[1].kind, input_event::release);
    EXPECT_EQ(keys[1].code, key_code::escape);
}

// A pixel of the desktop is divided by the scale and cut down to a whole frame pixel: 512 / 1.6 =
// 320 and 384 / 1.6 = 240, while the bottom row 767 / 1.6 = 479.375 gives 479, the last row of the
// frame. The window is not scaled, so 10, 20 stays as it is.
TEST_F(interface_windows, the_mouse_reports_frame_pixels_and_the_left_button)
{
    // Full screen on the headless 1024 x 768 desktop: a 640 x 480 frame is scaled by 1.6.
    struct {
        bool fullscreen;
        int x, y;
        int32_t frame_x, frame_y;
    } const cases[] = {{false, 10, 20, 10, 20}, {true, 512, 384, 320, 240}, {true, 0, 767, 0, 479}};
    for (const auto& t : cases) {
        open_counting(t.fullscreen, t.fullscreen ? 640 : 64, t.fullscreen ? 480 : 48);
        tb_test_push_pointer_move(t.x, t.y);
        tb_test_push_button(tb_test_press::down, tb_test_button::left, t.x, t.y);
        tb_test_push_button(tb_test_press::up, tb_test_button::left, t.x, t.y);
        tb_test_push_button(tb_test_press::down, tb_test_button::right, t.x, t.y);
        const auto events = drain();
        // Four events went in and three come out: the right button gives none.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, input_event::pointer_move);
        EXPECT_EQ(events[0].x, t.frame_x);
        EXPECT_EQ(events[0].y, t.frame_y);
        EXPECT_EQ(events[1].kind, input_event::press);
        // The left button comes through the same press and release events as a key, under the code
        // 128.
        EXPECT_EQ(events[1].code, 128u);
        EXPECT_EQ(events[2].kind, input_event::release);
        EXPECT_EQ(events[2].code, 128u);
        // Ends this interface before the next row opens one with another size or mode.
        close();
    }
}

TEST_F(interface_windows, losing_the_focus_pauses_once_and_shows_the_system_pointer)
{
    open_counting(true);
    // The focus is gained while the interface is already active, which must not count as a resume:
    // resumes is still 0 further down.
    tb_test_push_window_change(tb_test_window_change::focus_gained);
    tb_test_push_pointer_move(5, 5);
    EXPECT_FALSE(iface->check_inactive());
    EXPECT_EQ(tb_test_system_pointer(), tb_test_pointer::hidden) << "the program draws its own pointer";
    tb_test_push_window_change(tb_test_window_change::focus_lost);
    EXPECT_TRUE(iface->check_inactive());
    // The second call finds the focus still lost and says so again, but must not pause a second
    // time.
    EXPECT_TRUE(iface->check_inactive());
    EXPECT_EQ(counter->pauses, 1);
    EXPECT_EQ(counter->resumes, 0);
    EXPECT_EQ(tb_test_system_pointer(), tb_test_pointer::shown);
    tb_test_push_window_change(tb_test_window_change::focus_gained);
    EXPECT_FALSE(iface->check_inactive());
    EXPECT_EQ(counter->resumes, 1);

    // Moving the window or opening its menu pauses too, where the window system tells of it.
    gfx->broadcast(gfx->window, win32::WM_ENTERSIZEMOVE, 0, 0);
    // broadcast() hands the messages over directly, so no pump is needed before the counts are
    // read. The pair adds one pause and one resume to the one of each from the focus change.
    gfx->broadcast(gfx->window, win32::WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(counter->pauses, 2);
    EXPECT_EQ(counter->resumes, 2);
}

TEST_F(interface_windows, closing_the_window_ends_the_run)
{
    // Both ways to end are tried: a quit for the whole program and a close of this window. The
    // result must be the same.
    for (bool by_session : {false, true}) {
        open_counting(true);
        EXPECT_TRUE(iface->running());
        if (by_session)
            tb_test_push_quit();
        else
            tb_test_push_window_change(tb_test_window_change::close);
        // running() has to take in the waiting event by itself, as nothing pumps before it. By the
        // time it returns false the window is already gone.
        EXPECT_FALSE(iface->running());
        EXPECT_EQ(gfx->window, nullptr);
        close();
    }
    // The next attempt of a run is not stopped by the last one's quit message.
    open_counting(true);
    EXPECT_TRUE(iface->running());
}

TEST_F(interface_windows, frame_time_starts_at_zero_and_is_capped)
{
    open_counting(true);
    // The first call has no earlier one to measure from, so it gives exactly 0 and not the time
    // since the start.
    EXPECT_EQ(iface->frame_time(), 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const float short_gap = iface->frame_time();
    // The sleep lasts at least 20 ms; the bound is 1 ms lower to allow for rounding. The upper
    // bound is the cap, so a slow machine does not fail the test.
    EXPECT_GE(short_gap, 0.019f);
    EXPECT_LE(short_gap, 0.2f);
    std::this_thread::sleep_for(std::chrono::milliseconds(260));
    // 260 ms is beyond the cap of 0.2 s, so the result is the cap itself and can be compared
    // exactly.
    EXPECT_EQ(iface->frame_time(), 0.2f);
}

TEST_F(interface_windows, a_failed_start_shows_its_fatal_message_at_the_end)
{
    interface_settings settings;
    // A depth of 8 bits makes setting the display mode fail. The constructor still returns an
    // object, which reports the failure through is_ok() and running().
    settings.bits_per_pixel = 8;
    auto failed = std::make_unique<tb_interface_windows>(settings);
    EXPECT_FALSE(failed->is_ok());
    EXPECT_FALSE(failed->running());
    // Set so that the end of the object has an address it could open; the log is searched for the
    // opener below.
    failed->exit_address = "http://example.invalid/";
    // The capture starts before the reset because the destructor is what shows the message.
    testing::internal::CaptureStderr();
    failed.reset();
    const std::string shown = testing::internal::GetCapturedStderr();
    // The message word for word, then where the log and the readme are.
    const std::string message = "Fatal-error\nFatal-error: Could not initialize DirectDraw.\n\nPlease (re)install "
                                "DirectX-7 and restart the program.\nRead the 'readme.txt' file for further details.\n";
    EXPECT_EQ(shown.substr(0, message.size()), message);
    // The min keeps substr from throwing when less than the message was shown; added is then empty
    // and the checks below fail instead.
    const std::string added = shown.substr(std::min(shown.size(), message.size()));
    // rfind from position 0 can match at the very start and nowhere else, so this asks whether the
    // text begins so.
    EXPECT_EQ(added.rfind("\nThe log: /", 0), 0u) << added;
    EXPECT_NE(added.find("/log.txt\nThe readme.txt: /"), std::string::npos) << added;
    // 12 is the length of "/readme.txt" with its line break, so nothing may follow it.
    EXPECT_EQ(added.substr(added.size() - 12), "/readme.txt\n") << added;
    const std::string log = log_text();
    EXPECT_NE(log.find("LOG_ERROR: tb_server_gfx_ddraw, dd->SetDisplayMode, DDERR_UNSUPPORTEDMODE - FILE:"),
              std::string::npos);
    // The log tells of the failure at each level: the call that failed, the server that could not
    // be made, and the fatal message shown to the user.
    EXPECT_NE(log.find("LOG_ERROR: tb_interface_windows, new tb_server_gfx_ddraw - FILE:"), std::string::npos);
    EXPECT_NE(log.find("LOG_ERROR: Fatal-error: Fatal-error: Could not initialize DirectDraw.\n\nPlease"),
              std::string::npos);
    EXPECT_EQ(log.find("xdg-open"), std::string::npos) << "the address is not opened after a fatal message";
}

TEST_F(interface_windows, only_web_addresses_are_opened)
{
    open_counting(true);
    // Set after the start, as the address matters when the interface ends.
    iface->exit_address = "file:///etc/passwd";
    // The log is read after the interface has ended, when the refused address has been written to
    // it as a warning.
    close();
    EXPECT_NE(log_text().find("LOG_WARNING: tb_interface_windows, not a web address: file:///etc/passwd"),
              std::string::npos);
}

} // namespace
