// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The node engine: opens the display through the platform interface, owns the node tree and the
// built-in font, and runs the frame loop until something stops it.
#include "player/tbd_node.h"

#include <functional>
#include <memory>
#include <string>

class tb_interface;
class tb_gfx_font;
class tbd_navigator;
struct interface_settings;

class tbd_engine {
    // Where nodes are being built; declared before the node tree, whose destructors touch it.
    friend class tbd_node;
    friend class tbd_build_cursor;
    tbd_node* build_cursor_ = nullptr;
    tbd_node* adopting_ = nullptr;

public:
    // Creates the platform interface for one display-mode attempt: the program passes the real
    // one, tests a scripted fake. An empty one opens no display mode.
    using interface_factory_t = std::function<std::unique_ptr<tb_interface>(const interface_settings&)>;

    // requested_depth is 16 or 24; check ok afterwards. The factory is used only while constructing.
    tbd_engine(const interface_factory_t& interface_factory, const std::string& title, int width, int height,
               int requested_depth);
    tbd_engine(const tbd_engine&) = delete;
    tbd_engine& operator=(const tbd_engine&) = delete;
    ~tbd_engine();

    // Runs frames while something on the screen changes with time; once nothing does, the frame
    // on screen stays as it is and the loop sleeps until the window has an event.
    void run();
    void set_screen(tbd_node* node);
    tbd_node* find_node(const std::string& path, tbd_node* start) const;
    // Reads a whole file, showing the missing-file warning for as long as it cannot be read.
    bool read_file(const std::string& name, std::string& out);
    void show_missing_file_warning();
    void draw_frame();
    // One frame of the loop: the input phase, the update chain, drawing and presenting.
    void run_frame();
    // The pointer to a point of the screen, and a press or release of a key or button there: the
    // one path of the mouse, the navigator's moves and clicks alike.
    // by_touch: a finger put it there (pointer_by_touch).
    void move_pointer(tb_point logical, bool by_touch = false);
    void press(int code);
    void release(int code);

    // The depths tried for a requested depth, in order.
    static std::vector<int> depth_trial_order(int requested_depth);

    // The node relative paths are taken against; set it with a tbd_build_cursor.
    tbd_node* build_cursor() const { return build_cursor_; }

    // Members go in reverse order: the font and the node tree give back their textures and clips
    // before the interface and its servers go, and what the nodes' destructors touch outlives them.
    bool ok = false;
    std::unique_ptr<tb_interface> interface;
    tbd_node* current_screen = nullptr;
    tb_point pointer;
    bool running = true;
    int cursor_state = 1;
    bool pointer_dirty = true;
    // The pointer marks where a finger touched last; it does not hover at an edge to scroll.
    bool pointer_by_touch = false;
    std::unique_ptr<tbd_node> root;
    std::unique_ptr<tb_gfx_font> font;
    std::unique_ptr<tbd_navigator> navigator;

private:
    bool open_display(const interface_factory_t& interface_factory, const std::string& title, int width, int height,
                      int requested_depth);
    void register_builtin_files();
    void input_phase();

    // The last frame left nothing to change with time: the next one waits for an event.
    bool still_ = false;
};

// The text of the missing-file warning, drawn at (30, 30).
extern const char* const missing_file_warning_text;
extern const char* const missing_font_fatal_message;
