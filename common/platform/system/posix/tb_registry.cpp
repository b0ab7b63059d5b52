// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry.h"

#include "platform/system/tb_registry_store.h"
#include "platform/system/tb_user_folders.h"

#include <cstdlib>

// Keeps registry values in a store file whose path is worked out anew on each call, so a changed
// environment takes effect at once. Reads and writes only pass that path on to the store.
std::string registry_store_path()
{
    const char* explicit_path = std::getenv("BRIMDISC_REGISTRY");
    // A variable that is set but empty counts as unset.
    if (explicit_path && explicit_path[0] != '\0')
        return explicit_path;
    const std::string config = tb_config_home();
    return config.empty() ? "" : config + "/keltavar/brimdisc.reg";
}

bool read_registry_value(const std::string& key_path, const std::string& value_name, std::string& out, size_t capacity)
{
    return tb_store_read_value(registry_store_path(), key_path, value_name, out, capacity);
}

bool write_registry_value(const std::string& key_path, const std::string& value_name, const std::string& value)
{
    return tb_store_write_value(registry_store_path(), key_path, value_name, value);
}
