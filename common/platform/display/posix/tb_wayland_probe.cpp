// SPDX-License-Identifier: GPL-3.0-or-later
// The compositor is asked for its globals once, through a connection of its own that is closed
// again before SDL makes its own: a seat among them is what SDL's Wayland start relies on.
#include "platform/display/tb_video_start.h"

#include <wayland-client.h>

#include <poll.h>

#include <chrono>
#include <cstring>

namespace {

struct probe_state {
    bool seat = false;
    bool done = false;
};

void global_added(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        static_cast<probe_state*>(data)->seat = true;
}

void global_removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener = {global_added, global_removed};

void sync_done(void* data, wl_callback*, uint32_t)
{
    static_cast<probe_state*>(data)->done = true;
}

const wl_callback_listener sync_listener = {sync_done};

// Reads and dispatches the compositor's events until the sync's answer came, waiting at most
// until the deadline: a compositor that hangs must not hang the player.
bool answered(wl_display* display, probe_state& state, std::chrono::steady_clock::time_point deadline)
{
    while (!state.done) {
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        if (state.done) {
            wl_display_cancel_read(display);
            break;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        if (wl_display_read_events(display) != 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

} // namespace

tb_wayland_probe tb_probe_wayland(int timeout_ms)
{
    tb_wayland_probe result;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    probe_state state;
    wl_registry* registry = wl_display_get_registry(display);
    wl_callback* sync = wl_display_sync(display);
    if (registry && sync) {
        wl_registry_add_listener(registry, &registry_listener, &state);
        wl_callback_add_listener(sync, &sync_listener, &state);
        result.compositor = answered(display, state, deadline);
        result.seat = result.compositor && state.seat;
    }
    if (sync)
        wl_callback_destroy(sync);
    if (registry)
        wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}
