// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/disc_images.h"

#include "tests/support/child_process.h"

#include <fstream>
#include <vector>

namespace {
// A raw sector is 16 bytes of sync and header, the 2048 data bytes, then 288 bytes left zero: 16 +
// 2048 + 288 = 2352.
constexpr size_t sector = 2048;
constexpr size_t raw_sector = 2352;

bool run_quietly(const std::vector<std::string>& args)
{
    child_options options;
    options.error_file = null_device();
    std::string output;
    return run_and_capture(args, options, output, 120000) == 0;
}

// Packs two decimal digits into one byte, so value must be below 100: 74 gives 7 << 4 | 4 = 0x74.
unsigned char bcd(unsigned value)
{
    return static_cast<unsigned char>((value / 10) << 4 | value % 10);
}
} // namespace

bool write_image(const std::string& tree, image_kind kind, const std::string& base, std::string& image,
                 image_kind raw_from)
{
    image = base + ".iso";
    switch (kind) {
    case image_kind::rock_ridge_joliet:
        return run_quietly({"xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-o", image, tree});
    case image_kind::joliet:
        return run_quietly({"genisoimage", "-quiet", "-J", "-o", image, tree});
    case image_kind::iso9660:
        return run_quietly({"genisoimage", "-quiet", "-iso-level", "2", "-allow-multidot", "-allow-lowercase",
                            "-relaxed-filenames", "-o", image, tree});
    case image_kind::raw_cue:
        break;
    }
    std::string cooked;
    // The raw kind first writes a plain image beside base, then wraps it. A raw source is refused
    // because it would hand back a cue sheet, not 2048-byte sectors.
    if (raw_from == image_kind::raw_cue || !write_image(tree, raw_from, base + "-cooked", cooked))
        return false;
    image = base + ".cue";
    return write_raw_image(cooked, base + ".bin", image);
}

bool write_raw_image(const std::string& iso, const std::string& bin, const std::string& cue)
{
    std::ifstream in(iso, std::ios::binary);
    std::ofstream out(bin, std::ios::binary | std::ios::trunc);
    std::vector<char> data(sector);
    for (unsigned lba = 0; in.read(data.data(), sector); ++lba) {
        std::vector<char> raw(raw_sector, '\0');
        // Bytes 0 and 11 stay zero around ten 0xFF bytes, which completes the 12-byte sync
        // pattern.
        for (int i = 1; i <= 10; ++i)
            raw[i] = char(0xff);
        // Minute, second and frame of the sector's address, counted from the lead-in's 150.
        const unsigned address = lba + 150;
        // 75 frames make a second: sector 0 has address 150, stored as 00:02:00, and sector 16 has
        // address 166, stored as 00:02:16.
        raw[12] = char(bcd(address / (60 * 75)));
        raw[13] = char(bcd(address / 75 % 60));
        raw[14] = char(bcd(address % 75));
        raw[15] = 1;
        std::copy(data.begin(), data.end(), raw.begin() + 16);
        out.write(raw.data(), std::streamsize(raw.size()));
    }
    // The cue sheet names the .bin without its directory. With no slash, rfind gives npos, and
    // npos + 1 wraps to 0, which keeps the whole name.
    std::string name = bin.substr(bin.rfind('/') + 1);
    std::ofstream(cue, std::ios::trunc) << "FILE \"" << name
                                        << "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    // An iso that can't be opened fails the first read without reaching end of file, so it gives
    // false.
    return out.good() && in.eof();
}
