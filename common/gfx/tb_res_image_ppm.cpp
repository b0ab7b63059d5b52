// SPDX-License-Identifier: GPL-3.0-or-later
// Raw PPM pictures ("P6"), one byte a colour.
#include "gfx/tb_res_image_decoder.h"

#include <cstdlib>
#include <string>

namespace {

// The header of a PPM, line by line: a line ends at the first "\n" or "\r", and every further
// "\n" and "\r" before the next line is skipped.
struct ppm_lines {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool next(std::string& line)
    {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end == size)
            return false;
        line.assign(reinterpret_cast<const char*>(data + pos), end - pos);
        pos = end + 1;
        return true;
    }
    void skip_breaks()
    {
        while (pos < size && (data[pos] == '\n' || data[pos] == '\r'))
            ++pos;
    }
};

// "%ld %ld" as the C library scans it.
bool scan_two_longs(const std::string& line, long& a, long& b)
{
    const char* p = line.c_str();
    char* end = nullptr;
    a = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = end;
    b = std::strtol(p, &end, 10);
    return end != p;
}

} // namespace

tb_res_image::decode_result tb_decode_ppm(const uint8_t* data, size_t size, const tb_res_image::target_chooser& choose)
{
    const tb_res_image::decode_result invalid = tb_res_image::decode_result::invalid;
    ppm_lines lines{data, size};
    std::string line;
    if (!lines.next(line) || line != "P6")
        return invalid;
    do {
        lines.skip_breaks();
        if (!lines.next(line))
            return invalid;
    } while (!line.empty() && line[0] == '#');
    long w = 0, h = 0;
    if (!scan_two_longs(line, w, h) || !tb_image_size_fits(w, h))
        return invalid;
    lines.skip_breaks();
    if (!lines.next(line) || line != "255")
        return invalid;
    // Exactly one whitespace byte (the line break) ends the header, so pixel data may begin with
    // a byte 10 or 13. A CR LF break is still taken whole when the data then has the exact size.
    size_t expected = size_t(w) * size_t(h) * 3;
    size_t start = lines.pos;
    if (size - start != expected && data[start - 1] == '\r' && start < size && data[start] == '\n' &&
        size - start - 1 == expected)
        ++start;
    if (size - start != expected)
        return invalid;
    const std::optional<tb_pixel_target> target = choose(int32_t(w), int32_t(h));
    if (!target)
        return tb_res_image::decode_result::no_target;
    const tb_image_row_writer out(*target, tb_pixel_rows::order::rgb, int32_t(w));
    for (long y = 0; y < h && w > 0; ++y)
        out.put(size_t(y), data + start + size_t(y) * size_t(w) * 3);
    return tb_res_image::decode_result::done;
}
