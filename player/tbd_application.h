// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: reads the start-up options from the option store, creates the engine,
// registers the disc's data directories and archives as file sources and builds the screens.
#include "player/tbd_disc_sources.h"
#include "player/tbd_engine.h"

#include <functional>
#include <memory>
#include <string>

class tbd_application {
public:
    // Builds the screen tree; the program passes the real one, tests their own (or none).
    using screen_builder_t = std::function<void(tbd_application&)>;

    // The factory and builder are used only while constructing; the request says where this run
    // finds its disc, by default what the store names.
    tbd_application(const tbd_engine::interface_factory_t& interface_factory, const screen_builder_t& screen_builder,
                    const tbd_disc_request& request = {});

    std::unique_ptr<tbd_engine> engine;
    bool ok = false;
    int screen_width = 640;
    int screen_height = 480;
    bool english = true;

    // The start-up options, worked out during construction.
    std::string resolution_tag = "res_640x480";
    std::string movie_tag = "res_small\\";
    int colour_depth = 16;

private:
    void read_options();
};

// The single-instance name of the player.
extern const char* const player_instance_name;

// The entry function: 1 when another player runs or no display mode works, else 0 after the run.
int tbd_player_main(const tbd_engine::interface_factory_t& interface_factory,
                    const tbd_application::screen_builder_t& screen_builder, const tbd_disc_request& request = {});
