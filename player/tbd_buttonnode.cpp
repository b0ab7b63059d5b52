// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_buttonnode.h"

#include "input/tb_input_server.h"
#include "interface/tb_interface.h"
#include "player/tbd_engine.h"

// Turns presses, releases and hovering into clicks and a matching picture. The event handlers only
// record what happened and set dirty; the next update works out the state and switches the child
// images. This pointer is shared by all buttons, so while one holds a press no other shows its
// focused look. Derived classes act in on_click.
tbd_buttonnode* tbd_buttonnode::pressed_button = nullptr;

tbd_buttonnode::tbd_buttonnode(tbd_engine* engine, const std::string& name)
    : tbd_selectionnode(engine, name), normal_image(engine, ""), focused_image(engine, ""), pressed_image(engine, "")
{
}

tbd_buttonnode::~tbd_buttonnode()
{
    // Otherwise the shared pointer would outlive the button it points to.
    if (pressed_button == this)
        pressed_button = nullptr;
}

void tbd_buttonnode::set_normal_image(const std::string& path)
{
    normal_image.set_path(path);
    dirty = true;
}

void tbd_buttonnode::set_focused_image(const std::string& path)
{
    focused_image.set_path(path);
    dirty = true;
}

void tbd_buttonnode::set_pressed_image(const std::string& path)
{
    pressed_image.set_path(path);
    dirty = true;
}

void tbd_buttonnode::update(float)
{
    if (hovered)
        engine()->cursor_state = 2;
    if (!dirty)
        return;
    dirty = false;
    if (pressed_button == this)
        state = state_pressed;
    else if (hovered && !pressed_button)
        state = state_focused;
    else
        state = state_normal;
    tbd_noderef* refs[] = {&normal_image, &focused_image, &pressed_image};
    // Disabled in a pass of their own because two references may name the same node: in a single
    // pass, a later state's reference would switch off the picture just enabled.
    for (tbd_noderef* ref : refs)
        if (tbd_node* image = ref->resolve())
            image->enabled = false;
    for (int s = state_normal; s <= state_pressed; ++s) {
        tbd_node* image = refs[s]->resolve();
        if (!image)
            dirty = true; // looked for again next frame; while none runs, nothing could bring it
        else if (s == state)
            image->enabled = true;
    }
}

bool tbd_buttonnode::on_press(int code)
{
    if (code != int(key_code::left_button))
        return false;
    dirty = true;
    if (hovered) {
        pressed_button = this;
        on_pressed();
        return true;
    }
    // A left press outside drops any press still held, and returning false lets the walk offer the
    // event to further nodes.
    pressed_button = nullptr;
    return false;
}

bool tbd_buttonnode::on_release(int)
{
    if (pressed_button != this)
        return false;
    // Cleared before on_click, so the handler finds no press held. A release outside ends the
    // press and counts as handled, but makes no click.
    pressed_button = nullptr;
    dirty = true;
    if (hovered)
        on_click();
    return true;
}

void tbd_buttonnode::on_enter()
{
    dirty = true;
    on_focus();
}

void tbd_buttonnode::on_leave()
{
    dirty = true;
    on_unfocus();
}

void tbd_buttonnode::focus_boxes(tb_point at, std::vector<tbd_box>& out) const
{
    if (!box.empty())
        out.push_back(box.moved(at));
}

void tbd_buttonnode::on_pressed() {}
void tbd_buttonnode::on_click() {}
void tbd_buttonnode::on_focus() {}
void tbd_buttonnode::on_unfocus() {}

tbd_buttonswitchnode::tbd_buttonswitchnode(tbd_engine* engine, const std::string& name)
    : tbd_buttonnode(engine, name), target(engine, "")
{
}

void tbd_buttonswitchnode::on_click()
{
    // The path is resolved at the click, so the target screen may be built after the button.
    if (!target.path().empty())
        engine()->set_screen(target.resolve());
}

void tbd_urlnode::on_click()
{
    engine()->interface->exit_address = url;
    engine()->running = false;
}
