// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders of the user's own, after the XDG base directory rules, worked out here alone: the
// option store, the log, the single-instance lock and the screenshots each find theirs here. A
// variable counts only when it holds an absolute path; else its default under the home folder
// applies. Each gives a path without a trailing slash, or "" when there is none (no variable
// and no home to start from).
// On Windows the folders are the system's known folders and no variable is read: the home is the
// profile, the config home the roaming application data, the cache home the local application
// data, the pictures folder the user's pictures, and there is no runtime folder. The program's
// folders are "Brimdisc" in the local application data (state), with "Cache" and "Data" below it.
#include <string>

// $HOME when it is an absolute path, else the home of the user's password entry.
std::string tb_home_folder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string tb_config_home();
// $XDG_CACHE_HOME, else ~/.cache.
std::string tb_cache_home();
// $XDG_RUNTIME_DIR, which has no default.
std::string tb_runtime_folder();
// The pictures folder: the one user-dirs.dirs (in the config home) names as XDG_PICTURES_DIR,
// else the environment's XDG_PICTURES_DIR, else ~/Pictures.
std::string tb_pictures_folder();

// The pictures folder that the text of a user-dirs.dirs file names for a user whose home is
// home: its last XDG_PICTURES_DIR line in double quotes with "$HOME/..." or an absolute path;
// empty when there is none.
std::string tb_pictures_folder_in(const std::string& user_dirs, const std::string& home);

// The program's folder for state that outlives a run, such as its log: $XDG_STATE_HOME/brimdisc,
// else ~/.local/state/brimdisc. The folders on the way that are missing are made private (0700).
// False when there is no home to start from or the folder cannot be made.
bool tb_make_state_folder(std::string& path);
// The program's folder for what may be thrown away: $XDG_CACHE_HOME/brimdisc, else
// ~/.cache/brimdisc, made as the state folder is.
bool tb_make_cache_folder(std::string& path);
// The program's folder for data of the user's own, such as the demo disc: $XDG_DATA_HOME/brimdisc,
// else ~/.local/share/brimdisc, made as the state folder is.
bool tb_make_data_folder(std::string& path);
