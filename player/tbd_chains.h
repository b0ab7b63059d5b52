// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walks over a screen's subtree that hand input, time, drawing and activation to its nodes.
// A disabled node is skipped with its whole subtree.
#include "player/tbd_node.h"

// Children first, last child first; the first node that handles the event stops the walk.
bool tbd_press_chain(tbd_node* node, int code);
bool tbd_release_chain(tbd_node* node, int code);
bool tbd_pointer_chain(tbd_node* node);
bool tbd_drag_chain(tbd_node* node, tb_point by);
// A link's target first, then the node, then its children first to last.
void tbd_update_chain(tbd_node* node, float dt);
// Whether any enabled node of the subtree, or of a link's target, needs every frame.
bool tbd_needs_every_frame_chain(tbd_node* node);
// Visible nodes add their position and draw; links draw their target in place.
void tbd_draw_chain(tbd_node* node, tb_point at);
// The node first, then its children first to last.
void tbd_activate_chain(tbd_node* node);
void tbd_deactivate_chain(tbd_node* node);
