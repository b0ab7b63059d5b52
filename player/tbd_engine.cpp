// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_engine.h"

#include "core/tb_log.h"
#include "gfx/tb_gfx_font.h"
#include "gfx/tb_server_gfx.h"
#include "input/tb_device.h"
#include "interface/tb_interface.h"
#include "player/tbd_builtin_files.h"
#include "player/tbd_chains.h"
#include "player/tbd_navigator.h"

// Drives the player from opening the display to the last frame. Construction opens a display mode,
// then builds the node root, the navigator and the font in that order, and leaves ok false with
// none of those three built when no mode opens. run() loops over frames, and each one passes
// input, pointer, navigator, update and draw to the node tree through the chains, starting at
// current_screen. The pointer, current_screen and running are shared state that nodes and the
// navigator change too, so current_screen is looked at afresh before each chain.
const char* const missing_file_warning_text =
    "                  Warning !\n\nThe system was unable to locate a file.\n\n- Insert the cd if not inserted, and "
    "wait\na few seconds.\n\n- or press ESC to quit the application.\n";

// Handed to interface->quit() when the font that would draw the warning above cannot be loaded
// itself.
const char* const missing_font_fatal_message = "Fatal-error: Essential files are missing, please re-install the "
                                               "application\n\nRead the 'readme.txt' file for further details.";

// Gives 16, 32, 24 for a request of 16, and 32, 24, 16 for any other value, so a request of 24
// still tries 32 first.
std::vector<int> tbd_engine::depth_trial_order(int requested_depth)
{
    if (requested_depth == 16)
        return {16, 32, 24};
    return {32, 24, 16};
}

tbd_engine::tbd_engine(const interface_factory_t& interface_factory, const std::string& title, int width, int height,
                       int requested_depth)
{
    if (!open_display(interface_factory, title, width, height, requested_depth))
        return;
    // The logical screen is the requested size; input_phase() turns display pixels into these
    // units.
    interface->gfx()->set_view({0, 0}, {float(width), float(height)});
    root = std::make_unique<tbd_node>(this, "");
    build_cursor_ = root.get();
    // Built before set_screen(), which tells it of the new screen; otherwise its first targets
    // would be looked for with no screen known.
    navigator = std::make_unique<tbd_navigator>(this);
    set_screen(root.get());
    register_builtin_files();
    tb_filesystem& files = interface->filesystem();
    font =
        std::make_unique<tb_gfx_font>(interface->gfx(), files.open("gfx/general.fnt"), files.open("gfx/general.ppm"));
    ok = true;
}

bool tbd_engine::open_display(const interface_factory_t& interface_factory, const std::string& title, int width,
                              int height, int requested_depth)
{
    for (int depth : depth_trial_order(requested_depth)) {
        log_flow("Trying " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(depth) +
                 " bpp");
        // An interface that was created but is not ok is shut down before the next attempt, so two
        // never exist at once.
        if (interface) {
            // The message of an earlier failed attempt is never shown.
            interface->quit();
            interface.reset();
        }
        interface_settings settings;
        settings.width = width;
        settings.height = height;
        settings.bits_per_pixel = depth;
        settings.fullscreen = true;
        settings.back_buffer = true;
        settings.use_quicktime = false;
        settings.use_directshow = true;
        settings.title = title;
        if (interface_factory)
            interface = interface_factory(settings);
        if (interface && interface->is_ok())
            return true;
    }
    // The interface of the last attempt may still be held here, not ok, or be null when the
    // factory gave none.
    return false;
}

void tbd_engine::register_builtin_files()
{
    for (const tbd_builtin_file& file : tbd_builtin_files())
        interface->memory_source().add_file(file.name, file.data, file.size);
}

// After a failed construction current_screen and navigator are both null, and the call below then
// does nothing.
tbd_engine::~tbd_engine()
{
    // The screen stops its movies and sounds while everything they use is still there.
    set_screen(nullptr);
}

void tbd_engine::run()
{
    // Called for its effect only: the time spent before the loop does not count in the first
    // frame's dt.
    interface->frame_time();
    while (interface->running()) {
        // Cleared by a node or by Escape in the warning, apart from the platform's own running().
        if (!running)
            break;
        if (interface->check_inactive()) {
            interface->sleep(100);
            interface->frame_time();
            // Makes the loop run a whole frame on return instead of going straight to sleep.
            still_ = false;
        } else if (interface->filesystem().has_missing()) {
            show_missing_file_warning();
            interface->frame_time();
            still_ = false;
        } else if (still_ && interface->input().count() == 0 && interface->wait_events()) {
            // What woke the loop is pumped at the top. No node counted the time asleep, so it is
            // nobody's frame time: the next frame is timed from the waking.
            still_ = false;
            interface->frame_time();
        } else {
            // Also reached when wait_events() returns false, so a frame is run rather than a sleep
            // repeated.
            run_frame();
        }
    }
}

void tbd_engine::run_frame()
{
    input_phase();
    if (pointer_dirty && current_screen) {
        // Cleared before the chain runs, so a node that sets it again during the chain gets
        // another pass in the next frame.
        pointer_dirty = false;
        tbd_pointer_chain(current_screen);
    }
    float dt = interface->frame_time();
    // Before the update chain, so that nodes see the stick's moves and the navigator's clicks in
    // the same frame. A click may change the screen, hence the new test of current_screen below.
    navigator->step(dt);
    // Back to 1 each frame; a node that wants another value has to set it again in its update.
    cursor_state = 1;
    if (current_screen)
        tbd_update_chain(current_screen, dt);
    draw_frame();
    // The navigator needs frames while a stick is pushed, a tap waits for its hover or a place
    // comes into view.
    still_ = !pointer_dirty && !navigator->needs_frames() &&
             !(current_screen && tbd_needs_every_frame_chain(current_screen));
}

void tbd_engine::input_phase()
{
    tb_server_gfx* gfx = interface->gfx();
    input_event event;
    while (interface->input().pop(event)) {
        // From display pixels to logical units: with scale 2 and view_min 0, an event at x 300
        // gives 150.
        if (event.kind == input_event::pointer_move)
            move_pointer(
                {float(event.x) / gfx->scale.x + gfx->view_min.x, float(event.y) / gfx->scale.y + gfx->view_min.y});
        else if (event.kind == input_event::press)
            press(int(event.code));
        else if (event.kind == input_event::release)
            release(int(event.code));
        else if (event.kind == input_event::navigate)
            navigator->request(event.nav);
    }
}

// Runs the pointer chain at once, so a press that follows finds the hover up to date. Without a
// screen only the position is kept and pointer_dirty stays as it was.
void tbd_engine::move_pointer(tb_point logical, bool by_touch)
{
    pointer = logical;
    pointer_by_touch = by_touch;
    if (current_screen) {
        pointer_dirty = false;
        tbd_pointer_chain(current_screen);
    }
}

void tbd_engine::press(int code)
{
    if (current_screen)
        tbd_press_chain(current_screen, code);
}

// Reads current_screen anew, so when a press has switched screens the release goes to the new one.
void tbd_engine::release(int code)
{
    if (current_screen)
        tbd_release_chain(current_screen, code);
}

void tbd_engine::draw_frame()
{
    if (current_screen)
        tbd_draw_chain(current_screen, {0, 0});
    // After the screen, so the outlines lie on top of it.
    if (navigator)
        navigator->draw_outlines();
    interface->gfx()->present();
}

// Null leaves no screen. Giving the current screen again deactivates and activates it, which
// starts it afresh.
void tbd_engine::set_screen(tbd_node* node)
{
    if (current_screen)
        tbd_deactivate_chain(current_screen);
    // Set before activation, so a node that asks during its activate() finds the new screen here.
    current_screen = node;
    if (node) {
        // Which screen is shown, for whoever reads the log (a walk by keys or a pad has no
        // other trace of its way).
        log_flow("Screen: " + node->get_path());
        tbd_activate_chain(node);
        // The pointer may already rest on something in the new screen, which would otherwise get
        // no hover until the next move.
        tbd_pointer_chain(node);
    }
    if (navigator)
        navigator->screen_changed();
}

// "/a/../b" starts at the root, goes to a, back to its parent and on to b. An empty path, a
// missing child or a step above the root gives null; among children of the same name the first
// wins.
tbd_node* tbd_engine::find_node(const std::string& path, tbd_node* start) const
{
    if (path.empty())
        return nullptr;
    tbd_node* node = start;
    size_t p = 0;
    if (path[0] == '/') {
        node = root.get();
        p = 1;
    }
    while (node && p < path.size()) {
        size_t end = path.find('/', p);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(p, end - p);
        p = end + 1;
        if (component == "..") {
            node = node->parent();
        } else if (component != ".") {
            tbd_node* found = nullptr;
            for (const auto& child : node->children())
                if (child->name() == component) {
                    found = child.get();
                    break;
                }
            node = found;
        }
    }
    return node;
}

// Returns false only when the run is ending; a file that cannot be read is tried again after each
// warning.
bool tbd_engine::read_file(const std::string& name, std::string& out)
{
    out.clear();
    tb_file* file = interface->filesystem().open(name);
    for (;;) {
        if (!interface->running() || !running)
            return false;
        if (file->Read(out, 0, -1))
            return true;
        if (file->take_failure_report())
            TB_LOG_WARNING("tbd_engine, file.Read, " + name);
        // The warning stays up only while has_missing() holds, so the file is marked first.
        file->mark_missing();
        show_missing_file_warning();
    }
}

void tbd_engine::show_missing_file_warning()
{
    interface->set_paused(true);
    while (interface->running() && interface->filesystem().has_missing()) {
        if (interface->check_inactive()) {
            interface->sleep(100);
            continue;
        }
        if (!font->load()) {
            interface->quit(missing_font_fatal_message);
            // Back to the loop's condition, which tests running() after the quit.
            continue;
        }
        tb_server_gfx* gfx = interface->gfx();
        gfx->clear(0);
        font->draw_text(30, 30, missing_file_warning_text);
        gfx->present();
        interface->sleep(300);
        // Time under the warning is taken off the frame clock, so it reaches no node as dt.
        interface->frame_time();
        input_event event;
        // Empties the queue: apart from Escape, input during the warning is dropped.
        while (interface->input().pop(event)) {
            if (event.kind == input_event::press && event.code == key_code::escape) {
                running = false;
                return;
            }
        }
    }
    // The pointer moves that came meanwhile were dropped: learn where the pointer is now.
    if (tb_device_mouse* mouse = interface->mouse())
        mouse->query_position();
    interface->set_paused(false);
}
