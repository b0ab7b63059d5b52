// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_application.h"

#include "core/tb_log.h"
#include "interface/tb_interface.h"
#include "platform/display/tb_view_mode.h"
#include "platform/system/tb_instance_guard.h"
#include "platform/system/tb_registry.h"
#include "player/tbd_disc_sources.h"
#include "player/tbd_navigator.h"

#include <cstdlib>
#include <ctime>

// Turns the stored options into a running player. tbd_player_main takes the instance guard, builds
// the application and runs its engine. The constructor goes from options to engine to file sources
// to screens and sets ok last, so an early return counts as a failed start.
const char* const player_instance_name = "\\\\.\\mailslot\\keltavar_brimdisc";

tbd_application::tbd_application(const tbd_engine::interface_factory_t& interface_factory,
                                 const screen_builder_t& screen_builder, const tbd_disc_request& request)
{
    std::srand(unsigned(std::time(nullptr)));
    // Before the engine, which takes the screen size and colour depth this sets.
    read_options();
    engine = std::make_unique<tbd_engine>(interface_factory, "Brimdisc", screen_width, screen_height, colour_depth);
    if (!engine->ok)
        return;
    // The outlines of F7 are kept like the window mode.
    engine->navigator->outlines_shown = tb_stored_outlines();
    engine->navigator->outlines_changed = [](bool shown) { tb_store_outlines(shown); };
    const tbd_disc_sources disc(resolution_tag, movie_tag, request);
    english = !disc.german;
    // Registered in list order, where each pack series stands just before the loose directory
    // beside it; that order lets loose files be found first.
    for (const tbd_disc_source& source : disc.sources) {
        if (source.pack)
            engine->interface->add_pack_loader(source.name);
        else
            engine->interface->add_path_loader(source.name);
    }
    if (screen_builder)
        screen_builder(*this);
    ok = true;
}

// An option counts only when stored with exactly the value tested. A missing one or any other,
// such as 800 for option_resolution, keeps the defaults: 640x480, small movies and 16 bit colour.
void tbd_application::read_options()
{
    if (tbd_option_is("option_resolution", 1024)) {
        resolution_tag = "res_1024x768";
        screen_width = 1024;
        screen_height = 768;
    }
    if (tbd_option_is("option_moviesize", 2))
        movie_tag = "res_large\\";
    if (tbd_option_is("option_colordepth", 24))
        colour_depth = 24;
}

int tbd_player_main(const tbd_engine::interface_factory_t& interface_factory,
                    const tbd_application::screen_builder_t& screen_builder, const tbd_disc_request& request)
{
    // Held until the process ends, also while the interface shows a fatal message at teardown.
    static tb_instance_guard guard(player_instance_name);
    if (guard.is_taken()) {
        log_flow("Another player is already running; this one ends");
        return 1;
    }
    // Without a private place for the lock the player still runs, only unguarded.
    if (!guard.is_valid())
        TB_LOG_WARNING("tb_instance_guard, no private directory for the lock file");
    // Set before the application is built, because its constructor reads the store.
    set_registry_reporter([](const std::string& text) { TB_LOG_WARNING(text); });
    tbd_application application(interface_factory, screen_builder, request);
    if (!application.ok)
        return 1;
    application.engine->run();
    return 0;
}
