// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/tb_gfx_texture_ddraw.h"

#include "core/tb_log.h"
#include "core/tb_result_names.h"
#include "gfx/tb_res_image.h"
#include "gfx/tb_server_gfx_ddraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Keeps a picture in one DirectDraw off-screen surface and copies it to the server's target. The
// drawing calls rely on prepare(), which returns at once while the surface is filled and not lost;
// otherwise it restores or creates the surface, locks it, decodes the file into it and sets the
// colour key. draw() goes through blit() to blit_rect(), and draw_section() goes there directly;
// blit_rect() clips and copies without scaling. uploaded_ tells a filled surface from one that
// merely exists.
void warn(const char* piece, uint32_t result)
{
    TB_LOG_WARNING(std::string("tb_gfx_texture_ddraw") + piece + dd_result_name(result));
}

void trace_surface(const char* what, dd_surface* surface, bool with_caps)
{
    if constexpr (log_surfaces) {
        std::ostringstream line;
        line << what << static_cast<const void*>(surface);
        log_flow(line.str());
        if (with_caps)
            log_flow("\tcaps: " + dd_caps_text(surface));
    }
}

// The image format of a locked surface's pixel format; false for any other.
bool image_format_of(const dd_pixel_format& f, uint32_t& format)
{
    struct row {
        uint32_t bits, red, green, blue, format;
    };
    // The masks are compared as well as the depth, since both 16-bit layouts have the same bit
    // count.
    static const row table[] = {
        {32, 0x00FF0000, 0x0000FF00, 0x000000FF, tb_format_bgra},
        {24, 0x00FF0000, 0x0000FF00, 0x000000FF, tb_format_bgr},
        {16, 0xF800, 0x07E0, 0x001F, tb_format_565},
        {16, 0x7C00, 0x03E0, 0x001F, tb_format_555},
    };
    for (const row& r : table)
        if (f.rgb_bit_count == r.bits && f.r_bit_mask == r.red && f.g_bit_mask == r.green && f.b_bit_mask == r.blue) {
            format = r.format;
            return true;
        }
    return false;
}

// Rounds halves up: 101 pixels at 0.5 give floor(51.0) = 51. Sections that share a fraction
// therefore share a pixel edge, with no gap or overlap between them.
int32_t round_edge(int32_t size, float fraction)
{
    return int32_t(std::floor(float(size) * fraction + 0.5f));
}

} // namespace

tb_gfx_texture_ddraw::tb_gfx_texture_ddraw(tb_server_gfx_ddraw* server, tb_file* file)
    : tb_gfx_texture(server, file), ddraw_(server)
{
}

tb_gfx_texture_ddraw::~tb_gfx_texture_ddraw()
{
    drop_surface();
}

void tb_gfx_texture_ddraw::drop_surface()
{
    if (!surface_)
        return;
    trace_surface("Delete dd surface: ", surface_.get(), false);
    surface_.reset();
}

bool tb_gfx_texture_ddraw::is_prepared()
{
    // A surface can be present and not lost yet hold no picture, for instance after a restore
    // whose decoding failed; uploaded_ covers that case.
    return surface_ && surface_->is_lost() == DD_OK && uploaded_;
}

bool tb_gfx_texture_ddraw::prepare()
{
    if (is_prepared())
        return true;
    // Cleared first, so that every failure below leaves the texture unprepared and the next call
    // tries again.
    uploaded_ = false;
    // The picture is decoded straight into the locked surface, in its format: no copy of it
    // lives in memory beside the surface.
    uint32_t format = 0;
    bool locked = false;
    // Called from within decode_into(), once width_ and height_ hold the new size;
    // create_surface() depends on that.
    auto into_surface = [&](int32_t w, int32_t h) -> std::optional<tb_pixel_target> {
        restore_if_lost();
        if (surface_ && (int64_t(surface_->width()) != w || int64_t(surface_->height()) != h))
            drop_surface(); // the file changed its picture since
        if (!surface_ && !create_surface())
            return std::nullopt;
        dd_surface_desc desc;
        if (!lock(desc, format))
            return std::nullopt;
        locked = true;
        return tb_pixel_target{static_cast<uint8_t*>(desc.surface), desc.pitch, format};
    };
    const bool decoded = decode_into(into_surface);
    // The surface must be unlocked even when decoding failed part way. The flag is set only after
    // lock() succeeded, as lock() undoes its own lock when it rejects the format.
    if (locked)
        surface_->unlock();
    if (!decoded)
        return false;
    // The key has to be in the surface's own pixel format, which lock() found; magenta in a 565
    // surface is 0xF81F.
    const uint32_t key = tb_res_image::pack_colour(format, 255, 0, 255);
    surface_->set_color_key(DDCKEY_SRCBLT, {key, key});
    // The base version is named on purpose: the virtual release() would drop the surface that was
    // just filled.
    tb_gfx_texture::release();
    uploaded_ = true;
    return true;
}

// A surface that cannot be restored is given up and made anew.
void tb_gfx_texture_ddraw::restore_if_lost()
{
    if (surface_ && surface_->is_lost() == DDERR_SURFACELOST) {
        // Restoring brings back the memory but not the pixels; the decoding that follows in
        // prepare() fills them in.
        const uint32_t result = surface_->restore();
        if (result != DD_OK) {
            warn(", dds->Restore, ", result);
            drop_surface();
        }
    }
}

bool tb_gfx_texture_ddraw::create_surface()
{
    if (!ddraw_->dd)
        return false;
    dd_surface_desc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    desc.width = uint32_t(width_);
    desc.height = uint32_t(height_);
    const uint32_t result = ddraw_->dd->create_surface(desc, surface_);
    if (result != DD_OK) {
        // The file's bytes stay cached for the next try.
        warn(", server.DD()->CreateSurface, ", result);
        return false;
    }
    trace_surface("New dd surface: ", surface_.get(), true);
    return true;
}

bool tb_gfx_texture_ddraw::lock(dd_surface_desc& desc, uint32_t& format)
{
    // On success the surface stays locked and the caller has to unlock it.
    const uint32_t result = surface_->lock(desc, DDLOCK_WAIT);
    if (result != DD_OK) {
        warn(", dds->Lock, ", result);
        return false;
    }
    if (!image_format_of(desc.pixel_format, format)) {
        surface_->unlock();
        TB_LOG_WARNING("tb_gfx_texture_ddraw, Unknown image format");
        return false;
    }
    return true;
}

void tb_gfx_texture_ddraw::draw_fullscreen()
{
    if (!prepare())
        return;
    // A null source rectangle means the whole surface, which Blt stretches to the output
    // rectangle.
    if (dd_surface* target = ddraw_->target())
        target->blt(&ddraw_->output_rect, surface_.get(), nullptr, DDBLT_WAIT, nullptr);
}

uint32_t tb_gfx_texture_ddraw::blit_rect(int32_t x, int32_t y, const tb_rect& source, bool keyed)
{
    if (!prepare())
        return 0;
    dd_surface* target = ddraw_->target();
    if (!target)
        return 0;
    // The source placed at the point, clipped to the drawing area, and moved back.
    const tb_rect& area = ddraw_->back_rect;
    // Added in 64 bits, since a point near the 32-bit limit plus the width could overflow.
    const int64_t right = int64_t(x) + source.width(), bottom = int64_t(y) + source.height();
    const tb_rect clipped{std::max(x, area.left), std::max(y, area.top), int32_t(std::min<int64_t>(right, area.right)),
                          int32_t(std::min<int64_t>(bottom, area.bottom))};
    if (clipped.empty())
        return 0;
    auto back = [](int32_t edge, int32_t moved, int32_t by) { return int32_t(int64_t(edge) + moved - by); };
    // With x = -10, a source from 20 to 70 and an area starting at 0, the clipped span is 0 to 40
    // and the source becomes 30 to 70.
    const tb_rect from{back(source.left, clipped.left, x), back(source.top, clipped.top, y),
                       back(source.left, clipped.right, x), back(source.top, clipped.bottom, y)};
    const uint32_t flags = DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
    // BltFast neither scales nor uses a clipper, hence the clipping by hand. The clipped position
    // is relative to the output rectangle, so its corner is added.
    return target->blt_fast(ddraw_->output_rect.left + clipped.left, ddraw_->output_rect.top + clipped.top,
                            surface_.get(), &from, flags);
}

uint32_t tb_gfx_texture_ddraw::blit(int32_t x, int32_t y, bool keyed)
{
    // The size is known once the image has been decoded.
    if (!prepare())
        return 0;
    return blit_rect(x, y, {0, 0, width_, height_}, keyed);
}

uint32_t tb_gfx_texture_ddraw::draw_section(float x, float y, float left, float top, float right, float bottom,
                                            bool keyed)
{
    // The fractions need only the size, which outlives the surface; blit_rect() prepares the
    // surface itself.
    if (!size_known_)
        prepare();
    if (!size_known_)
        return 0;
    const tb_rect section{round_edge(width_, left), round_edge(height_, top), round_edge(width_, right),
                          round_edge(height_, bottom)};
    return blit_rect(server_->to_pixel_x(x), server_->to_pixel_y(y), section, keyed);
}

uint32_t tb_gfx_texture_ddraw::draw(float x, float y, bool keyed)
{
    return blit(server_->to_pixel_x(x), server_->to_pixel_y(y), keyed);
}

void tb_gfx_texture_ddraw::release()
{
    // The size stays known after this, and the next draw fills a new surface from the file.
    uploaded_ = false;
    drop_surface();
    tb_gfx_texture::release();
}
