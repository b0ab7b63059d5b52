// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The navigator: turns the navigation requests of keys, pads and fingers into the program's own
// pointer moves and left-button presses, so that every screen behaves as for a mouse. Its focus
// targets are the places where a click does something (tbd_node::focus_boxes), found in the
// current screen's node tree every time they are needed, in screen coordinates.
//
// Arrows go to the nearest target in their direction and stay at the last one at an edge; Tab
// and Shift+Tab step through the targets in reading order and wrap around. A target outside the
// screen is brought into view by resting the pointer at the screen's edge (the main menu scrolls
// by its own edge scrolling) until it is well inside, away from the edges, then the pointer
// moves onto it. A finger's tap clicks a frame after the pointer came, so its hover shows.
#include "input/tb_nav_request.h"
#include "player/tbd_node.h"

#include <functional>
#include <vector>

class tbd_navigator {
public:
    struct target {
        const tbd_node* node = nullptr;
        int index = 0; // among the node's own boxes
        tbd_box box;
    };

    // Full deflection of the pad's stick moves the pointer this many logical pixels a second.
    static constexpr float stick_speed = 600;

    explicit tbd_navigator(tbd_engine* engine);

    void request(const tb_nav_request& request);
    // Every screen, also one entered again, starts without focus.
    void screen_changed();
    // Once a frame, after the input and before the update: the stick and the pending scroll.
    void step(float dt);
    // The outlines of the targets, when shown, over the frame just drawn.
    void draw_outlines();

    // The enabled targets of a screen, drawing order, with their boxes where they are now.
    static std::vector<target> find_targets(const tbd_node* screen);
    // Index of the nearest target from origin in the direction (up, down, left or right), or -1.
    static int nearest_in_direction(const std::vector<target>& targets, tb_point origin, tb_nav_request::kind_t d);
    // Target indices from top to bottom, each row from left to right.
    static std::vector<int> reading_order(const std::vector<target>& targets);

    // The focused target among targets, or -1.
    int focused(const std::vector<target>& targets) const;
    bool outlines_shown = false;
    // Told of every change of outlines_shown by its key, to keep the choice.
    std::function<void(bool shown)> outlines_changed;
    // Whether the pointer waits at an edge for the focused target to come into view.
    bool bringing_into_view() const { return pending_; }
    // Whether the next frames have work of the navigator's own (a stick pushed, a tap waiting for
    // its hover to show, a target coming into view), so a frame loop that sleeps must not.
    bool needs_frames() const;

private:
    void focus(const target& t);
    void touch(const tb_nav_request& request);
    void move_focus(tb_nav_request::kind_t kind);
    void step_focus(bool forward);
    void activate();
    void escape();
    void click_at(tb_point p);
    void tap(int code);
    void scroll(tb_nav_request::kind_t kind);
    bool in_view(const tbd_box& box) const;
    bool well_inside(const tbd_box& box) const;
    tb_point screen_size() const;

    tbd_engine* engine_;
    const tbd_node* screen_ = nullptr;
    const tbd_node* focus_node_ = nullptr;
    int focus_index_ = 0;
    bool pending_ = false;
    bool activate_when_in_view_ = false;
    tbd_box pending_box_;
    int pending_steps_ = 0;
    bool scrolling_ = false;
    bool tap_pending_ = false;
    int tap_frames_ = 0;
};
