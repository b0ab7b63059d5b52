// SPDX-License-Identifier: GPL-3.0-or-later
// A disc image given as bytes: its first byte picks the form (even: an .iso file of 2048-byte
// sectors, odd: a .bin of 2352-byte sectors with its cue sheet), the rest is the image from its
// first volume descriptor on (sector 16; the empty system area before it is added here, so the
// seeds stay small). Every file the image lists is found under its name and read whole, and
// every read must stay inside the image.
#include "platform/files/tb_disc_image.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
constexpr size_t sector = 2048;
constexpr size_t raw_sector = 2352;
constexpr size_t system_area = 16 * sector;

struct work_dir {
    work_dir()
    {
        std::string pattern = "/tmp/brimdisc-fuzz-disc-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~work_dir()
    {
        for (const char* name : {"/disc.iso", "/disc.bin", "/disc.cue"})
            unlink((path + name).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string raw_sectors(const std::string& cooked)
{
    std::string raw;
    for (size_t at = 0; at + sector <= cooked.size(); at += sector) {
        std::string head(16, '\0');
        head.replace(1, 10, 10, char(0xff));
        head[15] = 1;
        raw += head + cooked.substr(at, sector) + std::string(raw_sector - 16 - sector, '\0');
    }
    return raw;
}

std::string upper(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return name;
}

void read_everything(const tb_disc_image& image)
{
    std::vector<std::string> names;
    if (!image.list_files("", names))
        return;
    for (const std::string& name : names) {
        std::string found;
        uint64_t start = 0, size = 0;
        if (!image.find(name, found) || found != name || !image.find_file(name, start, size))
            std::abort(); // a listed file is found under the name listed
        image.find(upper(name), found);
        std::string whole(size_t(size), '\0');
        if (!image.read_at(start, whole.size(), whole.data()))
            std::abort(); // its extent lies inside the image
    }
    char byte = 0;
    if (image.read_at(image.size(), 1, &byte))
        std::abort(); // nothing is read past the image's end
    // Paths that try to leave the image.
    std::string found;
    if (image.find("..", found) || image.find("a/../../b", found))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const work_dir dir;
    if (size < 1)
        return 0;
    std::string cooked(system_area, '\0');
    cooked.append(reinterpret_cast<const char*>(data + 1), size - 1);
    cooked.resize((cooked.size() + sector - 1) / sector * sector, '\0');
    std::string image;
    if (data[0] % 2 == 0) {
        image = dir.path + "/disc.iso";
        write_file(image, cooked);
    } else {
        image = dir.path + "/disc.cue";
        write_file(dir.path + "/disc.bin", raw_sectors(cooked));
        write_file(image, "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    }
    // Each input is opened afresh: the images the disk layer shares are kept by file identity,
    // which a quick rewrite of the same size may leave unchanged.
    tb_disc_image direct(image);
    if (direct.is_valid())
        read_everything(direct);
    return 0;
}
