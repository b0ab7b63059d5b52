// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_server_gfx_ddraw.h"

#include "core/tb_log.h"
#include "core/tb_result_names.h"
#include "gfx/tb_gfx_texture_ddraw.h"
#include "platform/display/tb_window.h"

#include <sstream>

using namespace win32;

namespace {

// Opens the window and its surfaces, turns window messages into state and shows finished frames.
// Setup goes through window, display, cooperative level and surfaces, and stops at the first
// failure, which leaves is_valid() false. Messages dispatched by pump arrive in window_procedure,
// which updates the focus and window state that present reads. Drawing goes to target(), which
// set_double_buffer can switch between the back and the visible surface.
void log_setup_error(const char* piece, uint32_t result)
{
    TB_LOG_ERROR(std::string("tb_server_gfx_ddraw") + piece + dd_result_name(result));
}

void trace_surface(const char* what, dd_surface* surface)
{
    // False at compile time, so no caps are read and no text is built; the branch must still
    // compile, as this is no template.
    if constexpr (log_surfaces) {
        std::ostringstream line;
        line << what << static_cast<const void*>(surface);
        log_flow(line.str());
        log_flow("\tcaps: " + dd_caps_text(surface));
    }
}

} // namespace

tb_server_gfx_ddraw::tb_server_gfx_ddraw(int32_t width, int32_t height, int32_t bits_per_pixel_, bool fullscreen_,
                                         bool back_buffer_, const std::string& title,
                                         const tb_platform_options& options)
    : tb_server_gfx(width, height), bits_per_pixel(bits_per_pixel_), fullscreen(fullscreen_), back_buffer(back_buffer_)
{
    // A failure is only recorded here: the object still exists with some members null, and the
    // destructor and drawing calls allow for that.
    valid_ = set_up(title, options);
}

bool tb_server_gfx_ddraw::set_up(const std::string& title, const tb_platform_options& options)
{
    // The window lives no longer than the server, so its procedure may reach the server.
    auto procedure = [this](tb_window* w, uint32_t message, uint32_t wparam, int32_t lparam) {
        return window_procedure(w, message, wparam, lparam);
    };
    window_object_ = std::make_unique<tb_window>(title, width, height, fullscreen, procedure, options.window);
    if (!window_object_->exists()) {
        TB_LOG_ERROR("tb_server_gfx_ddraw, CreateWindowEx");
        return false;
    }
    // A borrowed pointer, set only once the window exists. WM_DESTROY clears it, while
    // window_object_ lives on so that messages can still be pumped.
    window = window_object_.get();
    uint32_t result = dd_display::create(options.display, dd);
    if (result != DD_OK) {
        log_setup_error(", DirectDrawCreateEx, ", result);
        return false;
    }
    const uint32_t level =
        fullscreen ? DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT : DDSCL_NORMAL | DDSCL_ALLOWREBOOT;
    // DirectDraw wants the cooperative level before any mode change or surface, and a mode change
    // for full screen needs the exclusive level.
    result = dd->set_cooperative_level(window, level);
    if (result != DD_OK) {
        log_setup_error(", dd->SetCooperativeLevel, ", result);
        return false;
    }
    if (!set_up_surfaces())
        return false;
    trace_surface("Display surface: ", primary.get());
    trace_surface("Display backsurface: ", back.get());
    // Must come before refresh_rects, which copies it into the other two rectangles.
    back_rect = {0, 0, width, height};
    refresh_rects();
    // Keys pressed as the window appears wait for the input devices, which the interface makes
    // after this server: dispatched now, they would reach no one.
    pump(false);
    return true;
}

bool tb_server_gfx_ddraw::set_up_surfaces()
{
    uint32_t result;
    dd_surface_desc desc;
    if (fullscreen) {
        // The mode comes first because the primary surface is described without a size and takes
        // that of the display.
        result = dd->set_display_mode(uint32_t(width), uint32_t(height), uint32_t(bits_per_pixel));
        if (result != DD_OK) {
            log_setup_error(", dd->SetDisplayMode, ", result);
            return false;
        }
        // The chain is made whether or not drawing uses the back buffer.
        desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.back_buffer_count = 1;
        result = dd->create_surface(desc, primary);
        if (result != DD_OK) {
            log_setup_error(", dd->CreateSurface (fullscreen), ", result);
            return false;
        }
        // The back buffer is part of the chain just made, so it is fetched from the primary, not
        // created.
        result = primary->get_attached_surface(DDSCAPS_BACKBUFFER, back);
        if (result != DD_OK) {
            log_setup_error(", dds_primary->GetAttachedSurface, ", result);
            return false;
        }
        return true;
    }
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    result = dd->create_surface(desc, primary);
    if (result != DD_OK) {
        log_setup_error(", dd->CreateSurface (window), ", result);
        return false;
    }
    // The flags are replaced, not added to, so the description now asks for a plain surface the
    // size of the drawing area.
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    result = dd->create_surface(desc, back);
    if (result != DD_OK) {
        log_setup_error(", dd->CreateSurface (back), ", result);
        return false;
    }
    return true;
}

tb_server_gfx_ddraw::~tb_server_gfx_ddraw()
{
    // Textures and fonts are gone by now; one that is not drops its surface before the display.
    release_textures();
    back.reset();
    primary.reset();
    dd.reset();
    // Null when setup failed before the window existed, or when WM_DESTROY has already come.
    if (window)
        window->destroy();
    // Takes what SDL still holds for the window off its queue, so that the window of a later
    // display-mode attempt is not given it.
    pump_messages();
    window_object_.reset();
}

int32_t tb_server_gfx_ddraw::window_procedure(tb_window* w, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // Receivers get the message before the switch acts on it. Their answer is not used, so taking
    // a message does not keep it from the default procedure.
    broadcast(w, message, wparam, lparam);
    switch (message) {
    case WM_DESTROY:
        // Cleared so that the destructor does not destroy the window a second time. The quit
        // message posted next is what ends pump's loop and sets running to false.
        window = nullptr;
        w->post_quit_message(0);
        return 0;
    case WM_SETFOCUS:
        inactive = false;
        break;
    case WM_KILLFOCUS:
        inactive = true;
        break;
    case WM_SETCURSOR:
        // The program draws its own pointer.
        if (hide_cursor && !inactive) {
            w->set_cursor_visible(false);
            // Nonzero tells the window system that the cursor is settled; the default procedure
            // would set it again.
            return 1;
        }
        break;
    case WM_SYSCOMMAND:
        // Swallowed so that Alt or F10 does not open the window menu and take the keyboard from
        // the program.
        if (wparam == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return w->default_procedure(message, wparam, lparam);
}

void tb_server_gfx_ddraw::pump_messages()
{
    pump(true);
}

bool tb_server_gfx_ddraw::wait_messages()
{
    return running && window_object_ && window_object_->wait_event();
}

void tb_server_gfx_ddraw::pump(bool input)
{
    if (!running || !window_object_)
        return;
    tb_message message;
    while (input ? window_object_->peek_message(message) : window_object_->peek_message_but_input(message)) {
        // Messages queued behind the quit stay there: once running is false, later pumps return at
        // once.
        if (message.message == WM_QUIT) {
            running = false;
            break;
        }
        tb_window::dispatch_message(message);
    }
    // The messages just handled may have moved or resized the window.
    refresh_rects();
}

void tb_server_gfx_ddraw::refresh_rects()
{
    if (window && !fullscreen)
        screen_rect = window->client_rect();
    else
        screen_rect = back_rect;
    // Follows target(): the back surface's own rectangle when drawing goes there, else the place
    // on the visible surface.
    output_rect = draws_to_back() ? back_rect : screen_rect;
}

bool tb_server_gfx_ddraw::is_running()
{
    // Pumped first, so a quit already waiting in the queue shows in this very answer.
    pump_messages();
    return running;
}

bool tb_server_gfx_ddraw::is_inactive()
{
    pump_messages();
    return inactive;
}

void tb_server_gfx_ddraw::present()
{
    if (inactive || !primary)
        return;
    // A lost surface refuses drawing until restored, and restoring brings back its memory but not
    // its picture.
    if (primary->is_lost() == DDERR_SURFACELOST) {
        const uint32_t result = primary->restore();
        if (result != DD_OK) {
            TB_LOG_WARNING(std::string("tb_server_gfx_ddraw, dds_primary->Restore, ") + dd_result_name(result));
            return;
        }
    }
    // Drawing went straight to the visible surface, so there is nothing to copy, only work to wait
    // for.
    if (!draws_to_back()) {
        wait_idle();
        return;
    }
    if (fullscreen) {
        primary->flip(DDFLIP_WAIT);
        return;
    }
    // In a window the back surface is made on its own, not in the primary's chain, so it can be
    // lost and restored separately.
    if (back->is_lost() == DDERR_SURFACELOST) {
        const uint32_t result = back->restore();
        if (result != DD_OK) {
            TB_LOG_WARNING(std::string("tb_server_gfx_ddraw, dds_back->Restore, ") + dd_result_name(result));
            return;
        }
    }
    // The rectangles may differ in size, and the copy then stretches: a back surface 800 wide
    // shown in a client area 400 wide is halved.
    primary->blt(&screen_rect, back.get(), &back_rect, DDBLT_WAIT, nullptr);
    // The copy can still be running when blt returns; waiting keeps the next frame from being
    // drawn into a surface that is being read.
    while (primary->get_blt_status(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING) {
    }
}

uint32_t tb_server_gfx_ddraw::wait_idle()
{
    dd_surface* surface = target();
    if (!surface)
        return DDERR_SURFACELOST;
    // Any result but "still drawing" ends the loop, errors included, and goes to the caller.
    uint32_t result;
    do
        result = surface->get_blt_status(DDGBS_ISBLTDONE);
    while (result == DDERR_WASSTILLDRAWING);
    return result;
}

void tb_server_gfx_ddraw::clear(uint32_t colour)
{
    // No target exists after a failed setup, and clearing then does nothing. The null rectangles
    // below mean the whole surface.
    if (dd_surface* surface = target()) {
        dd_blt_fx fx;
        fx.fill_color = colour;
        surface->blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
}

void tb_server_gfx_ddraw::fill_rect(const tb_rect& rect, uint32_t colour)
{
    if (dd_surface* surface = target()) {
        dd_blt_fx fx;
        fx.fill_color = colour;
        surface->blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
}

std::unique_ptr<tb_gfx_texture> tb_server_gfx_ddraw::create_texture(tb_file* file)
{
    return std::make_unique<tb_gfx_texture_ddraw>(this, file);
}

void tb_server_gfx_ddraw::set_double_buffer(bool on)
{
    // Takes effect from the next drawing call, and only if the server was made with back_buffer.
    // The rectangles are redone so that output_rect agrees with target().
    use_back_buffer = on;
    refresh_rects();
}
