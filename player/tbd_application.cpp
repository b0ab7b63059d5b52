#include "tbd_application.h"

#include "tb_instance_guard.h"
#include "tb_interface.h"
#include "tb_registry.h"

#include <cstdlib>
#include <ctime>

const char* const player_instance_name = "\\\\.\\mailslot\\keltavar_brimdisc";

tbd_application::screen_builder_t tbd_application::screen_builder;

namespace {

// Directory prefixes are at most 260 bytes, with the terminating NUL.
const size_t prefix_capacity = 260;

bool read_prefix(const char* name, std::string& out)
{
    return read_registry_value(brimdisc_registry_key, name, out, prefix_capacity);
}

bool option_is(const char* name, int wanted)
{
    int value = 0;
    return read_registry_int(brimdisc_registry_key, name, value) && value == wanted;
}

} // namespace

tbd_application::tbd_application()
{
    std::srand(unsigned(std::time(nullptr)));
    read_options();
    engine = std::make_unique<tbd_engine>("Brimdisc", screen_width, screen_height, colour_depth);
    if (!engine->ok)
        return;
    std::string prefix;
    if (read_prefix("data_lang_none", prefix))
        add_data_sources(prefix);
    if (read_prefix("data_lang_specific", prefix)) {
        if (prefix.find("lang_german") != std::string::npos)
            english = false;
        add_data_sources(prefix);
    }
    if (read_prefix("data_movie", prefix))
        engine->interface->add_path_loader(prefix + movie_tag);
    if (screen_builder)
        screen_builder(*this);
    ok = true;
}

void tbd_application::read_options()
{
    if (option_is("option_resolution", 1024)) {
        resolution_tag = "res_1024x768";
        screen_width = 1024;
        screen_height = 768;
    }
    if (option_is("option_moviesize", 2))
        movie_tag = "res_large\\";
    if (option_is("option_colordepth", 24))
        colour_depth = 24;
}

void tbd_application::add_data_sources(const std::string& prefix)
{
    tb_interface& platform = *engine->interface;
    platform.add_pack_loader(prefix + resolution_tag + "\\data");
    platform.add_path_loader(prefix + resolution_tag + "\\data\\");
    platform.add_pack_loader(prefix + "res_none\\data");
    platform.add_path_loader(prefix + "res_none\\data\\");
}

int tbd_player_main()
{
    // Held until the process ends, also while the interface shows a fatal message at teardown.
    static tb_instance_guard guard(player_instance_name);
    if (!guard.is_valid())
        return 1;
    tbd_application application;
    if (!application.ok)
        return 1;
    application.engine->run();
    return 0;
}
