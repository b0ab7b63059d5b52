// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_view_mode.h"

#include "platform/system/tb_registry.h"

#include <algorithm>
#include <iterator>

namespace {

// Keeps the view choices as words in the option store and works out where the picture and its
// window go. Reading turns the words into enums, with defaults for what is not recognised; a run's
// request is laid over them without being stored. The geometry functions at the end work on plain
// numbers and touch neither the store nor a window.
constexpr const char* mode_value = "window_mode";
constexpr const char* scale_value = "window_scale";
constexpr const char* filter_value = "window_filter";
constexpr const char* outlines_value = "window_outlines";
constexpr size_t value_capacity = 32;

// The read's result is not checked: an empty or unknown text matches no name, so the callers use
// their defaults.
std::string stored_text(const char* value_name)
{
    std::string text;
    read_registry_value(brimdisc_registry_key, value_name, text, value_capacity);
    return text;
}

tb_rect centred(int32_t w, int32_t h, int32_t out_w, int32_t out_h)
{
    // An odd spare pixel goes to the right or bottom: 100 wide in 101 gives left 0 and right 100.
    const int32_t left = (out_w - w) / 2, top = (out_h - h) / 2;
    return {left, top, left + w, top + h};
}

tb_rect aspect_rect(int32_t frame_w, int32_t frame_h, int32_t out_w, int32_t out_h)
{
    // Compares the two shapes by cross multiplication, in 64 bits so the products cannot overflow.
    // A 640x480 frame in 1920x1080 has 921600 > 691200, so the height is filled, the width is 1080
    // * 640 / 480 = 1440 and left is 240. In 1280x1024 the width is filled instead, with height
    // 960 and top 32.
    if (int64_t(out_w) * frame_h > int64_t(out_h) * frame_w)
        return centred(int32_t(int64_t(out_h) * frame_w / frame_h), out_h, out_w, out_h);
    return centred(out_w, int32_t(int64_t(out_w) * frame_h / frame_w), out_w, out_h);
}

} // namespace

const char* tb_scale_name(tb_scale scale)
{
    switch (scale) {
    case tb_scale::integer:
        return "integer";
    case tb_scale::stretch:
        return "stretch";
    default:
        return "aspect";
    }
}

namespace {

// Both arrays are indexed by the enum's value, so their order must stay that of tb_filter.
constexpr tb_filter filters[] = {tb_filter::linear, tb_filter::nearest, tb_filter::sharp};
constexpr const char* filter_names[] = {"linear", "nearest", "sharp"};

} // namespace

const char* tb_filter_name(tb_filter filter)
{
    return filter_names[size_t(filter)];
}

tb_filter tb_next_filter(tb_filter filter)
{
    // The remainder wraps the last to the first: sharp is 2, and 3 % 3 is 0, linear.
    return filters[(size_t(filter) + 1) % std::size(filters)];
}

std::optional<tb_scale> tb_scale_named(const std::string& name)
{
    // Compares with the very names that are written, so reading and writing cannot drift apart.
    // The match is case-sensitive.
    for (tb_scale scale : {tb_scale::aspect, tb_scale::integer, tb_scale::stretch})
        if (name == tb_scale_name(scale))
            return scale;
    return std::nullopt;
}

std::optional<tb_filter> tb_filter_named(const std::string& name)
{
    for (tb_filter filter : filters)
        if (name == tb_filter_name(filter))
            return filter;
    return std::nullopt;
}

tb_view_mode tb_stored_view_mode()
{
    tb_view_mode mode;
    mode.windowed = stored_text(mode_value) == "windowed";
    mode.scale = tb_scale_named(stored_text(scale_value)).value_or(tb_scale::aspect);
    mode.filter = tb_filter_named(stored_text(filter_value)).value_or(tb_filter::linear);
    return mode;
}

bool tb_store_view_mode(const tb_view_mode& mode)
{
    // Stops at the first write that fails; values written before it stay changed.
    return write_registry_value(brimdisc_registry_key, mode_value, mode.windowed ? "windowed" : "fullscreen") &&
           write_registry_value(brimdisc_registry_key, scale_value, tb_scale_name(mode.scale)) &&
           write_registry_value(brimdisc_registry_key, filter_value, tb_filter_name(mode.filter));
}

bool tb_stored_outlines()
{
    return stored_text(outlines_value) == "shown";
}

bool tb_store_outlines(bool shown)
{
    return write_registry_value(brimdisc_registry_key, outlines_value, shown ? "shown" : "hidden");
}

tb_view_mode tb_start_view_mode(const tb_view_request& request)
{
    tb_view_mode mode = tb_stored_view_mode();
    mode.windowed = request.windowed.value_or(mode.windowed);
    mode.scale = request.scale.value_or(mode.scale);
    mode.filter = request.filter.value_or(mode.filter);
    return mode;
}

namespace {

std::string display_mode_value(int display)
{
    return std::string(mode_value) + "_" + std::to_string(display);
}

} // namespace

tb_view_mode tb_start_view_mode(const tb_view_request& request, int display)
{
    tb_view_mode mode = tb_start_view_mode(request);
    const std::string kept = display > 0 ? stored_text(display_mode_value(display).c_str()) : "";
    // The run's request comes first, then this display's own value, then the last choice anywhere.
    // A text other than the two known words changes nothing.
    if (!request.windowed && (kept == "windowed" || kept == "fullscreen"))
        mode.windowed = kept == "windowed";
    return mode;
}

bool tb_store_windowed(int display, bool windowed)
{
    // The other values are written back as stored, so that each stands on one line.
    tb_view_mode stored = tb_stored_view_mode();
    stored.windowed = windowed;
    if (!tb_store_view_mode(stored))
        return false;
    // The first display is done once window_mode is written; another display also needs its own
    // value written to succeed.
    return display <= 0 || write_registry_value(brimdisc_registry_key, display_mode_value(display).c_str(),
                                                windowed ? "windowed" : "fullscreen");
}

int tb_start_display(std::optional<int> asked, const std::vector<tb_rect>& bounds, int pointer_x, int pointer_y)
{
    if (asked && *asked >= 0 && size_t(*asked) < bounds.size())
        return *asked;
    // Right and bottom edges are exclusive, so with displays at 0 to 1920 and 1920 to 3840, a
    // pointer at x 1920 is on the second. Where displays overlap, the lower index wins.
    for (size_t i = 0; i < bounds.size(); ++i)
        if (pointer_x >= bounds[i].left && pointer_x < bounds[i].right && pointer_y >= bounds[i].top &&
            pointer_y < bounds[i].bottom)
            return int(i);
    return 0;
}

tb_rect tb_scaled_rect(tb_scale scale, int32_t frame_w, int32_t frame_h, int32_t out_w, int32_t out_h)
{
    // Also keeps zero frame sizes away from the divisions below.
    if (frame_w <= 0 || frame_h <= 0 || out_w <= 0 || out_h <= 0)
        return {0, 0, std::max(out_w, 0), std::max(out_h, 0)};
    switch (scale) {
    case tb_scale::stretch:
        return {0, 0, out_w, out_h};
    case tb_scale::integer: {
        // The tighter direction decides: 640x480 in 1920x1080 allows 3 across but 2 down, so it is
        // shown at 1280x960 from (320, 60). In 600x400 the result is 0, and the frame is shrunk by
        // aspect_rect.
        const int32_t times = std::min(out_w / frame_w, out_h / frame_h);
        if (times >= 1)
            return centred(frame_w * times, frame_h * times, out_w, out_h);
        return aspect_rect(frame_w, frame_h, out_w, out_h);
    }
    default:
        return aspect_rect(frame_w, frame_h, out_w, out_h);
    }
}

tb_window_size tb_windowed_size(int32_t frame_w, int32_t frame_h, int32_t desk_w, int32_t desk_h)
{
    // An exact fit counts, and both directions must fit: 640x480 doubles on 1280x960 but not on
    // 1366x768, where 960 is too tall. A desktop smaller than the frame does not shrink the
    // window.
    if (int64_t(frame_w) * 2 <= desk_w && int64_t(frame_h) * 2 <= desk_h)
        return {frame_w * 2, frame_h * 2};
    return {frame_w, frame_h};
}
