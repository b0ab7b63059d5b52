// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/dd_display.h"

#include "platform/display/tb_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// Draws 2D surfaces in system memory behind a DirectDraw-like interface and hands finished frames
// to a window. Draws onto a surface that isn't visible are queued as commands, once in pending_
// for running and once in frame_ for comparing. Locking, setting a key, drawing on the visible
// surface or presenting runs the queue, since each needs real pixels. A present whose commands
// equal the last drawn frame's drops them and only waits for the refresh. Direct pixel changes
// bypass the command list, so they set a flag that rules this out. A cooperative level must be set
// before a primary surface is created, and in exclusive mode a display mode too.
constexpr uint32_t largest_side = 16384;

// Turns edges into an origin and a size: {10, 20, 110, 70} becomes x 10, y 20, 100 wide and 50
// high.
SDL_Rect sdl_rect(const tb_rect& r)
{
    return {r.left, r.top, r.width(), r.height()};
}

// Right and bottom are exclusive, so a rectangle ending at 640 fits a surface 640 wide. Empty
// rectangles are refused. The comparison is made in 64 bits so that signed edges and unsigned
// sizes don't convert into each other.
bool inside(const tb_rect& r, uint32_t width, uint32_t height)
{
    return !r.empty() && r.left >= 0 && r.top >= 0 && r.right <= int64_t(width) && r.bottom <= int64_t(height);
}

tb_rect whole(const dd_surface& s)
{
    return {0, 0, int32_t(s.width()), int32_t(s.height())};
}

// An unkeyed copy between surfaces of one format, row by row. SDL's own copy writes past the
// cache, which costs a frame that is read again at once (to be shown) about half a copy more.
void copy_rows(const SDL_Surface* from, const tb_rect& rect, SDL_Surface* to, int32_t x, int32_t y)
{
    // Nothing is clipped here: both rectangles must already lie inside their surfaces, which
    // blt_fast checks before it makes the command.
    const int bytes = from->format->BytesPerPixel;
    const size_t row = size_t(rect.width()) * size_t(bytes);
    const auto* in =
        static_cast<const uint8_t*>(from->pixels) + ptrdiff_t(rect.top) * from->pitch + ptrdiff_t(rect.left) * bytes;
    auto* out = static_cast<uint8_t*>(to->pixels) + ptrdiff_t(y) * to->pitch + ptrdiff_t(x) * bytes;
    // Moving rows 0 to 19 down by 10 from the top would overwrite row 10 with row 0 before row 10
    // was read. Overlap within a single row is left to memmove.
    if (from->pixels == to->pixels && rect.top < y) {
        // Overlapping rows of one surface: from the bottom up.
        for (int32_t i = rect.height() - 1; i >= 0; --i)
            std::memmove(out + ptrdiff_t(i) * to->pitch, in + ptrdiff_t(i) * from->pitch, row);
        return;
    }
    for (int32_t i = 0; i < rect.height(); ++i)
        std::memmove(out + ptrdiff_t(i) * to->pitch, in + ptrdiff_t(i) * from->pitch, row);
}

// The SDL surface borrows the vector's bytes: freeing it leaves them alone, but resizing the
// vector while the view lives would leave the view pointing at released memory.
SDL_Surface* view_of(std::vector<uint8_t>& memory, uint32_t width, uint32_t height, int pitch, uint32_t format)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(memory.data(), int(width), int(height), 0, pitch, format);
}

} // namespace

// --- dd_display ---

uint32_t dd_display::create(const options_t& options, std::unique_ptr<dd_display>& out)
{
    out.reset(new dd_display(options));
    return DD_OK;
}

// Surfaces are shared with their users and can outlive the display. Queued commands are dropped,
// not run, and each remaining surface loses its back pointer, which its methods and destructor
// test before using the display.
dd_display::~dd_display()
{
    pending_.clear();
    for (dd_surface* s : surfaces_) {
        s->display_ = nullptr;
        s->lost_ = true;
    }
}

// Exclusive needs full screen and excludes normal; without exclusive, normal is required, so full
// screen alone is refused. The window is kept by pointer and used at every present, so the
// tb_window object has to outlive that use.
uint32_t dd_display::set_cooperative_level(tb_window* window, uint32_t flags)
{
    const bool exclusive = flags & DDSCL_EXCLUSIVE;
    if ((exclusive && !(flags & DDSCL_FULLSCREEN)) || (exclusive && (flags & DDSCL_NORMAL)) ||
        (!exclusive && !(flags & DDSCL_NORMAL)))
        return DDERR_INVALIDPARAMS;
    if (!window || !window->exists())
        return exclusive ? DDERR_INVALIDPARAMS : DDERR_NOHWND;
    window_ = window;
    level_ = flags;
    return DD_OK;
}

uint32_t dd_display::set_display_mode(uint32_t width, uint32_t height, uint32_t bits_per_pixel)
{
    // This also guards window_ below: the level is stored only together with a window that is not
    // null.
    if (!(level_ & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    if (bits_per_pixel != 16 && bits_per_pixel != 24 && bits_per_pixel != 32)
        return DDERR_UNSUPPORTEDMODE;
    // The window shows frames of exactly its own mode size.
    if (!window_->exists() || int64_t(width) != window_->frame_width() || int64_t(height) != window_->frame_height())
        return DDERR_INVALIDMODE;
    mode_width_ = width;
    mode_height_ = height;
    mode_bits_ = bits_per_pixel;
    return DD_OK;
}

uint32_t dd_display::format_enum() const
{
    switch (mode_bits_) {
    case 16:
        return options_.offer_555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    case 24:
        return SDL_MasksToPixelFormatEnum(24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    default:
        // 32 bits, and the desktop of a windowed program. The top byte is unused, as in X8R8G8B8,
        // but declaring it as alpha makes SDL's colour keys compare the colour bits alone, as a
        // display compares them; no blit ever blends with it.
        return SDL_PIXELFORMAT_ARGB8888;
    }
}

// The alpha mask SDL gives for the 32-bit format is read and left out of the answer, so callers
// see that byte as unused. SDL's own bit count is ignored too: it says 15 for RGB555, where two
// bytes of storage give 16.
dd_pixel_format dd_display::pixel_format() const
{
    int bpp = 0;
    dd_pixel_format format;
    uint32_t alpha = 0;
    SDL_PixelFormatEnumToMasks(format_enum(), &bpp, &format.r_bit_mask, &format.g_bit_mask, &format.b_bit_mask, &alpha);
    // Storage bits, as DirectDraw counts them: 32 for X8R8G8B8, 16 for X1R5G5B5.
    format.rgb_bit_count = uint32_t(SDL_BYTESPERPIXEL(format_enum()) * 8);
    return format;
}

uint32_t dd_display::create_surface(const dd_surface_desc& desc, std::shared_ptr<dd_surface>& out)
{
    // Letting go of the caller's old surface first means that, if it was the last reference to the
    // primary, the primary is gone before the check for an existing one.
    out.reset();
    if (!(desc.flags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    uint32_t width = desc.width, height = desc.height, caps = desc.caps;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (!window_)
            return DDERR_NOCOOPERATIVELEVELSET;
        if (primary_exists_)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        // The size of a primary is derived from the window below, so a caller that names one is
        // refused.
        if (desc.flags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        const bool exclusive = level_ & DDSCL_EXCLUSIVE;
        if (exclusive && mode_bits_ == 0)
            return DDERR_NOEXCLUSIVEMODE;
        // A full-screen primary is the mode; a windowed one is the whole desktop, of which the
        // window shows its client area.
        width = uint32_t(window_->frame_width());
        height = uint32_t(window_->frame_height());
        if (!exclusive) {
            const tb_rect desktop = window_->desktop_rect();
            // The larger of the two keeps the surface at least as big as the window's frame, which
            // client_area needs for its clamping range. A 1920 wide desktop with a 640 wide frame
            // gives 1920.
            width = uint32_t(std::max(desktop.width(), window_->frame_width()));
            height = uint32_t(std::max(desktop.height(), window_->frame_height()));
        }
        caps |= DDSCAPS_VISIBLE | DDSCAPS_SYSTEMMEMORY;
        if (caps & DDSCAPS_FLIP) {
            if (!exclusive)
                return DDERR_NOEXCLUSIVEMODE;
            if (!(caps & DDSCAPS_COMPLEX) || !(desc.flags & DDSD_BACKBUFFERCOUNT) || desc.back_buffer_count != 1)
                return DDERR_INVALIDPARAMS;
            caps |= DDSCAPS_FRONTBUFFER;
        }
    } else {
        if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT) || width == 0 || height == 0)
            return DDERR_INVALIDPARAMS;
        if (caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX))
            return DDERR_INVALIDCAPS;
        // The limit keeps sizes in range: 16384 pixels of 4 bytes make a pitch of 65536, which
        // fits SDL's int, and 16384 such rows make 1 GiB.
        if (width > largest_side)
            return DDERR_TOOBIGWIDTH;
        if (height > largest_side)
            return DDERR_TOOBIGHEIGHT;
        caps |= DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    }
    std::shared_ptr<dd_surface> surface(new dd_surface(this, width, height, caps));
    if (!surface->allocate())
        return DDERR_OUTOFMEMORY;
    if (caps & DDSCAPS_FLIP) {
        // Without the primary bit the back buffer doesn't count as visible, so draws on it are
        // queued. The flip bit stays, but flip still refuses it because it has no back buffer of
        // its own.
        const uint32_t back_caps =
            (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE)) | DDSCAPS_BACKBUFFER;
        surface->back_buffer_.reset(new dd_surface(this, width, height, back_caps));
        if (!surface->back_buffer_->allocate())
            return DDERR_OUTOFMEMORY;
        // A plain pointer, not an owning one, since the front already owns the back buffer; the
        // front's destructor clears it.
        surface->back_buffer_->front_ = surface.get();
    }
    // Set only once every allocation has succeeded, so a failed attempt doesn't block the next
    // one.
    if (caps & DDSCAPS_PRIMARYSURFACE)
        primary_exists_ = true;
    out = std::move(surface);
    return DD_OK;
}

void dd_display::mark_surfaces_lost()
{
    // Commands queued earlier run while their surfaces still count as good. Left in the queue,
    // they could later draw over memory that restore has cleared.
    flush();
    for (dd_surface* s : surfaces_)
        s->lost_ = true;
}

// The new version marks the destination as changed: a later copy from it carries a number that the
// last frame's command did not have, so the two frames compare as different. The caller has
// already noted the source's version.
void dd_display::record(const command& c)
{
    c.dest->version_ = next_version();
    pending_.push_back(c);
    frame_.push_back(c);
}

void dd_display::flush()
{
    if (pending_.empty())
        return;
    // Part of the frame has now really been drawn, so the next present may no longer treat it as
    // skippable. frame_ keeps its commands; only pending_ is emptied.
    frame_flushed_ = true;
    for (const command& c : pending_)
        execute(c);
    pending_.clear();
}

void dd_display::execute(const command& c)
{
    SDL_Rect dest = sdl_rect(c.dest_rect);
    // Run-length data of a keyed surface is made again after anything draws into it.
    const bool recode = c.dest->has_key_;
    // Both views share one block of memory, but keyed_ also carries encoded data made from it.
    // Locking before the draw and unlocking after it makes SDL encode the new pixels; otherwise
    // later keyed copies would show the old ones.
    if (recode)
        SDL_LockSurface(c.dest->keyed_);
    switch (c.kind) {
    case command::fill:
        // The colour is a raw pixel value in the surface's own format and is not converted.
        SDL_FillRect(c.dest->plain_, &dest, c.colour);
        break;
    case command::copy: {
        if (!c.keyed) {
            copy_rows(c.source->plain_, c.source_rect, c.dest->plain_, c.dest_rect.left, c.dest_rect.top);
            break;
        }
        SDL_Rect source = sdl_rect(c.source_rect);
        SDL_BlitSurface(c.source->keyed_, &source, c.dest->plain_, &dest);
        break;
    }
    case command::stretch: {
        SDL_Rect source = sdl_rect(c.source_rect);
        SDL_Surface* from = c.source->plain_;
        if (c.keyed) {
            // A scaled copy cannot use run-length data: a view with the key alone.
            from = SDL_CreateRGBSurfaceWithFormatFrom(c.source->memory_.data(), int(c.source->width_),
                                                      int(c.source->height_), 0, c.source->plain_->pitch,
                                                      c.source->plain_->format->format);
            if (!from)
                break;
            // SDL turns blending on for a new surface whose format has alpha. The 32-bit format
            // declares its unused byte as alpha, so with that byte at zero a blended copy would
            // draw nothing.
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            SDL_SetColorKey(from, SDL_TRUE, c.source->key_);
        }
        SDL_BlitScaled(from, &source, c.dest->plain_, &dest);
        if (c.keyed)
            SDL_FreeSurface(from);
        break;
    }
    }
    if (recode)
        SDL_UnlockSurface(c.dest->keyed_);
}

// Shows the frame unless it is the one on screen already; waits for the refresh either way.
uint32_t dd_display::present(dd_surface& frame, const command* final_copy)
{
    if (!window_ || !window_->exists())
        return DD_OK;
    // Before the first drawn frame last_frame_ holds nothing real, and an empty frame would match
    // it. After that, a frame is skipped only if none of it was run early, no pixels were changed
    // directly, and its commands equal the last drawn frame's, source versions included.
    const bool unchanged = frames_drawn_ > 0 && !frame_flushed_ && !frame_touched_ && frame_ == last_frame_;
    frame_flushed_ = false;
    frame_touched_ = false;
    if (unchanged) {
        // The commands are dropped without running, as their result is already on screen.
        // last_frame_ stays as it is for the next comparison.
        pending_.clear();
        frame_.clear();
        ++frames_unchanged_;
        window_->wait_refresh();
        return DD_OK;
    }
    flush();
    // The copy onto the visible surface comes after the queue because its source may be drawn by
    // those very commands.
    if (final_copy)
        execute(*final_copy);
    // The flush above has just set this flag; left set, it would stop the next frame from being
    // recognised as unchanged.
    frame_flushed_ = false;
    last_frame_.swap(frame_);
    frame_.clear();
    ++frames_drawn_;
    return window_->present(frame.shown_view()) ? DD_OK : DDERR_GENERIC;
}

// Queued commands hold plain pointers to surfaces, so those that read or draw this one must run
// while it still exists. The destructor calls this before it frees the SDL views.
void dd_display::forget(dd_surface* surface)
{
    const bool used = std::any_of(pending_.begin(), pending_.end(),
                                  [surface](const command& c) { return c.dest == surface || c.source == surface; });
    if (used)
        flush();
    std::erase(surfaces_, surface);
}

// --- dd_surface ---

dd_surface::dd_surface(dd_display* display, uint32_t width, uint32_t height, uint32_t caps)
    : display_(display), width_(width), height_(height), caps_(caps)
{
    // The list holds plain pointers and owns nothing; forget takes the entry out again on
    // destruction.
    display_->surfaces_.push_back(this);
}

dd_surface::~dd_surface()
{
    SDL_FreeSurface(client_view_);
    if (display_) {
        display_->forget(this);
        if (caps_ & DDSCAPS_PRIMARYSURFACE)
            display_->primary_exists_ = false;
    }
    // A user may still hold the back buffer through get_attached_surface, so its pointer to this
    // front must not dangle.
    if (back_buffer_)
        back_buffer_->front_ = nullptr;
    SDL_FreeSurface(keyed_);
    SDL_FreeSurface(plain_);
}

bool dd_surface::allocate()
{
    const uint32_t format = display_->format_enum();
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 2 bytes take 10, and (10 + 3) / 4
    // * 4 gives 12.
    const int64_t pitch = (int64_t(width_) * SDL_BYTESPERPIXEL(format) + 3) / 4 * 4;
    try {
        memory_.assign(size_t(pitch) * height_, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Two views of the same memory: plain_ for drawing and unkeyed copies, keyed_ for the colour
    // key and its run-length data. What is drawn through one is in the other's pixels at once.
    plain_ = view_of(memory_, width_, height_, int(pitch), format);
    keyed_ = view_of(memory_, width_, height_, int(pitch), format);
    // Blending is on by default for formats with alpha. The memory starts as zeros, so in the
    // 32-bit format each copy would otherwise count as fully transparent.
    SDL_SetSurfaceBlendMode(plain_, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(keyed_, SDL_BLENDMODE_NONE);
    version_ = display_->next_version();
    return plain_ && keyed_;
}

// Loss is reported before a lock. A locked surface can be neither source nor destination of a
// draw, so no command is queued for it while its user writes to the pixels.
uint32_t dd_surface::check_use() const
{
    if (!display_ || lost_)
        return DDERR_SURFACELOST;
    if (locked_)
        return DDERR_SURFACEBUSY;
    return DD_OK;
}

bool dd_surface::is_visible() const
{
    return caps_ & DDSCAPS_PRIMARYSURFACE;
}

bool dd_surface::is_desktop() const
{
    return (caps_ & DDSCAPS_PRIMARYSURFACE) && !(caps_ & DDSCAPS_FLIP);
}

// In exclusive mode, and for surfaces other than the desktop, this is the whole surface.
tb_rect dd_surface::client_area() const
{
    tb_rect r{0, 0, int32_t(width_), int32_t(height_)};
    if (is_desktop() && display_ && display_->window_ && !(display_->level_ & DDSCL_EXCLUSIVE)) {
        const tb_rect client = display_->window_->client_rect();
        // A window partly off the desktop shows the part of the desktop surface nearest to it.
        const int32_t w = display_->window_->frame_width(), h = display_->window_->frame_height();
        // With a desktop 1920 wide and a frame 640 wide, x stays within 0 to 1280: a window at
        // -100 shows from 0, one at 1500 from 1280. The area keeps the full frame size either way.
        const int32_t x = std::clamp(client.left, 0, int32_t(width_) - w);
        const int32_t y = std::clamp(client.top, 0, int32_t(height_) - h);
        r = {x, y, x + w, y + h};
    }
    return r;
}

// The pixels the window shows: all of a surface, or the client area of the desktop.
SDL_Surface* dd_surface::shown_view()
{
    const tb_rect area = client_area();
    if (area == whole(*this))
        return plain_;
    if (!client_view_ || area != client_view_area_) {
        SDL_FreeSurface(client_view_);
        const int bytes = plain_->format->BytesPerPixel;
        // The view starts inside the desktop's memory and keeps its pitch, so each row skips the
        // pixels outside the window. At left 100, top 50, pitch 7680 and 4 bytes a pixel it begins
        // at byte 384400. It is made again only when the area moves, since new drawing shows
        // through it anyway.
        client_view_ = SDL_CreateRGBSurfaceWithFormatFrom(
            memory_.data() + ptrdiff_t(area.top) * plain_->pitch + ptrdiff_t(area.left) * bytes, area.width(),
            area.height(), 0, plain_->pitch, plain_->format->format);
        client_view_area_ = area;
    }
    return client_view_;
}

// For changes that are not in the command list: the new version tells later copies apart from
// earlier ones, and the flag keeps the next present from being skipped.
void dd_surface::touch()
{
    if (!display_)
        return;
    version_ = display_->next_version();
    display_->frame_touched_ = true;
}

// A flip shows the back buffer without copying it; the front buffer takes its pixels only when
// something draws on it directly.
void dd_surface::sync_front()
{
    if (!front_stale_ || !back_buffer_)
        return;
    // Front and back are created together with the same size and format, so the whole block can be
    // copied at once.
    std::memcpy(memory_.data(), back_buffer_->memory_.data(), memory_.size());
    front_stale_ = false;
}

uint32_t dd_surface::get_attached_surface(uint32_t caps, std::shared_ptr<dd_surface>& out)
{
    out.reset();
    if (!(caps & DDSCAPS_BACKBUFFER) || !back_buffer_)
        return DDERR_NOTFOUND;
    out = back_buffer_;
    return DD_OK;
}

uint32_t dd_surface::lock(dd_surface_desc& out, uint32_t)
{
    if (const uint32_t result = check_use(); result != DD_OK)
        return result;
    // The caller gets raw memory, so queued draws into this surface must be in it, and queued
    // copies from it must read the old pixels before the caller changes them.
    display_->flush();
    sync_front();
    if (SDL_LockSurface(keyed_) != 0)
        return DDERR_GENERIC;
    locked_ = true;
    get_surface_desc(out);
    // Added after get_surface_desc, which resets the whole description and never reports a pixel
    // pointer itself.
    out.flags |= DDSD_LPSURFACE;
    out.surface = keyed_->pixels;
    return DD_OK;
}

// Loss is not checked, so a surface lost while locked can still be unlocked. Unlocking makes SDL
// encode a keyed surface afresh, and on the visible surface it shows the result immediately.
uint32_t dd_surface::unlock()
{
    if (!display_)
        return DDERR_SURFACELOST;
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    SDL_UnlockSurface(keyed_);
    touch();
    if (is_visible())
        return display_->present(*this);
    return DD_OK;
}

uint32_t dd_surface::set_color_key(uint32_t flags, const dd_color_key& key)
{
    if (!display_)
        return DDERR_SURFACELOST;
    if (!(flags & DDCKEY_SRCBLT))
        return DDERR_UNSUPPORTED;
    // Keyed copies already queued were asked for under the old key, and execute reads the key at
    // the time it runs.
    display_->flush();
    has_key_ = true;
    // Only the low end of the key range is used: a single colour is left out, not a span.
    key_ = key.low;
    SDL_SetColorKey(keyed_, SDL_TRUE, key_);
    SDL_SetSurfaceRLE(keyed_, 1);
    touch();
    return DD_OK;
}

// Copies without scaling. Rectangles are never clipped: 100 pixels placed at x 600 on a surface
// 640 wide would end at 700, so the call fails and draws nothing.
uint32_t dd_surface::blt_fast(int32_t x, int32_t y, dd_surface* source, const tb_rect* source_rect, uint32_t flags)
{
    if (!source)
        return DDERR_INVALIDPARAMS;
    if (const uint32_t result = check_use(); result != DD_OK)
        return result;
    if (const uint32_t result = source->check_use(); result != DD_OK)
        return result;
    const tb_rect from = source_rect ? *source_rect : whole(*source);
    const tb_rect to{x, y, x + from.width(), y + from.height()};
    if (!inside(from, source->width_, source->height_) || !inside(to, width_, height_))
        return DDERR_INVALIDRECT;
    const bool keyed = flags & DDBLTFAST_SRCCOLORKEY;
    if (keyed && !source->has_key_)
        return DDERR_NOCOLORKEY;
    // The source's version is taken now, so the command describes the pixels as they stand at this
    // call even if it runs later.
    dd_display::command c{dd_display::command::copy, keyed, this, source, source->version_, to, from, 0};
    if (!is_visible()) {
        display_->record(c);
        return DD_OK;
    }
    // Drawing on the visible surface shows at once.
    display_->flush();
    sync_front();
    display_->execute(c);
    touch();
    return display_->present(*this);
}

// Fills or copies with scaling; null rectangles stand for the whole surface. As in blt_fast,
// rectangles that reach outside are refused, and draws on a surface that isn't visible are queued.
uint32_t dd_surface::blt(const tb_rect* dest_rect, dd_surface* source, const tb_rect* source_rect, uint32_t flags,
                         const dd_blt_fx* fx)
{
    if (const uint32_t result = check_use(); result != DD_OK)
        return result;
    const tb_rect to = dest_rect ? *dest_rect : whole(*this);
    if (!inside(to, width_, height_))
        return DDERR_INVALIDRECT;
    dd_display::command c;
    c.dest = this;
    c.dest_rect = to;
    if (flags & DDBLT_COLORFILL) {
        if (!fx)
            return DDERR_INVALIDPARAMS;
        c.kind = dd_display::command::fill;
        c.colour = fx->fill_color;
    } else {
        if (!source)
            return DDERR_INVALIDPARAMS;
        if (const uint32_t result = source->check_use(); result != DD_OK)
            return result;
        c.kind = dd_display::command::stretch;
        c.source = source;
        c.source_version = source->version_;
        c.source_rect = source_rect ? *source_rect : whole(*source);
        c.keyed = flags & DDBLT_KEYSRC;
        if (!inside(c.source_rect, source->width_, source->height_))
            return DDERR_INVALIDRECT;
        if (c.keyed && !source->has_key_)
            return DDERR_NOCOLORKEY;
    }
    if (!is_visible()) {
        display_->record(c);
        return DD_OK;
    }
    // A whole frame copied onto the visible surface is the windowed present: the frame queued
    // since the last one may be the frame on screen already.
    const bool whole_frame = c.kind == dd_display::command::stretch && !c.keyed && c.dest_rect == client_area() &&
                             c.source_rect == whole(*source);
    // The queue is not run first, as that would count as an early flush and rule out skipping.
    // present runs the queue and this copy only if the frame has changed.
    if (whole_frame)
        return display_->present(*this, &c);
    display_->flush();
    sync_front();
    display_->execute(c);
    touch();
    return display_->present(*this);
}

// The buffers don't trade places: the window is shown the back buffer, which keeps its pixels and
// stays the back buffer. The front is only marked stale and takes the pixels in sync_front.
uint32_t dd_surface::flip(uint32_t)
{
    if (!display_ || lost_ || (back_buffer_ && back_buffer_->lost_))
        return DDERR_SURFACELOST;
    if (!(caps_ & DDSCAPS_FLIP) || !back_buffer_)
        return DDERR_NOTFLIPPABLE;
    if (locked_ || back_buffer_->locked_)
        return DDERR_SURFACEBUSY;
    front_stale_ = true;
    return display_->present(*back_buffer_);
}

// Queued draws are not reported as unfinished, since whatever needs their pixels runs the queue
// first.
uint32_t dd_surface::get_blt_status(uint32_t flags)
{
    if (!display_ || lost_)
        return DDERR_SURFACELOST;
    if (!(flags & (DDGBS_CANBLT | DDGBS_ISBLTDONE)))
        return DDERR_INVALIDPARAMS;
    return DD_OK;
}

uint32_t dd_surface::is_lost()
{
    return !display_ || lost_ ? DDERR_SURFACELOST : DD_OK;
}

uint32_t dd_surface::restore()
{
    if (!display_)
        return DDERR_WRONGMODE;
    if (!lost_)
        return DD_OK;
    // The display's options can make restoring fail with a chosen code; the surface then stays
    // lost.
    if (display_->options_.restore_result != DD_OK)
        return display_->options_.restore_result;
    // The memory comes back; what it held is gone until the owner fills it again.
    std::fill(memory_.begin(), memory_.end(), uint8_t(0));
    lost_ = false;
    locked_ = false;
    if (has_key_) {
        // The pair makes SDL encode the cleared pixels; without it keyed copies would still draw
        // from the data made before the loss.
        SDL_LockSurface(keyed_);
        SDL_UnlockSurface(keyed_);
    }
    touch();
    if (back_buffer_)
        back_buffer_->restore();
    return DD_OK;
}

// Answers for a lost surface too, and fails only once the display is gone.
uint32_t dd_surface::get_caps(uint32_t& caps, uint32_t& caps2)
{
    if (!display_)
        return DDERR_SURFACELOST;
    caps = caps_;
    caps2 = 0;
    return DD_OK;
}

// Works even without a display, but then the pixel format keeps its default values.
uint32_t dd_surface::get_surface_desc(dd_surface_desc& out)
{
    out = {};
    out.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    out.width = width_;
    out.height = height_;
    out.pitch = plain_ ? plain_->pitch : 0;
    out.caps = caps_;
    if (display_)
        out.pixel_format = display_->pixel_format();
    if (back_buffer_) {
        out.flags |= DDSD_BACKBUFFERCOUNT;
        out.back_buffer_count = 1;
    }
    return DD_OK;
}

// --- the surface trace's capability words ---

std::string dd_caps_text(dd_surface* surface)
{
    uint32_t caps = 0, caps2 = 0;
    if (!surface || surface->get_caps(caps, caps2) != DD_OK)
        return {};
    struct flag {
        uint32_t bits;
        const char* name;
    };
    static const flag caps_words[] = {
        {DDSCAPS_3DDEVICE, "3DDEVICE"},
        {DDSCAPS_ALLOCONLOAD, "ALLOCONLOAD"},
        {DDSCAPS_ALPHA, "ALPHA"},
        {DDSCAPS_BACKBUFFER, "BACKBUFFER"},
        {DDSCAPS_COMPLEX, "COMPLEX"},
        {DDSCAPS_FLIP, "FLIP"},
        {DDSCAPS_FRONTBUFFER, "FRONTBUFFER"},
        {DDSCAPS_HWCODEC, "HWCODEC"},
        {DDSCAPS_LIVEVIDEO, "LIVEVIDEO"},
        {DDSCAPS_LOCALVIDMEM, "LOCALVIDMEM"},
        {DDSCAPS_MIPMAP, "MIPMAP"},
        {DDSCAPS_MODEX, "MODEX"},
        {DDSCAPS_NONLOCALVIDMEM, "NONLOCALVIDMEM"},
        {DDSCAPS_OFFSCREENPLAIN, "OFFSCREENPLAIN"},
        {DDSCAPS_OPTIMIZED, "OPTIMIZED"},
        {DDSCAPS_OVERLAY, "OVERLAY"},
        {DDSCAPS_OWNDC, "OWNDC"},
        {DDSCAPS_PALETTE, "PALETTE"},
        {DDSCAPS_PRIMARYSURFACE, "PRIMARYSURFACE"},
        {DDSCAPS_STANDARDVGAMODE, "STANDARDVGAMODE"},
        {DDSCAPS_SYSTEMMEMORY, "SYSTEMMEMORY"},
        {DDSCAPS_TEXTURE, "TEXTURE"},
        {DDSCAPS_VIDEOMEMORY, "VIDEOMEMORY"},
        {DDSCAPS_VIDEOPORT, "VIDEOPORT"},
        {DDSCAPS_VISIBLE, "VISIBLE"},
        {DDSCAPS_WRITEONLY, "WRITEONLY"},
        {DDSCAPS_ZBUFFER, "ZBUFFER"},
    };
    static const flag caps2_words[] = {
        {DDSCAPS2_CUBEMAP, "CUBEMAP"},
        {DDSCAPS2_CUBEMAP_POSITIVEX, "CUBEMAP_POSITIVEX"},
        {DDSCAPS2_CUBEMAP_NEGATIVEX, "CUBEMAP_NEGATIVEX"},
        {DDSCAPS2_CUBEMAP_POSITIVEY, "CUBEMAP_POSITIVEY"},
        {DDSCAPS2_CUBEMAP_NEGATIVEY, "CUBEMAP_NEGATIVEY"},
        {DDSCAPS2_CUBEMAP_POSITIVEZ, "CUBEMAP_POSITIVEZ"},
        {DDSCAPS2_CUBEMAP_NEGATIVEZ, "CUBEMAP_NEGATIVEZ"},
        {DDSCAPS2_CUBEMAP_ALLFACES, "CUBEMAP_ALLFACES"}, // any of the six faces
        {DDSCAPS2_D3DTEXTUREMANAGE, "D3DTEXTUREMANAGE"},
        {DDSCAPS2_DONOTPERSIST, "DONOTPERSIST"},
        {DDSCAPS2_HARDWAREDEINTERLACE, "HARDWAREDEINTERLACE"},
        {DDSCAPS2_HINTANTIALIASING, "HINTANTIALIASING"},
        {DDSCAPS2_HINTDYNAMIC, "HINTDYNAMIC"},
        {DDSCAPS2_HINTSTATIC, "HINTSTATIC"},
        {DDSCAPS2_MIPMAPSUBLEVEL, "MIPMAPSUBLEVEL"},
        {DDSCAPS2_OPAQUE, "OPAQUE"},
        {DDSCAPS2_STEREOSURFACELEFT, "STEREOSURFACELEFT"},
        {DDSCAPS2_TEXTUREMANAGE, "TEXTUREMANAGE"},
    };
    std::string text;
    for (const flag& f : caps_words)
        if (caps & f.bits)
            text += std::string(f.name) + " ";
    for (const flag& f : caps2_words)
        if (caps2 & f.bits)
            text += std::string(f.name) + " ";
    return text;
}
