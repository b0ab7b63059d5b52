// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/tb_interface.h"

#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"
#include "gfx/tb_server_gfx.h"

// Keeps the file sources, the pause state and the stop request behind every platform's interface.
// Sources are owned here, while the file system gets plain pointers to them, so each is
// unregistered before it is deleted.
tb_interface::tb_interface()
{
    auto memory = std::make_unique<tb_fileloader_mem>();
    memory_source_ = memory.get();
    add_source(std::move(memory));
}

tb_interface::~tb_interface()
{
    for (auto& source : sources_) {
        filesystem_.remove_loader(source.get());
        source.reset();
    }
}

void tb_interface::add_source(std::unique_ptr<tb_fileloader> loader)
{
    // Registered before the move, which leaves loader null.
    filesystem_.add_loader(loader.get());
    sources_.push_back(std::move(loader));
}

void tb_interface::add_path_loader(const std::string& directory)
{
    add_source(std::make_unique<tb_fileloader_path>(directory));
}

void tb_interface::add_pack_loader(const std::string& base)
{
    add_source(std::make_unique<tb_fileloader_pack>(base));
}

bool tb_interface::check_inactive()
{
    bool now = gfx()->is_inactive();
    if (now != inactive_) {
        inactive_ = now;
        set_paused(now);
    }
    return inactive_;
}

bool tb_interface::running()
{
    // Pumped first, so a quit requested while messages are handled ends the run in this same call.
    update();
    if (quit_requested_ || fatal_message_)
        return false;
    return gfx()->is_running();
}

void tb_interface::quit(const char* message)
{
    if (message) {
        // Only the pointer is kept: the text must outlive its last reader.
        if (!fatal_message_)
            fatal_message_ = message;
        quit_requested_ = true;
    } else {
        fatal_message_ = nullptr;
        quit_requested_ = false;
    }
}
