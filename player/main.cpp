// brimdisc: the player. No command-line options; everything comes from the option store.
#include "screen_tree.h"
#include "tb_interface_windows.h"
#include "tbd_application.h"
#include "tbd_engine.h"

int main()
{
    tbd_engine::interface_factory = create_platform_interface;
    tbd_application::screen_builder = build_screen_tree;
    return tbd_player_main();
}
