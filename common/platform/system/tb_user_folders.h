#pragma once
// The folders of the user's own that the programs write into, after the XDG base directory rules.
#include <string>

// $HOME when it is an absolute path, else the home of the user's password entry; empty when
// neither gives one.
std::string tb_home_folder();

// The program's folder for state that outlives a run, such as its log:
// $XDG_STATE_HOME/brimdisc (an XDG_STATE_HOME that is not absolute is ignored), else
// ~/.local/state/brimdisc. The folders on the way that are missing are made private (0700).
// False when there is no home to start from or the folder cannot be made.
bool tb_make_state_folder(std::string& path);
