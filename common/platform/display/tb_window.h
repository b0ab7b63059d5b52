// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's window over SDL2, in place of a Win32 window: SDL events come out of the message
// queue as the Win32 messages, virtual-key codes and packed positions that the receivers expect,
// and frames are shown through one streaming texture, scaled to the window as the view mode says
// (tb_view_mode.h). "Full screen" is a borderless window over the whole desktop, never a mode
// change. The player's window answers keys of its own that never reach the program: Alt+Enter
// and F11 switch between full screen and a window, F9 to the next scaling, F8 to the next
// filter, F12 and Print save a screenshot of the frame (tb_screenshot.h). Game pads, plugged in
// before or during the run, come out as the tb_pad messages.
#include "core/tb_rect.h"
#include "platform/display/tb_view_mode.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Keysym;
struct _SDL_GameController;
union SDL_Event;
class tb_window;

// Why the last tb_window made could not open (SDL's reason, such as "No available video
// device"); empty when it opened.
std::string tb_window_failure_reason();

// The Win32 message numbers, parameters and virtual keys that the program uses.
namespace win32 {
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t HTCLIENT = 1;
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_MBUTTON = 0x0010;
constexpr uint32_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
                   VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_LWIN = 0x5B,
                   VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B,
                   VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F10 = 0x79,
                   VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC,
                   VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                   VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2;
// A position packed as the mouse messages pack it: x in the low 16 bits, y in the high 16 bits.
constexpr int32_t pack_position(int32_t x, int32_t y)
{
    return int32_t(uint32_t(uint16_t(int16_t(x))) | uint32_t(uint16_t(int16_t(y))) << 16);
}
} // namespace win32

// The game pads' messages, in the range Win32 leaves to programs; any pad SDL knows, with its
// buttons named by their place (a is the south button, b the east one).
namespace tb_pad {
constexpr uint32_t WM_PAD_BUTTON = 0x8001; // wparam the button, lparam 1 down or 0 up
constexpr uint32_t WM_PAD_STICK = 0x8002;  // wparam the pad, lparam the left stick as pack_position
constexpr uint32_t WM_PAD_GONE = 0x8003;   // wparam the pad
enum button : uint32_t { a, b, x, y, back, start, shoulder_left, shoulder_right, up, down, left, right };
} // namespace tb_pad

// A finger on a touchscreen, its position in frame pixels packed as pack_position. The mouse
// events that the window system makes from fingers are left out, so one tap is one touch.
namespace tb_touch {
constexpr uint32_t WM_TOUCH_DOWN = 0x8011;
constexpr uint32_t WM_TOUCH_MOVE = 0x8012;
constexpr uint32_t WM_TOUCH_UP = 0x8013;
} // namespace tb_touch

struct tb_message {
    tb_window* window = nullptr;
    uint32_t message = 0;
    uint32_t wparam = 0;
    int32_t lparam = 0;
};

// Receives every message dispatched to a window, as a Win32 window procedure does; it carries
// whatever it needs to know of its owner, so nothing else has to find the window's owner.
using tb_window_procedure =
    std::function<int32_t(tb_window* window, uint32_t message, uint32_t wparam, int32_t lparam)>;

class tb_window {
public:
    // Pacing to the refresh rate and sleeping while nothing happens (off: frames as fast as they
    // are asked for) and keeping a copy of each frame shown (settings for tests), and
    // the view this run asks for over the stored one (the player's command line).
    struct options_t {
        bool pacing = true;
        bool keep_frames = false;
        tb_view_request view;
    };

    // width x height is the size of the frames shown (and, windowed, of the client area). A full
    // screen window starts in the stored view mode with the options' request over it, and has the window keys. With no
    // display the window does not exist; SDL's headless drivers serve only when SDL_VIDEODRIVER
    // names them. The options are read where they apply, so they must outlive the window.
    tb_window(const std::string& title, int32_t width, int32_t height, bool fullscreen, tb_window_procedure procedure,
              const options_t& options);
    tb_window(const tb_window&) = delete;
    tb_window& operator=(const tb_window&) = delete;
    // Destroys the window if it still exists.
    ~tb_window();

    // False once the window was destroyed (by the program or when the user closed it).
    bool exists() const { return window_ != nullptr; }
    // Sends WM_DESTROY to the procedure, then takes the window off the screen.
    void destroy();
    // The client area in screen coordinates.
    tb_rect client_rect() const;
    // The desktop the window is on, in screen coordinates.
    tb_rect desktop_rect() const;
    void set_cursor_visible(bool visible);
    // What a Win32 window does with a message that its procedure does not handle.
    int32_t default_procedure(uint32_t message, uint32_t wparam, int32_t lparam);

    // Shows a frame of width x height pixels (32-bit X8R8G8B8, 24-bit B,G,R, 16-bit 5-6-5 or
    // 5-5-5), then waits for the display's next refresh. False if it cannot be shown.
    bool present(SDL_Surface* frame);
    // Waits for the next refresh without showing anything new (the frame on screen is current).
    void wait_refresh();

    // Queues a WM_MOUSEMOVE to where the pointer is now, as when the window appears under it.
    void queue_pointer_position();

    // The window's own message queue: what was queued for it first, then its events translated.
    // SDL keeps one event queue for the whole process and delivers it on the thread that made the
    // windows; whichever window pumps takes the events off it and queues each on the window it
    // belongs to (events that name no window of ours on the pumping one).
    bool peek_message(tb_message& out);
    // The next message that is not input (keys, mouse buttons and moves); input stays queued, in
    // order, for a pump made once the program listens to it.
    bool peek_message_but_input(tb_message& out);
    static int32_t dispatch_message(const tb_message& message);
    // Sleeps until a message is queued for the window, unless one was since the last call; true
    // if it slept. A pad is looked at every pad_look_ms while it sleeps. Without pacing it
    // returns false at once.
    bool wait_event();
    static constexpr int pad_look_ms = 600;
    // Queues WM_QUIT (without a window) on this window's queue.
    void post_quit_message(int32_t exit_code);

    // The last frame shown, as 0xFFRRGGBB pixels, frame_width() x frame_height().
    const std::vector<uint32_t>& last_frame() const { return last_frame_; }
    int32_t frame_width() const { return width_; }
    int32_t frame_height() const { return height_; }

    // The view mode in use, and the switches the window keys make (each kept in the option store).
    const tb_view_mode& view_mode() const { return view_; }
    void set_windowed(bool windowed);
    void set_scale(tb_scale scale);
    void set_filter(tb_filter filter);
    // The frame on screen as 0xFFRRGGBB pixels at its own size, read back from the texture shown.
    bool read_shown_frame(std::vector<uint32_t>& out);
    // The whole output as it is shown, 0xAARRGGBB, in the renderer's pixels.
    bool read_output(std::vector<uint32_t>& out, int32_t& width, int32_t& height);
    // Saves the frame on screen as a screenshot and logs where; empty when none was saved.
    std::string save_screenshot();

private:
    bool create_renderer();
    bool ensure_texture();
    tb_rect output_rect() const;
    SDL_Texture* sharp_texture(const tb_rect& out);
    bool draw_frame();
    bool show_texture();
    bool convert_into_texture(const SDL_Surface* frame);
    void keep_frame(const void* pixels, int pitch);
    void to_frame(int32_t& x, int32_t& y) const;
    void route(const SDL_Event& event);
    void take_events();
    void translate(const SDL_Event& event);
    void queue(uint32_t message, uint32_t wparam, int32_t lparam);
    void queue_move(int32_t x, int32_t y);
    void translate_pad(const SDL_Event& event);
    void translate_finger(const SDL_Event& event);
    // The window keys.
    bool take_view_key(const SDL_Event& event);
    bool run_view_key(const SDL_Keysym& key);
    int display_index() const;
    int start_display() const;
    void log_window_size();
    double pixels_per_point() const;
    void place_windowed();
    void place_full_screen();
    void apply_filter();
    void after_view_change();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* sharp_ = nullptr; // the frame at a whole multiple of its size, for the sharp filter
    int sharp_w_ = 0, sharp_h_ = 0;
    tb_window_procedure procedure_;
    const options_t& options_;
    int32_t width_;
    int32_t height_;
    bool fullscreen_;
    tb_view_mode view_;
    std::vector<int> held_view_keys_; // scancodes of window keys that are down
    bool video_ = false;
    bool news_ = false; // a message was queued since the last wait_event
    bool cursor_visible_ = true;
    bool shown_once_ = false;
    uint32_t buttons_ = 0;
    std::optional<std::pair<int32_t, int32_t>> last_move_; // in window coordinates
    std::chrono::steady_clock::duration refresh_period_;
    std::chrono::steady_clock::time_point next_refresh_;
    std::vector<uint32_t> last_frame_;
    std::deque<tb_message> queue_;
    bool pads_ = false; // the game-controller subsystem started
    std::vector<_SDL_GameController*> controllers_;
};
