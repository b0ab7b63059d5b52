#pragma once
// The whole node tree of the player, built once at start-up under the engine's root while the
// start picture is on the display; it ends with the intro movie as the current screen.
class tbd_application;
class tbd_engine;

void build_screen_tree(tbd_application& application);
// "/mouse": the node that follows the pointer, with the hand cursor "hand" below it drawing from
// "hand.tex" (gfx/cursors.bmp). Built under the build cursor, the root.
void build_mouse_cursor(tbd_engine* engine);
