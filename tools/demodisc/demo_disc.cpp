// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/demodisc/demo_disc.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

// Turns a language, a resolution and a name into a path under the root, and either writes the
// bytes there at once or holds them in memory as an entry of an archive. add() notes each name
// before it chooses, which is what holds() looks up. A failed write clears a flag that stays
// cleared, and finish(), called once the adding threads are done, writes the held archives and
// returns that flag.
const char* demo_lang_dir(demo_lang lang)
{
    switch (lang) {
    case demo_lang::english:
        return "lang_english";
    case demo_lang::german:
        return "lang_german";
    default:
        return "lang_none";
    }
}

const char* demo_res_dir(demo_res res)
{
    switch (res) {
    case demo_res::r640:
        return "res_640x480";
    case demo_res::r1024:
        return "res_1024x768";
    default:
        return "res_none";
    }
}

demo_disc::demo_disc(const std::string& root) : root_(root)
{
    // "disc//" becomes "disc", while a lone "/" stays, so this loop never empties the root.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

std::string demo_disc::place_dir(const demo_place& where) const
{
    return root_ + "/" + demo_lang_dir(where.lang) + "/" + demo_res_dir(where.res);
}

std::string demo_disc::make_parent(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        fail();
    return path;
}

bool demo_disc::write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(make_parent(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Tested after close(), so a failure to flush the last buffered bytes counts too.
    if (!out)
        fail();
    return bool(out);
}

bool demo_disc::add(const demo_place& where, const std::string& name, const std::string& bytes)
{
    {
        // The lock ends with this block: write_file() may call fail(), which takes the same mutex,
        // and one thread must not lock it twice.
        const std::lock_guard lock(mutex_);
        added_.emplace(where.res, name);
    }
    if (where.pack == demo_place::loose)
        return write_file(loose_path(where, name), bytes);
    // Two digits, so 1 gives data01.pak.
    const std::string number = std::to_string(where.pack / 10) + std::to_string(where.pack % 10);
    const std::lock_guard lock(mutex_);
    packs_[place_dir(where) + "/data" + number + ".pak"].push_back({name, bytes});
    return true;
}

std::string demo_disc::loose_path(const demo_place& where, const std::string& name)
{
    return make_parent(place_dir(where) + "/data/" + name);
}

std::string demo_disc::movie_path(const std::string& size_dir, const std::string& name)
{
    return make_parent(root_ + "/movies/" + size_dir + "/" + name);
}

bool demo_disc::holds(demo_res res, const std::string& name)
{
    const std::lock_guard lock(mutex_);
    return added_.count({res, name}) > 0;
}

void demo_disc::fail()
{
    const std::lock_guard lock(mutex_);
    ok_ = false;
}

bool demo_disc::finish()
{
    // Entries arrive from several threads; name order makes the archives the same every time.
    for (auto& [path, files] : packs_) {
        std::sort(files.begin(), files.end(),
                  [](const tb_pack_file& a, const tb_pack_file& b) { return a.name < b.name; });
        if (!tb_write_pack(make_parent(path), files))
            fail();
    }
    packs_.clear();
    // Taken only after the loop, as fail() locks the mutex itself.
    const std::lock_guard lock(mutex_);
    return ok_;
}
