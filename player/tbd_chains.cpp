// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_chains.h"

namespace {

// Walks a subtree recursively, testing enabled before anything else is done with a node. The input
// walks share input_chain, which asks the children from last to first and the node itself last,
// until one returns true. That is the reverse of the drawing order, so what is drawn on top is
// asked first. The update, every-frame and draw walks also enter a link's target; the input and
// activation walks do not follow links themselves.
template <typename Own> bool input_chain(tbd_node* node, Own own)
{
    if (!node->enabled)
        return false;
    const auto& children = node->children();
    // Tests before it decrements, as size_t cannot go below zero: three children give 2, 1, 0, and
    // none gives no pass.
    for (size_t i = children.size(); i-- > 0;)
        if (input_chain(children[i].get(), own))
            return true;
    return own(node);
}

tbd_node* link_target(tbd_node* node)
{
    auto link = dynamic_cast<tbd_linknode*>(node);
    return link ? link->target.resolve() : nullptr;
}

} // namespace

bool tbd_press_chain(tbd_node* node, int code)
{
    return input_chain(node, [code](tbd_node* n) { return n->on_press(code); });
}

bool tbd_release_chain(tbd_node* node, int code)
{
    return input_chain(node, [code](tbd_node* n) { return n->on_release(code); });
}

bool tbd_pointer_chain(tbd_node* node)
{
    return input_chain(node, [](tbd_node* n) { return n->on_pointer(); });
}

bool tbd_drag_chain(tbd_node* node, tb_point by)
{
    return input_chain(node, [by](tbd_node* n) { return n->on_drag(by); });
}

void tbd_update_chain(tbd_node* node, float dt)
{
    if (!node->enabled)
        return;
    // A link must not lead back to an enabled node above it, or the recursion would not end.
    if (tbd_node* target = link_target(node))
        tbd_update_chain(target, dt);
    // Before the children, so that a child this update enables or disables, such as a button's
    // picture, is treated accordingly in the same walk.
    node->update(dt);
    // By index: nothing adds or removes nodes while the program runs.
    for (size_t i = 0; i < node->children().size(); ++i)
        tbd_update_chain(node->children()[i].get(), dt);
}

bool tbd_needs_every_frame_chain(tbd_node* node)
{
    if (!node->enabled)
        return false;
    if (tbd_node* target = link_target(node))
        if (tbd_needs_every_frame_chain(target))
            return true;
    if (node->needs_every_frame())
        return true;
    for (const auto& child : node->children())
        if (tbd_needs_every_frame_chain(child.get()))
            return true;
    return false;
}

void tbd_draw_chain(tbd_node* node, tb_point at)
{
    if (!node->enabled)
        return;
    if (auto vis = dynamic_cast<tbd_visnode*>(node)) {
        // The position adds up on the way down: a node at 10,20 under a parent drawn at 100,50
        // draws at 110,70. Passed by value, it leaves siblings unaffected.
        at.x += vis->position.x;
        at.y += vis->position.y;
        vis->draw(at);
    } else if (tbd_node* target = link_target(node)) {
        tbd_draw_chain(target, at);
    }
    for (size_t i = 0; i < node->children().size(); ++i)
        tbd_draw_chain(node->children()[i].get(), at);
}

void tbd_activate_chain(tbd_node* node)
{
    if (!node->enabled)
        return;
    node->activate();
    for (size_t i = 0; i < node->children().size(); ++i)
        tbd_activate_chain(node->children()[i].get());
}

// Goes by enabled as it is now, so a node disabled since its activation gets no deactivate call.
void tbd_deactivate_chain(tbd_node* node)
{
    if (!node->enabled)
        return;
    node->deactivate();
    for (size_t i = 0; i < node->children().size(); ++i)
        tbd_deactivate_chain(node->children()[i].get());
}
