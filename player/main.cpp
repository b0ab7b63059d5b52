// brimdisc: the player. No command-line options; everything comes from the option store.
#include "tbd_application.h"

int main() { return tbd_player_main(); }
