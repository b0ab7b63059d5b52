// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option store. On Windows it is the registry: a value is read from the user's key
// (HKEY_CURRENT_USER\<key>) and else from the machine's (HKEY_LOCAL_MACHINE\<key>, in its 32-bit
// view, where the disc's 32-bit installer wrote it), both opened for reading only, as a standard
// user may; values are written into the user's key, as REG_SZ text with its terminating NUL.
// Elsewhere, and wherever BRIMDISC_REGISTRY names a file, it is one text file in the format of a
// registry export (see tb_registry_store.h and tb_registry_text.h), holding keys under
// HKEY_LOCAL_MACHINE. Reading needs only read access; a write replaces the whole file
// atomically, so a crash never leaves it half written. Exports in UTF-16 are read and stay UTF-16
// when written.
#include <cstddef>
#include <string>

// The key of the player's options and data directories.
inline constexpr const char* brimdisc_registry_key = "Software\\Keltavar\\Brimdisc";

// The value's text when the key and value exist and the text with its terminating NUL fits in
// capacity bytes; a value that does not fit counts as missing. out is untouched on failure.
bool read_registry_value(const std::string& key_path, const std::string& value_name, std::string& out, size_t capacity);
// The value (at most 200 bytes) read as a decimal number the way the C library's atol does:
// leading blanks, optional sign, digits up to the first other character, no digits gives 0.
// out is untouched on failure.
bool read_registry_int(const std::string& key_path, const std::string& value_name, int& out);
// Sets one string value, creating the store, its directory and the key when absent and keeping
// everything else in the file (on Windows: in the user's key, created when absent); the value
// is on one line in the end, whatever lines assigned it before. Writers in several processes at
// once take turns on a lock file beside the store (<store>.lock), and a reader or a writer
// removes the temporary files that killed writers left behind. A store that is a link stays one,
// and the file it names is replaced, when the link is the running user's own; through another
// user's link nothing is written.
bool write_registry_value(const std::string& key_path, const std::string& value_name, const std::string& value);

// A store that is there but is no registry export (or no regular file) is reported once per
// process through this function, by default as a line on standard error; the player sends it to
// its log. A null reporter restores the default; each reporter set hears of it once.
using registry_reporter = void (*)(const std::string& text);
void set_registry_reporter(registry_reporter report);

// BRIMDISC_REGISTRY, else keltavar/brimdisc.reg in the config home ($XDG_CONFIG_HOME, else
// ~/.config; see tb_user_folders.h); "" when there is neither. On Windows: BRIMDISC_REGISTRY,
// else the name of the user's key, "HKEY_CURRENT_USER\Software\Keltavar\Brimdisc".
std::string registry_store_path();
