// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/brimdisc_tool/verify_report.h"

#include <cstdio>

namespace {

// Builds the JSON report as text. quoted() escapes the strings, track_json and problem_json each
// make a one-line object, and list() joins such objects into an array. report_json sets the parts
// in a fixed order and leaves out the cue sheet and the two DAT members when they are empty.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up, as in UTF-8, aren't taken for control characters where
    // char is signed.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string track_json(const dat_track& t)
{
    return "{\"track\": " + quoted(t.label) + ", \"file\": " + quoted(t.file_name) +
           ", \"size\": " + std::to_string(t.digest.size) + ", \"crc32\": " + quoted(t.digest.crc32) +
           ", \"md5\": " + quoted(t.digest.md5) + ", \"sha1\": " + quoted(t.digest.sha1) + "}";
}

std::string problem_json(const verify_problem& p)
{
    return "{\"file\": " + quoted(p.name) + ", \"source\": " + quoted(p.source) + ", \"problem\": " + quoted(p.what) +
           "}";
}

template <typename T, typename F> std::string list(const std::vector<T>& items, F each)
{
    std::string out = "[";
    // The comma goes before every item but the first, since JSON allows none after the last.
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ",\n    " : "\n    ") + each(items[i]);
    return out + (items.empty() ? "]" : "\n  ]");
}

} // namespace

std::string report_json(const verify_result& r)
{
    std::string out = "{\n  \"disc\": " + quoted(r.disc) + ",\n";
    out += "  \"tracks\": " + list(r.tracks, track_json) + ",\n";
    // The sheet's file name decides whether there is one to report.
    if (!r.sheet.file_name.empty())
        out += "  \"cue_sheet\": " + track_json(r.sheet) + ",\n";
    if (!r.dat_entry.empty())
        out += "  \"dat_entry\": " + quoted(r.dat_entry) + ",\n";
    if (!r.dat_difference.empty())
        out += "  \"dat_difference\": " + quoted(r.dat_difference) + ",\n";
    out += "  \"problems\": " + list(r.problems, problem_json) + ",\n";
    out += "  \"files\": " + std::to_string(r.files) + ",\n  \"bytes\": " + std::to_string(r.bytes) + "\n}\n";
    return out;
}
