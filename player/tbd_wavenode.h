// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Holds one sound, the master copy from which sound nodes make their playing instances.
#include "player/tbd_node.h"

#include <memory>

#include "sound/tb_sfx_server.h"

class tbd_wavenode : public tbd_node {
public:
    using tbd_node::tbd_node;
    ~tbd_wavenode() override;

    void load(const std::string& file_name);

    std::unique_ptr<tb_avclip_sfx> sound;
};
