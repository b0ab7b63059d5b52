// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button: a press of the left mouse button inside its box followed by a release while the
// pointer is still inside is a click. It shows one of three pictures (child image nodes) by
// enabling it: normal, focused (pointer over it) or pressed (it holds the press).
#include "player/tbd_selectionnode.h"

class tbd_buttonnode : public tbd_selectionnode {
public:
    enum { state_normal = 0, state_focused = 1, state_pressed = 2 };

    tbd_buttonnode(tbd_engine* engine, const std::string& name);
    ~tbd_buttonnode() override;

    void set_normal_image(const std::string& path);
    void set_focused_image(const std::string& path);
    void set_pressed_image(const std::string& path);

    void update(float dt) override;
    bool on_press(int code) override;
    bool on_release(int code) override;
    void on_enter() override;
    void on_leave() override;
    void focus_boxes(tb_point at, std::vector<tbd_box>& out) const override;
    virtual void on_pressed();
    virtual void on_click();
    virtual void on_focus();
    virtual void on_unfocus();

    tbd_noderef normal_image;
    tbd_noderef focused_image;
    tbd_noderef pressed_image;
    int state = state_normal;
    bool dirty = true;

    // The one button that holds a press of the left mouse button, or null.
    static tbd_buttonnode* pressed_button;
};

// Switches to its target screen on a click; an empty target makes a hot zone without action.
class tbd_buttonswitchnode : public tbd_buttonnode {
public:
    tbd_buttonswitchnode(tbd_engine* engine, const std::string& name);
    void on_click() override;

    tbd_noderef target;
};

// Ends the run on a click, leaving its web address to be opened once the window is gone.
class tbd_urlnode : public tbd_buttonnode {
public:
    using tbd_buttonnode::tbd_buttonnode;
    void on_click() override;

    std::string url;
};
