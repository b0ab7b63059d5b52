// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the text store (tb_registry_store.h) asks of the file system to replace its file safely
// while other processes read and write it; each system has its own.
#include <functional>
#include <string>

namespace tb_registry_store_files {

// The file that a write of the store replaces: the store itself, or the file it names where it
// is a link of the running user's own, so that the link stays. False where nothing may be written
// through the name (another user's link, a loop of links).
bool file_to_replace(const std::string& store, std::string& out);
// Makes the missing folders above the file; true when its folder is there in the end.
bool make_parent_folders(const std::string& file);
// Runs work while this process is the only writer of the file, after clearing what killed
// writers left beside it. False, without running work, when the turn cannot be had in time.
bool as_only_writer(const std::string& file, const std::function<bool()>& work);
// Clears what killed writers left beside the store when no writer is at work; for readers.
void clear_after_dead_writers(const std::string& store);
// The file's whole content becomes text, at once for every reader; with permissions (those of
// the file it replaces) the new file gets them.
bool replace_file(const std::string& file, const std::string& text, const unsigned* permissions);

} // namespace tb_registry_store_files
