// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our surface layer in place of DirectDraw 7: a display object from which surfaces are made,
// the cooperative level and display mode, a primary surface (a flipping chain with one back
// buffer, or a single surface over the desktop), off-screen surfaces in the display's pixel
// format, lock, source colour keys, unscaled and stretched blits, colour fill, flip, blit status
// and lost surfaces, with DirectDraw's flags and result codes.
//
// Pixels live in memory as SDL surfaces and are drawn with SDL's own blitters; keyed surfaces
// are run-length encoded, since textures do not change after their upload. Blits and fills are
// queued and carried out in order before anything can see the pixels; a frame whose queue is
// the same as the last one's (same sources with the same contents) is already on screen and is
// neither drawn nor shown again, so a static screen costs almost nothing.
#include "core/tb_rect.h"
#include "core/tb_result_codes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
class tb_window;
class dd_display;

constexpr uint32_t DDSCL_FULLSCREEN = 0x00000001;
constexpr uint32_t DDSCL_ALLOWREBOOT = 0x00000002;
constexpr uint32_t DDSCL_NORMAL = 0x00000008;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x00000010;

constexpr uint32_t DDSD_CAPS = 0x00000001;
constexpr uint32_t DDSD_HEIGHT = 0x00000002;
constexpr uint32_t DDSD_WIDTH = 0x00000004;
constexpr uint32_t DDSD_PITCH = 0x00000008;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr uint32_t DDSD_LPSURFACE = 0x00000800;
constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;

constexpr uint32_t DDSCAPS_ALPHA = 0x00000002;
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x00000004;
constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
constexpr uint32_t DDSCAPS_FLIP = 0x00000010;
constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr uint32_t DDSCAPS_OVERLAY = 0x00000080;
constexpr uint32_t DDSCAPS_PALETTE = 0x00000100;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr uint32_t DDSCAPS_TEXTURE = 0x00001000;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x00002000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr uint32_t DDSCAPS_VISIBLE = 0x00008000;
constexpr uint32_t DDSCAPS_WRITEONLY = 0x00010000;
constexpr uint32_t DDSCAPS_ZBUFFER = 0x00020000;
constexpr uint32_t DDSCAPS_OWNDC = 0x00040000;
constexpr uint32_t DDSCAPS_LIVEVIDEO = 0x00080000;
constexpr uint32_t DDSCAPS_HWCODEC = 0x00100000;
constexpr uint32_t DDSCAPS_MODEX = 0x00200000;
constexpr uint32_t DDSCAPS_MIPMAP = 0x00400000;
constexpr uint32_t DDSCAPS_ALLOCONLOAD = 0x04000000;
constexpr uint32_t DDSCAPS_VIDEOPORT = 0x08000000;
constexpr uint32_t DDSCAPS_LOCALVIDMEM = 0x10000000;
constexpr uint32_t DDSCAPS_NONLOCALVIDMEM = 0x20000000;
constexpr uint32_t DDSCAPS_STANDARDVGAMODE = 0x40000000;
constexpr uint32_t DDSCAPS_OPTIMIZED = 0x80000000;

constexpr uint32_t DDSCAPS2_HARDWAREDEINTERLACE = 0x00000002;
constexpr uint32_t DDSCAPS2_HINTDYNAMIC = 0x00000004;
constexpr uint32_t DDSCAPS2_HINTSTATIC = 0x00000008;
constexpr uint32_t DDSCAPS2_TEXTUREMANAGE = 0x00000010;
constexpr uint32_t DDSCAPS2_OPAQUE = 0x00000080;
constexpr uint32_t DDSCAPS2_HINTANTIALIASING = 0x00000100;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x00000200;
constexpr uint32_t DDSCAPS2_CUBEMAP_POSITIVEX = 0x00000400;
constexpr uint32_t DDSCAPS2_CUBEMAP_NEGATIVEX = 0x00000800;
constexpr uint32_t DDSCAPS2_CUBEMAP_POSITIVEY = 0x00001000;
constexpr uint32_t DDSCAPS2_CUBEMAP_NEGATIVEY = 0x00002000;
constexpr uint32_t DDSCAPS2_CUBEMAP_POSITIVEZ = 0x00004000;
constexpr uint32_t DDSCAPS2_CUBEMAP_NEGATIVEZ = 0x00008000;
constexpr uint32_t DDSCAPS2_CUBEMAP_ALLFACES = 0x0000FC00;
constexpr uint32_t DDSCAPS2_MIPMAPSUBLEVEL = 0x00010000;
constexpr uint32_t DDSCAPS2_D3DTEXTUREMANAGE = 0x00020000;
constexpr uint32_t DDSCAPS2_DONOTPERSIST = 0x00040000;
constexpr uint32_t DDSCAPS2_STEREOSURFACELEFT = 0x00080000;

constexpr uint32_t DDLOCK_WAIT = 0x00000001;
constexpr uint32_t DDCKEY_SRCBLT = 0x00000008;
constexpr uint32_t DDBLT_COLORFILL = 0x00000400;
constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
constexpr uint32_t DDBLT_WAIT = 0x01000000;
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr uint32_t DDBLTFAST_WAIT = 0x00000010;
constexpr uint32_t DDFLIP_WAIT = 0x00000001;
constexpr uint32_t DDGBS_CANBLT = 0x00000001;
constexpr uint32_t DDGBS_ISBLTDONE = 0x00000002;

struct dd_pixel_format {
    uint32_t rgb_bit_count = 0;
    uint32_t r_bit_mask = 0;
    uint32_t g_bit_mask = 0;
    uint32_t b_bit_mask = 0;
};

// The fields of a surface description that this layer reads and fills.
struct dd_surface_desc {
    uint32_t flags = 0; // DDSD_*
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pitch = 0;
    uint32_t back_buffer_count = 0;
    void* surface = nullptr; // the pixels, while locked
    dd_pixel_format pixel_format;
    uint32_t caps = 0;  // DDSCAPS_*
    uint32_t caps2 = 0; // DDSCAPS2_*
};

struct dd_color_key {
    uint32_t low = 0;
    uint32_t high = 0;
};

struct dd_blt_fx {
    uint32_t fill_color = 0;
};

class dd_surface {
public:
    dd_surface(const dd_surface&) = delete;
    dd_surface& operator=(const dd_surface&) = delete;
    ~dd_surface();

    uint32_t get_attached_surface(uint32_t caps, std::shared_ptr<dd_surface>& out);
    // The whole surface; DDLOCK_WAIT is implied, since nothing here is ever busy for long.
    uint32_t lock(dd_surface_desc& out, uint32_t flags);
    uint32_t unlock();
    uint32_t set_color_key(uint32_t flags, const dd_color_key& key);
    // Unscaled copy of source_rect (null: all of the source) to (x, y); no clipping.
    uint32_t blt_fast(int32_t x, int32_t y, dd_surface* source, const tb_rect* source_rect, uint32_t flags);
    // Stretched copy, or with DDBLT_COLORFILL a fill of dest_rect (null: the whole surface).
    uint32_t blt(const tb_rect* dest_rect, dd_surface* source, const tb_rect* source_rect, uint32_t flags,
                 const dd_blt_fx* fx);
    uint32_t flip(uint32_t flags);
    uint32_t get_blt_status(uint32_t flags);
    uint32_t is_lost();
    uint32_t restore();
    uint32_t get_caps(uint32_t& caps, uint32_t& caps2);
    uint32_t get_surface_desc(dd_surface_desc& out);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    friend class dd_display;
    dd_surface(dd_display* display, uint32_t width, uint32_t height, uint32_t caps);
    bool allocate();
    SDL_Surface* keyed_view() const { return keyed_; }
    uint32_t check_use() const;
    bool is_visible() const;
    bool is_desktop() const;
    tb_rect client_area() const;
    SDL_Surface* shown_view();
    void touch();
    void sync_front();

    dd_display* display_;
    uint32_t width_;
    uint32_t height_;
    uint32_t caps_;
    std::vector<uint8_t> memory_;
    SDL_Surface* plain_ = nullptr; // blits without key, fills, locks
    SDL_Surface* keyed_ = nullptr; // the same pixels, with the source key and run-length encoding
    bool has_key_ = false;
    uint32_t key_ = 0;
    bool locked_ = false;
    bool lost_ = false;
    uint64_t version_ = 0; // changes whenever the pixels or the key may have changed
    std::shared_ptr<dd_surface> back_buffer_;
    dd_surface* front_ = nullptr;        // for the back buffer: its primary
    bool front_stale_ = false;           // for a flipping primary: the back buffer was shown since
    SDL_Surface* client_view_ = nullptr; // for the desktop: the window's part of it
    tb_rect client_view_area_;
};

class dd_display {
public:
    // Tests: 16-bit modes in 5-5-5, and the result that restore gives.
    struct options_t {
        bool offer_555 = false;
        uint32_t restore_result = DD_OK;
    };

    // The display object for the primary display (DirectDrawCreateEx). The options are read
    // where they apply, so they must outlive the display; tests change them while it runs.
    static uint32_t create(const options_t& options, std::unique_ptr<dd_display>& out);
    dd_display(const dd_display&) = delete;
    dd_display& operator=(const dd_display&) = delete;
    ~dd_display();

    uint32_t set_cooperative_level(tb_window* window, uint32_t flags);
    // 16, 24 or 32 bits per pixel; the window shows the mode scaled, so any size serves.
    uint32_t set_display_mode(uint32_t width, uint32_t height, uint32_t bits_per_pixel);
    uint32_t create_surface(const dd_surface_desc& desc, std::shared_ptr<dd_surface>& out);
    dd_pixel_format pixel_format() const;

    // Tests: take every surface away as a mode switch by another program would.
    void mark_surfaces_lost();
    // Frames shown in full and frames found unchanged, for tests and measurements.
    uint64_t frames_drawn() const { return frames_drawn_; }
    uint64_t frames_unchanged() const { return frames_unchanged_; }

private:
    friend class dd_surface;
    struct command {
        enum kind_t : uint8_t { copy, stretch, fill } kind = copy;
        bool keyed = false;
        dd_surface* dest = nullptr;
        dd_surface* source = nullptr;
        uint64_t source_version = 0;
        tb_rect dest_rect;
        tb_rect source_rect;
        uint32_t colour = 0;
        bool operator==(const command&) const = default;
    };

    explicit dd_display(const options_t& options) : options_(options) {}
    uint32_t format_enum() const;
    void record(const command& c);
    void flush();
    void execute(const command& c);
    uint32_t present(dd_surface& frame, const command* final_copy = nullptr);
    void forget(dd_surface* surface);
    uint64_t next_version() { return ++version_counter_; }

    const options_t& options_;
    tb_window* window_ = nullptr;
    uint32_t level_ = 0;
    uint32_t mode_width_ = 0;
    uint32_t mode_height_ = 0;
    uint32_t mode_bits_ = 0;
    bool primary_exists_ = false;
    std::vector<dd_surface*> surfaces_;
    std::vector<command> pending_;
    std::vector<command> frame_;      // everything queued since the last present
    std::vector<command> last_frame_; // what made the frame on screen
    bool frame_flushed_ = false;      // part of this frame was carried out before the present
    bool frame_touched_ = false;      // a surface changed outside the queue since the last present
    uint64_t version_counter_ = 0;
    uint64_t frames_drawn_ = 0;
    uint64_t frames_unchanged_ = 0;
};

// The capability words of a surface for the surface trace: each flag's name without its
// prefix, followed by one blank; empty when the surface cannot tell.
std::string dd_caps_text(dd_surface* surface);
