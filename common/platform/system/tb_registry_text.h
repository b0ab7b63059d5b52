// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The option store's text: a registry export ("REGEDIT4", then [key] sections with "name"="value"
// lines). Edits keep every line they do not change, so keys, values, comments and lines we do not
// understand survive a write, and the file stays one that people can edit or bring from Windows.
// Exports in UTF-16 (little-endian with its byte-order mark, as newer registry editors save them)
// are read as UTF-8 and written back in UTF-16.
#include <string>
#include <vector>

class tb_registry_text {
public:
    // False for text that is not a registry export: no header line, or broken UTF-16.
    bool parse(const std::string& bytes);

    // The string value of name in the section; key and value names are compared without regard
    // to letter case, as the registry does, and the last assignment in the file wins. False when
    // the value is missing or is not a string.
    bool find(const std::string& section, const std::string& name, std::string& value) const;
    // Replaces the value or adds it, adding the section when absent. The value is on one line in
    // the end: the first line that assigns it takes the new text and the others go, also those
    // whose value cannot be read.
    // False for a name or value that cannot be written on one line (line breaks, NUL), or into a
    // UTF-16 file (not UTF-8).
    bool set(const std::string& section, const std::string& name, const std::string& value);

    std::string text() const;

private:
    std::vector<std::string> lines_;
    bool crlf_ = false;
    bool bom_ = false;
    bool utf16_ = false;
};
