// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole node tree of the player, built once at start-up under the engine's root while the
// start picture is on the display, row by row of the screen map; it ends with the first screen
// of the map as the current screen.
class tbd_application;
class tbd_engine;

void build_screen_tree(tbd_application& application);

// Whether every screen of the map is in the tree and every switch button, movie and link below
// the root leads to a node that is there; each one that is not gets a warning in the log.
bool check_screen_links(tbd_engine& engine);
