// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/disc_view.h"

#include "files/tb_fileloader_pack.h"
#include "files/tb_fileloader_path.h"

// Builds an ordered list of pack and directory loaders and registers them with one file system.
// Reading goes through that registry, and pictures are decoded from the bytes it returns. Listing
// names bypasses the registry and asks the loaders themselves. The loaders stay owned by this
// object while the registry is given plain pointers, so the list must stay intact as long as files
// are opened.
disc_view::disc_view(const std::string& root, const std::string& resolution, const std::string& language,
                     const std::string& movie_size)
{
    // Adds four sources, the resolution's before res_none's and each pack before its directory.
    // Prefix "d/lang_none/" and resolution "r" give the pack "d/lang_none/r\data" and the
    // directory "d/lang_none/r\data\".
    auto add_set = [&](const std::string& prefix) {
        loaders.push_back(std::make_unique<tb_fileloader_pack>(prefix + resolution + "\\data"));
        loaders.push_back(std::make_unique<tb_fileloader_path>(prefix + resolution + "\\data\\"));
        loaders.push_back(std::make_unique<tb_fileloader_pack>(prefix + "res_none\\data"));
        loaders.push_back(std::make_unique<tb_fileloader_path>(prefix + "res_none\\data\\"));
    };
    add_set(root + "/lang_none/");
    add_set(root + "/" + language + "/");
    loaders.push_back(std::make_unique<tb_fileloader_path>(root + "/movies/" + movie_size + "\\"));
    for (auto& loader : loaders)
        files.add_loader(loader.get());
}

std::string disc_view::read(const std::string& name, bool& ok)
{
    std::string out;
    ok = files.open(name)->Read(out, 0, -1);
    return out;
}

// The image type comes from the name, not from the bytes. Null means that the read failed.
std::unique_ptr<tb_res_image> disc_view::image(const std::string& name)
{
    bool ok = false;
    const std::string bytes = read(name, ok);
    if (!ok)
        return nullptr;
    return std::make_unique<tb_res_image>(bytes, tb_res_image::image_type(name));
}

// The set merges a name served by several sources into one. A directory that can't be listed adds
// nothing.
std::set<std::string> disc_view::names() const
{
    std::set<std::string> all;
    for (const auto& loader : loaders) {
        std::vector<std::string> listed;
        if (auto* path = dynamic_cast<const tb_fileloader_path*>(loader.get()); path && path->list(listed))
            all.insert(listed.begin(), listed.end());
        if (auto* pack = dynamic_cast<const tb_fileloader_pack*>(loader.get()))
            for (uint32_t i = 0; i < pack->count(); ++i)
                for (const tb_pack_archive::entry& e : pack->archive(i).entries())
                    all.insert(e.name);
    }
    return all;
}
