// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/tb_interface_windows.h"

#include "core/tb_log.h"
#include "core/tb_name_fold.h"
#include "files/tb_file.h"
#include "gfx/tb_server_gfx_ddraw.h"
#include "input/tb_device_keyboard_windows.h"
#include "input/tb_device_mouse_windows.h"
#include "input/tb_device_pad_windows.h"
#include "input/tb_device_touch_windows.h"
#include "interface/tb_interface_windows_message_register.h"
#include "platform/display/tb_message_box.h"
#include "platform/display/tb_window.h"
#include "platform/files/tb_log_file.h"
#include "platform/system/tb_clock.h"
#include "platform/system/tb_process.h"
#include "platform/system/tb_web_address.h"
#include "sound/tb_sfx_server_dsound.h"
#include "sound/tb_sfx_server_null.h"
#include "video/tb_server_av_video_dshow.h"
#include "video/tb_server_av_video_qt.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <utility>
#include <vector>

namespace {

const char* const ddraw_fatal = "Fatal-error: Could not initialize DirectDraw.\n\nPlease (re)install DirectX-7 and "
                                "restart the program.\nRead the 'readme.txt' file for further details.";

const char* const null_sound_fatal =
    "Fatal-error: Could not initialize null-sound device.\n\n\nRead the 'readme.txt' file for further details.";

const char* const quicktime_fatal = "Fatal-error: Could not initialize Quicktime.\n\nPlease (re)install Quicktime and "
                                    "restart the program.\nRead the 'readme.txt' file for further details.";

const char* const directshow_fatal =
    "Fatal-error: Could not initialize DirectShow.\n\nPlease (re)install DirectX Media "
    "6 and restart the program.\nRead the 'readme.txt' file for further details.";

constexpr float longest_frame = 0.2f;

// The fatal message as the user reads it: the message word for word, then what this system adds
// to it: SDL's reason where the window could not be opened, where the log and the readme are.
// Where the installation put readme.txt: its documentation folder, or, where the build names
// none (Windows, where the programs and their texts share one folder), beside the program.
std::string readme_place()
{
#ifdef BRIMDISC_DOC_DIR
    return BRIMDISC_DOC_DIR "/readme.txt";
#else
    const std::string program = tb_own_executable_path();
    const std::size_t slash = program.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1) + "readme.txt";
#endif
}

std::string explained(const std::string& message)
{
    std::string added;
    const std::string reason = tb_window_failure_reason();
    if (!reason.empty())
        added += "\nSDL: " + reason;
    const std::string log = tb_log_file_place();
    if (!log.empty())
        added += "\nThe log: " + log;
    const std::string readme = readme_place();
    if (!readme.empty())
        added += "\nThe readme.txt: " + readme;
    return added.empty() ? message : message + "\n" + added;
}

// One kind of a server: the class its log line names, and how to make it in its place, saying
// whether the server made is valid.
struct server_kind {
    const char* what;
    std::function<bool()> make;
};

// A server the interface makes when the settings want it: its kinds in the order they are tried,
// each that fails giving way to the next. The last stays in place when it fails too, and its
// message ends the run.
struct server_choice {
    bool wanted;
    std::vector<server_kind> kinds;
    const char* fatal;
};

// Makes the server in its place, where a kind that failed before goes first.
template <class Server, class Place, class... Arguments> bool make_in(Place& place, Arguments&&... arguments)
{
    place.reset();
    place = std::make_unique<Server>(std::forward<Arguments>(arguments)...);
    return place->is_valid();
}

// False when no kind of the server was valid: the interface then stops where it is.
bool make_server(const server_choice& server, tb_interface& face)
{
    for (const server_kind& kind : server.kinds) {
        if (kind.make())
            return true;
        TB_LOG_ERROR(std::string("tb_interface_windows, new ") + kind.what);
    }
    face.quit(server.fatal);
    return false;
}

// The extension from the last ".", in lower case; empty without one.
std::string extension_of(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : tb_fold_name(name.substr(dot));
}

} // namespace

tb_interface_windows::tb_interface_windows(const interface_settings& settings, const tb_platform_options& options)
{
    uint64_t counter = 0;
    high_resolution_ = tb_clock_frequency() != 0 && tb_clock_counter(counter);

    // The servers in the order they are made. A missing sound output is not fatal: the program
    // runs silently, and the silent server tells why. The movies' sound tracks play on the sound
    // server's output.
    std::string silence;
    const auto make_dsound = [&] {
        auto dsound = std::make_unique<tb_sfx_server_dsound>(gfx_->window);
        silence = "no sound device: " + dsound->failure_reason();
        sound_ = std::move(dsound);
        return sound_->is_valid();
    };
    const server_choice servers[] = {
        {true,
         {{"tb_server_gfx_ddraw",
           [&] {
               return make_in<tb_server_gfx_ddraw>(gfx_, settings.width, settings.height, settings.bits_per_pixel,
                                                   settings.fullscreen, settings.back_buffer, settings.title, options);
           }}},
         ddraw_fatal},
        {true,
         {{"tb_sfx_server_dsound", make_dsound},
          {"tb_sfx_server_null", [&] { return make_in<tb_sfx_server_null>(sound_, silence); }}},
         null_sound_fatal},
        {settings.use_quicktime,
         {{"tb_server_av_video_qt",
           [&] { return make_in<tb_server_av_video_qt>(quicktime_, gfx_.get(), sfx(), options.movie_clock); }}},
         quicktime_fatal},
        {settings.use_directshow,
         {{"tb_server_av_video_dshow",
           [&] { return make_in<tb_server_av_video_dshow>(directshow_, gfx_.get(), sfx(), options.movie_clock); }}},
         directshow_fatal},
    };
    for (const server_choice& server : servers)
        if (server.wanted && !make_server(server, *this))
            return;
    keyboard_ = std::make_unique<tb_device_keyboard_windows>(&input(), gfx_.get());
    mouse_ = std::make_unique<tb_device_mouse_windows>(&input(), gfx_.get(), gfx_.get());
    pad_ = std::make_unique<tb_device_pad_windows>(&input(), gfx_.get());
    touch_ = std::make_unique<tb_device_touch_windows>(&input(), gfx_.get());
    receiver_ = std::make_unique<tb_interface_windows_message_register>(this, gfx_.get());
    // The window appeared before anyone listened: tell the devices where the pointer is now.
    if (gfx_->window)
        gfx_->window->queue_pointer_position();
    ok_ = true;
}

tb_interface_windows::~tb_interface_windows()
{
    receiver_.reset();
    keyboard_.reset();
    mouse_.reset();
    pad_.reset();
    touch_.reset();
    quicktime_.reset();
    directshow_.reset();
    sound_.reset();
    // Gives the display back and destroys the window.
    gfx_.reset();
    if (const char* message = fatal_message()) {
        TB_LOG_ERROR(std::string("Fatal-error: ") + message);
        tb_show_message_box("Fatal-error", explained(message));
    } else if (!exit_address.empty()) {
        open_exit_address();
    }
}

void tb_interface_windows::open_exit_address()
{
    std::string failure;
    if (!tb_open_web_address(exit_address, failure))
        TB_LOG_WARNING("tb_interface_windows, " + failure);
}

tb_server_gfx* tb_interface_windows::gfx()
{
    return gfx_.get();
}

tb_sfx_server* tb_interface_windows::sfx()
{
    return sound_.get();
}

tb_device_keyboard* tb_interface_windows::keyboard()
{
    return keyboard_.get();
}

tb_device_mouse* tb_interface_windows::mouse()
{
    return mouse_.get();
}

tb_device_pad* tb_interface_windows::pad()
{
    return pad_.get();
}

void tb_interface_windows::set_paused(bool paused)
{
    if (quicktime_)
        quicktime_->suspend_clips(paused);
    if (directshow_)
        directshow_->suspend_clips(paused);
    if (tb_sfx_server* sound = sfx())
        sound->suspend_clips(paused);
}

std::unique_ptr<tb_avclip_video> tb_interface_windows::create_movie(tb_file* file)
{
    if (!file)
        return nullptr;
    if (extension_of(file->name()) == ".mov") {
        if (!quicktime_)
            return nullptr;
        return std::make_unique<tb_avclip_video_qt>(*quicktime_, file);
    }
    if (!directshow_)
        return nullptr;
    return std::make_unique<tb_avclip_video_dshow>(*directshow_, file);
}

void tb_interface_windows::sleep(uint32_t milliseconds)
{
    tb_clock_sleep(milliseconds);
}

float tb_interface_windows::frame_time()
{
    float seconds = 0;
    if (high_resolution_) {
        uint64_t now = 0;
        const uint64_t frequency = tb_clock_frequency();
        if (frequency == 0 || !tb_clock_counter(now))
            return 0;
        if (last_counter_ == 0)
            last_counter_ = now;
        seconds = float(double(now - last_counter_) / double(frequency));
        last_counter_ = now;
    } else {
        const uint32_t now = tb_clock_milliseconds();
        if (last_milliseconds_ == 0)
            last_milliseconds_ = now;
        seconds = float(now - last_milliseconds_) * 0.001f;
        last_milliseconds_ = now;
    }
    // A breakpoint, a slow disc or a long load counts as one fifth of a second.
    return std::min(seconds, longest_frame);
}

void tb_interface_windows::update()
{
    if (gfx_)
        gfx_->pump_messages();
}

bool tb_interface_windows::wait_events()
{
    return gfx_ && gfx_->wait_messages();
}

std::unique_ptr<tb_interface> create_platform_interface(const interface_settings& settings)
{
    return std::make_unique<tb_interface_windows>(settings);
}

tb_interface_factory platform_interface_factory(const tb_platform_options& options)
{
    return [&options](const interface_settings& settings) -> std::unique_ptr<tb_interface> {
        return std::make_unique<tb_interface_windows>(settings, options);
    };
}
