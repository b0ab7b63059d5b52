#pragma once
// A character data sheet: a figure with three sensitive parts (body, mask, tool) that light up
// under the pointer and, when pressed, show their text in a shared panel, and a button back to
// the menu. The sheet of the "vel" group has six buttons to full-screen character movies.
#include "tbd_node.h"

#include <string>

class tbd_application;

class screen_datasheet : public tbd_visnode {
public:
    // Builds the sheet from directory + "/config.ini"; without the file it stays empty.
    screen_datasheet(tbd_engine* engine, const std::string& name, const std::string& directory, bool with_mask);
};

// "screen_dsvel01": the vel sheet and its six movie buttons, the cursor kept on top.
void build_vel_datasheet_screen(tbd_application& application);
// "screen_vel01" to "screen_vel06": the character movies, each returning to the vel sheet.
void build_vel_movie_screens(tbd_application& application);
