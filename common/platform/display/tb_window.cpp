// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_window.h"

#include "core/tb_log.h"
#include "platform/display/tb_pixel_convert.h"
#include "platform/display/tb_renderer_choice.h"
#include "platform/display/tb_screenshot.h"
#include "platform/display/tb_video_start.h"
#include "platform/system/tb_app_identity.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <thread>

using namespace win32;

namespace {

// The virtual key of a key; 0 for keys that have none.
uint32_t virtual_key(const SDL_Keysym& key)
{
    const SDL_Keycode code = key.sym;
    if (code >= SDLK_a && code <= SDLK_z)
        return uint32_t('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return uint32_t(code);
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return VK_F1 + uint32_t(code - SDLK_F1);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + uint32_t(code - SDLK_KP_1);
    switch (code) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    default:
        break;
    }
    // Punctuation by position, as the US layout names it.
    switch (key.scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    default:
        break;
    }
    // Letters and digits of other layouts by position.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return uint32_t('A' + (key.scancode - SDL_SCANCODE_A));
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return uint32_t('1' + (key.scancode - SDL_SCANCODE_1));
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

// True when the comma-separated list of driver names (as SDL_VIDEODRIVER takes it) names driver.
bool names_driver(const char* list, const char* driver)
{
    const size_t length = std::strlen(driver);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

// Without any window system SDL falls back to a headless driver, and the program would run
// where nobody sees it and nothing can end it. Those drivers count only when asked for by name.
// The window's class is the player's desktop entry's. SDL takes it from its environment when
// the video subsystem starts; a class the user set is kept.
void name_the_window_class()
{
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", tb_player_app_id, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", tb_player_app_id, 0);
}

void show_the_icon(SDL_Window* window)
{
    tb_app_icon icon;
    if (!tb_read_app_icon(icon))
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

bool unasked_headless_driver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || !names_driver(asked, driver);
}

// The window of ours with that id, if there is one; a window's data is set as it is made and goes
// with it.
tb_window* window_of(uint32_t id)
{
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    return sdl ? static_cast<tb_window*>(SDL_GetWindowData(sdl, "tb_window")) : nullptr;
}

// The id of the window a window's event names (0 when made up without one); none for the
// events that windows do not take.
std::optional<uint32_t> window_id_of(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        // Pads belong to no window: the one that pumps takes them.
        return 0;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return event.tfinger.windowID;
    default:
        return std::nullopt;
    }
}

// Why the last window could not be made, in SDL's words; empty once one was made.
std::string& last_failure_reason()
{
    static std::string reason;
    return reason;
}

} // namespace

tb_window::tb_window(const std::string& title, int32_t width, int32_t height, bool fullscreen,
                     tb_window_procedure procedure, const options_t& options)
    : procedure_(std::move(procedure)), options_(options), width_(width), height_(height), fullscreen_(fullscreen)
{
    name_the_window_class();
    last_failure_reason().clear();
    if (width <= 0 || height <= 0) {
        last_failure_reason() = "no window of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !tb_prepare_video_driver()) {
        last_failure_reason() = "the Wayland desktop announces no seat, and there is no X display";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        last_failure_reason() = SDL_GetError();
        return;
    }
    if (unasked_headless_driver()) {
        last_failure_reason() = std::string("no display could be opened; only the ") + SDL_GetCurrentVideoDriver() +
                                " driver, which shows nothing, was left";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    video_ = true;
    // A pad that appears later (plugged in, paired, virtual) is seen without a restart.
    pads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const int display = start_display();
    if (fullscreen)
        view_ = tb_start_view_mode(options_.view, display);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, view_.filter == tb_filter::linear ? "linear" : "nearest");
    // Full screen covers the desktop from the start, so that it does so even where no window
    // manager carries out the full-screen request.
    SDL_Rect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), width, height};
    uint32_t flags = 0;
    if (fullscreen && view_.windowed) {
        SDL_Rect usable{0, 0, width, height};
        SDL_GetDisplayUsableBounds(display, &usable);
        const tb_window_size size = tb_windowed_size(width, height, usable.w, usable.h);
        place = {usable.x + (usable.w - size.width) / 2, usable.y + (usable.h - size.height) / 2, size.width,
                 size.height};
        flags = SDL_WINDOW_RESIZABLE;
    } else if (fullscreen) {
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(display, &desktop) == 0)
            place = desktop;
    }
    // On a high-density desktop the output has the desktop's pixels, not its points: every size
    // shown is taken from the renderer's output.
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                               flags | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        last_failure_reason() = SDL_GetError();
        return;
    }
    SDL_SetWindowData(window_, "tb_window", this);
    show_the_icon(window_);
    SDL_DisplayMode mode;
    int rate = 0;
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0)
        rate = mode.refresh_rate;
    refresh_period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60)));
    next_refresh_ = std::chrono::steady_clock::now();
    if (!create_renderer()) {
        last_failure_reason() = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    log_window_size();
}

void tb_window::log_window_size()
{
    int w = 0, h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pixels_w, &pixels_h);
    log_flow("Window: " + std::to_string(w) + "x" + std::to_string(h) + " points, " + std::to_string(pixels_w) + "x" +
             std::to_string(pixels_h) + " pixels");
}

// Pixels of the output per point of the window's size: 2 on a desktop scaled by 2.
double tb_window::pixels_per_point() const
{
    int w = 0, h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetRendererOutputSize(renderer_, &pixels_w, &pixels_h);
    return w > 0 && pixels_w > 0 ? double(pixels_w) / w : 1.0;
}

// The display asked for on the command line, else the one with the pointer.
int tb_window::start_display() const
{
    std::vector<tb_rect> bounds;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{0, 0, 0, 0};
        SDL_GetDisplayBounds(i, &r);
        bounds.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    }
    if (options_.view.display && size_t(*options_.view.display) >= bounds.size())
        TB_LOG_WARNING("tb_window, there is no display " + std::to_string(*options_.view.display) + " (" +
                       std::to_string(bounds.size()) + " displays)");
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const int display = tb_start_display(options_.view.display, bounds, x, y);
    if (bounds.size() > 1)
        log_flow("Display: " + std::to_string(display) + " of " + std::to_string(bounds.size()));
    return display;
}

std::string tb_window_failure_reason()
{
    return last_failure_reason();
}

tb_window::~tb_window()
{
    destroy();
    for (SDL_GameController* controller : controllers_)
        SDL_GameControllerClose(controller);
    if (pads_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool tb_window::create_renderer()
{
    renderer_ = tb_make_renderer(window_);
    return renderer_ != nullptr;
}

void tb_window::destroy()
{
    if (!window_)
        return;
    procedure_(this, WM_DESTROY, 0, 0);
    if (!cursor_visible_)
        SDL_ShowCursor(SDL_ENABLE);
    cursor_visible_ = true;
    if (sharp_)
        SDL_DestroyTexture(sharp_);
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    sharp_ = nullptr;
    SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

tb_rect tb_window::client_rect() const
{
    if (!window_)
        return {};
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return {x, y, x + w, y + h};
}

tb_rect tb_window::desktop_rect() const
{
    SDL_Rect bounds{0, 0, width_, height_};
    if (window_)
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
    return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

void tb_window::set_cursor_visible(bool visible)
{
    if (visible == cursor_visible_ || !window_)
        return;
    cursor_visible_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

int32_t tb_window::default_procedure(uint32_t message, uint32_t, int32_t)
{
    switch (message) {
    case WM_CLOSE:
        destroy();
        return 0;
    case WM_SETCURSOR:
        set_cursor_visible(true);
        return 1;
    case WM_PAINT:
        if (shown_once_)
            show_texture();
        return 0;
    default:
        return 0;
    }
}

bool tb_window::ensure_texture()
{
    if (texture_)
        return true;
    // X8R8G8B8: the layout of every current desktop, so showing it needs no further conversion.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (texture_)
        apply_filter();
    return texture_ != nullptr;
}

// Where the frame goes in the output, as the view's scaling places it.
tb_rect tb_window::output_rect() const
{
    int w = width_, h = height_;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return tb_scaled_rect(view_.scale, width_, height_, w, h);
}

// The frame made a whole multiple of its size by nearest, at or above the size shown, in a
// texture that is then scaled linearly; null where the frame's place is a whole multiple already
// (nearest alone is exact there) or the texture cannot be made.
SDL_Texture* tb_window::sharp_texture(const tb_rect& out)
{
    const int times_x = (out.width() + width_ - 1) / width_, times_y = (out.height() + height_ - 1) / height_;
    if (out.width() == times_x * width_ && out.height() == times_y * height_)
        return nullptr;
    const int w = times_x * width_, h = times_y * height_;
    if (sharp_ && (sharp_w_ != w || sharp_h_ != h)) {
        SDL_DestroyTexture(sharp_);
        sharp_ = nullptr;
    }
    if (!sharp_) {
        sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!sharp_)
            return nullptr;
        SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
        sharp_w_ = w, sharp_h_ = h;
    }
    if (SDL_SetRenderTarget(renderer_, sharp_) != 0)
        return nullptr;
    const bool drawn = SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return drawn ? sharp_ : nullptr;
}

bool tb_window::draw_frame()
{
    const tb_rect out = output_rect();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Texture* source = view_.filter == tb_filter::sharp ? sharp_texture(out) : nullptr;
    // Bars only where the frame does not cover the window (a change of target loses them too).
    if (source || out.left > 0 || out.top > 0 || out.right < w || out.bottom < h) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    const SDL_Rect dest{out.left, out.top, out.width(), out.height()};
    return SDL_RenderCopy(renderer_, source ? source : texture_, nullptr, &dest) == 0;
}

bool tb_window::show_texture()
{
    if (!draw_frame())
        return false;
    SDL_RenderPresent(renderer_);
    shown_once_ = true;
    return true;
}

bool tb_window::read_output(std::vector<uint32_t>& out, int32_t& width, int32_t& height)
{
    if (!window_ || !texture_ || !shown_once_ || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        return false;
    out.assign(size_t(width) * size_t(height), 0);
    const bool read =
        draw_frame() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4) == 0;
    SDL_RenderPresent(renderer_);
    return read;
}

void tb_window::keep_frame(const void* pixels, int pitch)
{
    last_frame_.resize(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(&last_frame_[size_t(y) * size_t(width_)],
                    static_cast<const uint8_t*>(pixels) + ptrdiff_t(y) * pitch, size_t(width_) * 4);
    for (uint32_t& p : last_frame_)
        p |= 0xFF000000u;
}

// 16 and 24-bit frames are converted straight into the locked texture, in one pass.
bool tb_window::convert_into_texture(const SDL_Surface* frame)
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0)
        return false;
    const uint32_t format = frame->format->format;
    for (int y = 0; y < height_; ++y) {
        const auto* in = static_cast<const uint8_t*>(frame->pixels) + ptrdiff_t(y) * frame->pitch;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch);
        if (format == SDL_PIXELFORMAT_RGB565)
            tb_convert_565_to_xrgb(reinterpret_cast<const uint16_t*>(in), out, size_t(width_));
        else if (format == SDL_PIXELFORMAT_RGB555)
            tb_convert_555_to_xrgb(reinterpret_cast<const uint16_t*>(in), out, size_t(width_));
        else if (format == SDL_PIXELFORMAT_BGR24)
            tb_convert_bgr24_to_xrgb(in, out, size_t(width_));
        else
            SDL_ConvertPixels(width_, 1, format, in, frame->pitch, SDL_PIXELFORMAT_RGB888, out, pitch);
    }
    if (options_.keep_frames)
        keep_frame(pixels, pitch);
    SDL_UnlockTexture(texture_);
    return true;
}

bool tb_window::present(SDL_Surface* frame)
{
    if (!window_ || !frame || frame->w != width_ || frame->h != height_ || !ensure_texture())
        return false;
    const uint32_t format = frame->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        // A 32-bit frame goes up as it is: where the texture lives on a graphics card, this saves
        // the copy into a locked buffer.
        if (SDL_UpdateTexture(texture_, nullptr, frame->pixels, frame->pitch) != 0)
            return false;
        if (options_.keep_frames)
            keep_frame(frame->pixels, frame->pitch);
    } else if (!convert_into_texture(frame)) {
        return false;
    }
    const bool shown = show_texture();
    wait_refresh();
    return shown;
}

// Presenting with vsync already waits; otherwise, or when the driver's vsync does not hold,
// sleep until the next refresh interval, so a static screen never spins a core.
void tb_window::wait_refresh()
{
    if (!options_.pacing)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_refresh_) {
        std::this_thread::sleep_until(next_refresh_);
        next_refresh_ += refresh_period_;
    } else {
        next_refresh_ = now + refresh_period_;
    }
}

// Window coordinates to frame pixels, through the scaling of show_texture.
void tb_window::to_frame(int32_t& x, int32_t& y) const
{
    if (!renderer_)
        return;
    int window_w = 1, window_h = 1, output_w = 1, output_h = 1;
    SDL_GetWindowSize(window_, &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
    const tb_rect out = output_rect();
    const int64_t px = int64_t(x) * output_w / std::max(window_w, 1);
    const int64_t py = int64_t(y) * output_h / std::max(window_h, 1);
    auto scale = [](int64_t v, int64_t from, int64_t span, int64_t size) {
        const int64_t n = (v - from) * size;
        return int32_t(n >= 0 ? n / span : -((-n + span - 1) / span));
    };
    x = scale(px, out.left, std::max(out.width(), 1), width_);
    y = scale(py, out.top, std::max(out.height(), 1), height_);
}

void tb_window::queue(uint32_t message, uint32_t wparam, int32_t lparam)
{
    queue_.push_back({this, message, wparam, lparam});
    news_ = true;
}

// A move to (x, y) in window coordinates.
void tb_window::queue_move(int32_t x, int32_t y)
{
    last_move_ = {x, y};
    to_frame(x, y);
    queue(WM_SETCURSOR, 0, int32_t(HTCLIENT | WM_MOUSEMOVE << 16));
    queue(WM_MOUSEMOVE, buttons_, pack_position(x, y));
}

// A window that appears under the pointer, or gets it back, learns where the pointer is at once,
// as a Win32 window does, without waiting for the pointer to move.
void tb_window::queue_pointer_position()
{
    if (!window_)
        return;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_, &wx, &wy);
    queue_move(gx - wx, gy - wy);
}

void tb_window::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue(WM_SETFOCUS, 0, 0);
            queue(WM_SETCURSOR, 0, int32_t(HTCLIENT | WM_MOUSEMOVE << 16));
            queue_pointer_position();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_ENTER:
            queue_pointer_position();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            queue(WM_KILLFOCUS, 0, 0);
            queue(WM_SETCURSOR, 0, int32_t(HTCLIENT | WM_MOUSEMOVE << 16));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            queue(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            queue(WM_PAINT, 0, 0);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (take_view_key(event))
            break;
        const uint32_t vk = virtual_key(event.key.keysym);
        if (vk == 0)
            break;
        const bool down = event.type == SDL_KEYDOWN;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // Alt, F10 and keys held with Alt are system keys, as Win32 reports them.
        const bool system = alt || vk == VK_MENU || vk == VK_F10;
        uint32_t flags = 1u | (uint32_t(event.key.keysym.scancode) & 0xFF) << 16;
        if (alt)
            flags |= 1u << 29;
        if (!down || event.key.repeat)
            flags |= 1u << 30;
        if (!down)
            flags |= 1u << 31;
        queue(down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP), vk, int32_t(flags));
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            queue_move(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0, flag = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, flag = MK_LBUTTON;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, flag = MK_RBUTTON;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, flag = MK_MBUTTON;
            break;
        default:
            return;
        }
        int32_t x = event.button.x, y = event.button.y;
        // The pointer is where the button went, even if no motion was reported on the way.
        if (!last_move_ || last_move_->first != x || last_move_->second != y)
            queue_move(x, y);
        buttons_ = down ? buttons_ | flag : buttons_ & ~flag;
        to_frame(x, y);
        queue(message, buttons_, pack_position(x, y));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        translate_finger(event);
        break;
    default:
        translate_pad(event);
        break;
    }
}

// The program has one window at a time, so an event that names no window of ours (a quit
// request, events made up by tests or by some drivers) is the pumping window's.
void tb_window::route(const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        // The session or a signal asks the program to end: as if the window were closed.
        if (exists())
            queue(WM_CLOSE, 0, 0);
        return;
    }
    const std::optional<uint32_t> id = window_id_of(event);
    if (!id)
        return;
    tb_window* owner = window_of(*id);
    if (!owner && exists())
        owner = this;
    if (owner)
        owner->translate(event);
}

bool tb_window::peek_message(tb_message& out)
{
    if (queue_.empty() && video_) {
        SDL_Event event;
        while (queue_.empty() && SDL_PollEvent(&event))
            route(event);
    }
    if (queue_.empty())
        return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

// Every event SDL has, each queued on the window it belongs to.
void tb_window::take_events()
{
    SDL_Event event;
    while (video_ && SDL_PollEvent(&event))
        route(event);
}

namespace {

struct pad_button {
    uint8_t sdl;
    tb_pad::button ours;
};

constexpr pad_button pad_buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, tb_pad::a},
    {SDL_CONTROLLER_BUTTON_B, tb_pad::b},
    {SDL_CONTROLLER_BUTTON_X, tb_pad::x},
    {SDL_CONTROLLER_BUTTON_Y, tb_pad::y},
    {SDL_CONTROLLER_BUTTON_BACK, tb_pad::back},
    {SDL_CONTROLLER_BUTTON_START, tb_pad::start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, tb_pad::shoulder_left},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, tb_pad::shoulder_right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, tb_pad::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, tb_pad::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, tb_pad::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, tb_pad::right},
};

} // namespace

void tb_window::translate_finger(const SDL_Event& event)
{
    if (!window_)
        return;
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    // Fingers come as shares of the window; the frame's pixels as for the mouse.
    int32_t x = int32_t(std::lround(double(event.tfinger.x) * w)),
            y = int32_t(std::lround(double(event.tfinger.y) * h));
    to_frame(x, y);
    const uint32_t message = event.type == SDL_FINGERDOWN ? tb_touch::WM_TOUCH_DOWN
                             : event.type == SDL_FINGERUP ? tb_touch::WM_TOUCH_UP
                                                          : tb_touch::WM_TOUCH_MOVE;
    queue(message, 0, pack_position(x, y));
}

void tb_window::translate_pad(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
            controllers_.push_back(controller);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                controllers_.erase(it);
                queue(tb_pad::WM_PAD_GONE, uint32_t(event.cdevice.which), 0);
                break;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        for (const pad_button& b : pad_buttons)
            if (b.sdl == event.cbutton.button)
                queue(tb_pad::WM_PAD_BUTTON, b.ours, event.type == SDL_CONTROLLERBUTTONDOWN ? 1 : 0);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            SDL_GameController* controller = SDL_GameControllerFromInstanceID(event.caxis.which);
            if (!controller)
                break;
            const int32_t x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
            const int32_t y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
            queue(tb_pad::WM_PAD_STICK, uint32_t(event.caxis.which), pack_position(x, y));
        }
        break;
    default:
        break;
    }
}

bool tb_window::peek_message_but_input(tb_message& out)
{
    take_events();
    const auto found = std::find_if(queue_.begin(), queue_.end(), [](const tb_message& m) {
        const bool key = m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP;
        const bool mouse = m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONUP;
        const bool pad = m.message >= tb_pad::WM_PAD_BUTTON && m.message <= tb_pad::WM_PAD_GONE;
        const bool touch = m.message >= tb_touch::WM_TOUCH_DOWN && m.message <= tb_touch::WM_TOUCH_UP;
        return !key && !mouse && !pad && !touch;
    });
    if (found == queue_.end())
        return false;
    out = *found;
    queue_.erase(found);
    return true;
}

int32_t tb_window::dispatch_message(const tb_message& message)
{
    if (!message.window || !message.window->exists())
        return 0;
    return message.window->procedure_(message.window, message.message, message.wparam, message.lparam);
}

void tb_window::post_quit_message(int32_t exit_code)
{
    queue_.push_back({nullptr, WM_QUIT, uint32_t(exit_code), 0});
    news_ = true;
}

// SDL reads pads only when it pumps, and its own wait turns into a poll every millisecond while
// a pad is open. So the wait sleeps on the display's events alone, with the joystick events
// off (SDL then leaves the pads unread, losing nothing), and looks at the pads between slices.
bool tb_window::wait_event()
{
    if (!video_ || !window_ || !options_.pacing)
        return false;
    take_events();
    if (news_) {
        news_ = false;
        return false;
    }
    while (!news_) {
        if (pads_)
            SDL_JoystickEventState(SDL_IGNORE);
        SDL_WaitEventTimeout(nullptr, pads_ ? pad_look_ms : -1);
        if (pads_)
            SDL_JoystickEventState(SDL_ENABLE);
        take_events();
    }
    news_ = false;
    return true;
}

// --- the window keys and the view mode ---

namespace {

enum class view_key { none, switch_window, next_scale, switch_filter, screenshot };

view_key view_key_of(const SDL_Keysym& key, bool full_screen_window)
{
    const bool alt = (key.mod & KMOD_ALT) != 0;
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return alt && full_screen_window ? view_key::switch_window : view_key::none;
    case SDLK_F11:
        return full_screen_window ? view_key::switch_window : view_key::none;
    case SDLK_F9:
        return view_key::next_scale;
    case SDLK_F8:
        return view_key::switch_filter;
    case SDLK_F12:
    case SDLK_PRINTSCREEN:
        return view_key::screenshot;
    default:
        return view_key::none;
    }
}

tb_scale next_scale(tb_scale scale)
{
    switch (scale) {
    case tb_scale::aspect:
        return tb_scale::integer;
    case tb_scale::integer:
        return tb_scale::stretch;
    default:
        return tb_scale::aspect;
    }
}

// Keeps one part of the view in the option store, leaving the others as they were stored, so
// that a choice made on the command line for one run is not kept with it.
void store_view(const std::function<void(tb_view_mode&)>& change)
{
    tb_view_mode stored = tb_stored_view_mode();
    change(stored);
    if (!tb_store_view_mode(stored))
        TB_LOG_WARNING("tb_window, the view mode could not be kept in the option store");
}

} // namespace

// A window key is the window's alone: its press and its release never become messages, also
// when the modifier that made it one is let go first.
bool tb_window::take_view_key(const SDL_Event& event)
{
    const int scancode = int(event.key.keysym.scancode);
    if (event.type == SDL_KEYUP) {
        const auto held = std::find(held_view_keys_.begin(), held_view_keys_.end(), scancode);
        if (held == held_view_keys_.end())
            return false;
        held_view_keys_.erase(held);
        return true;
    }
    if (std::find(held_view_keys_.begin(), held_view_keys_.end(), scancode) != held_view_keys_.end())
        return true;
    if (!run_view_key(event.key.keysym))
        return false;
    held_view_keys_.push_back(scancode);
    return true;
}

bool tb_window::run_view_key(const SDL_Keysym& key)
{
    switch (view_key_of(key, fullscreen_)) {
    case view_key::switch_window:
        set_windowed(!view_.windowed);
        if (!tb_store_windowed(display_index(), view_.windowed))
            TB_LOG_WARNING("tb_window, the view mode could not be kept in the option store");
        return true;
    case view_key::next_scale:
        set_scale(next_scale(view_.scale));
        store_view([this](tb_view_mode& m) { m.scale = view_.scale; });
        return true;
    case view_key::switch_filter:
        set_filter(tb_next_filter(view_.filter));
        store_view([this](tb_view_mode& m) { m.filter = view_.filter; });
        return true;
    case view_key::screenshot:
        save_screenshot();
        return true;
    default:
        return false;
    }
}

int tb_window::display_index() const
{
    return std::max(0, SDL_GetWindowDisplayIndex(window_));
}

// A resizable window of the frame's size, or twice that, in the middle of the desktop.
void tb_window::place_windowed()
{
    SDL_Rect usable{0, 0, width_, height_};
    SDL_GetDisplayUsableBounds(display_index(), &usable);
    // Twice the frame in the desktop's pixels, when that fits; the window is sized in points.
    const double ratio = pixels_per_point();
    tb_window_size size = tb_windowed_size(width_, height_, int32_t(usable.w * ratio), int32_t(usable.h * ratio));
    size = {int32_t(size.width / ratio), int32_t(size.height / ratio)};
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowPosition(window_, usable.x + (usable.w - size.width) / 2, usable.y + (usable.h - size.height) / 2);
}

// The borderless window over the desktop, placed there first, as at the start, for desktops
// without a window manager to carry out the full-screen request.
void tb_window::place_full_screen()
{
    SDL_Rect desktop{0, 0, width_, height_};
    SDL_GetDisplayBounds(display_index(), &desktop);
    SDL_SetWindowResizable(window_, SDL_FALSE);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void tb_window::apply_filter()
{
    if (texture_)
        SDL_SetTextureScaleMode(texture_,
                                view_.filter == tb_filter::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// The frame is shown again in its new place, and the program learns where the pointer now is
// over it. Surfaces, sounds and movies are not touched: only the window changed.
void tb_window::after_view_change()
{
    if (shown_once_)
        show_texture();
    queue(WM_PAINT, 0, 0);
    queue_pointer_position();
}

void tb_window::set_windowed(bool windowed)
{
    if (!window_ || !fullscreen_ || windowed == view_.windowed)
        return;
    view_.windowed = windowed;
    if (windowed)
        place_windowed();
    else
        place_full_screen();
    log_flow(windowed ? "Window mode: windowed" : "Window mode: full screen");
    after_view_change();
}

void tb_window::set_scale(tb_scale scale)
{
    view_.scale = scale;
    log_flow(std::string("Window scaling: ") + tb_scale_name(scale));
    if (window_)
        after_view_change();
}

void tb_window::set_filter(tb_filter filter)
{
    view_.filter = filter;
    log_flow(std::string("Window filter: ") + tb_filter_name(filter));
    apply_filter();
    if (window_)
        after_view_change();
}

// The texture is drawn once more, unscaled, into a target of the frame's size, and read back:
// the pixels are those on screen, whatever path the frame took into the texture.
bool tb_window::read_shown_frame(std::vector<uint32_t>& out)
{
    if (!window_ || !texture_ || !shown_once_)
        return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target)
        return false;
    out.assign(size_t(width_) * size_t(height_), 0);
    bool read = SDL_SetRenderTarget(renderer_, target) == 0;
    read = read && SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) == 0;
    read = read && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width_ * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    for (uint32_t& p : out)
        p |= 0xFF000000u;
    // The output lost what it showed when the target was set; it gets the frame back.
    show_texture();
    return read;
}

std::string tb_window::save_screenshot()
{
    std::vector<uint32_t> pixels;
    if (!read_shown_frame(pixels)) {
        TB_LOG_WARNING(std::string("tb_window, no screenshot: the frame cannot be read, ") + SDL_GetError());
        return {};
    }
    std::string error;
    const std::string path = tb_save_screenshot(tb_screenshot_folder(), pixels, width_, height_, error);
    if (path.empty())
        TB_LOG_WARNING("tb_window, no screenshot: " + error);
    else
        log_flow("Screenshot saved to " + path);
    return path;
}
