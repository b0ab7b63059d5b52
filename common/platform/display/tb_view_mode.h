// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the player's picture is put on the screen: full screen (a borderless window over the whole
// desktop) or a window of its own, scaled with its aspect kept, by whole multiples or stretched
// over everything, smoothed or with sharp pixels. The choice made with the window keys is kept
// in the option store for the next start; the command line may set it for one run.
#include "core/tb_rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class tb_scale { aspect, integer, stretch };
// sharp: each pixel made a whole number of pixels by nearest, to the next whole multiple of the
// picture at or above the size shown, then scaled linearly to that size; every picture pixel is
// as wide as the next within one pixel of the screen, with at most one blended pixel at its edges.
enum class tb_filter { linear, nearest, sharp };

struct tb_view_mode {
    bool windowed = false;
    tb_scale scale = tb_scale::aspect;
    tb_filter filter = tb_filter::linear;
    bool operator==(const tb_view_mode&) const = default;
};

// What the command line asks for this run; whatever it leaves open comes from the option store.
struct tb_view_request {
    std::optional<bool> windowed;
    std::optional<tb_scale> scale;
    std::optional<tb_filter> filter;
    std::optional<int> display; // the display to start full screen on, 0 the first
};

// The names used on the command line and in the option store: "aspect", "integer", "stretch",
// "linear", "nearest", "sharp".
const char* tb_scale_name(tb_scale scale);
const char* tb_filter_name(tb_filter filter);
std::optional<tb_scale> tb_scale_named(const std::string& name);
std::optional<tb_filter> tb_filter_named(const std::string& name);
// The next filter, as F8 goes through them: linear, nearest, sharp, linear.
tb_filter tb_next_filter(tb_filter filter);

// The option store's values of the view: "window_mode" ("fullscreen" or "windowed"),
// "window_scale" and "window_filter", under the player's key. Missing or unknown values give
// the defaults (full screen, aspect, linear).
tb_view_mode tb_stored_view_mode();
// Writes the three values; false when the store cannot be written.
bool tb_store_view_mode(const tb_view_mode& mode);

// The option store's "window_outlines" ("shown" or anything else, hidden): whether the player
// outlines the places a click reaches (its F7 key).
bool tb_stored_outlines();
bool tb_store_outlines(bool shown);

// The stored mode with the run's request laid over it.
tb_view_mode tb_start_view_mode(const tb_view_request& request);
// The same for a start on that display: on a display other than the first, a full screen or
// window chosen with the window keys on it ("window_mode_N", kept beside "window_mode") comes
// before the one chosen last anywhere; the first display has "window_mode" alone.
tb_view_mode tb_start_view_mode(const tb_view_request& request, int display);
// Keeps the full screen or window chosen on that display: as the last choice ("window_mode", the
// other stored values written back as they were) and, on another display than the first, as its own.
bool tb_store_windowed(int display, bool windowed);

// The display a window starts on: the one asked for when there is such a display, else the one
// with the pointer on it, else the first. bounds are the displays' places on the desktop.
int tb_start_display(std::optional<int> asked, const std::vector<tb_rect>& bounds, int pointer_x, int pointer_y);

// Where a frame of frame_w x frame_h goes in an output of out_w x out_h pixels: aspect, the
// largest rectangle of the frame's shape, centred; integer, the largest whole multiple of the
// frame that fits, centred (the frame's shape shrunk to fit when not even one does); stretch,
// the whole output.
tb_rect tb_scaled_rect(tb_scale scale, int32_t frame_w, int32_t frame_h, int32_t out_w, int32_t out_h);

// The size of a window for a frame of frame_w x frame_h on a desktop whose usable area is
// desk_w x desk_h: twice the frame when that fits, else the frame's own size.
struct tb_window_size {
    int32_t width = 0;
    int32_t height = 0;
};
tb_window_size tb_windowed_size(int32_t frame_w, int32_t frame_h, int32_t desk_w, int32_t desk_h);
