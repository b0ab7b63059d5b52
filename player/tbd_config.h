// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parsed "config.ini" of a screen: key = value lines, the first occurrence of a key wins.
#include <map>
#include <string>

class tbd_config {
public:
    explicit tbd_config(const std::string& text);

    // Each getter returns false when the key is absent (output untouched) or when fewer numbers
    // than asked for could be read (the ones read are already written).
    bool get_string(const std::string& key, std::string& out) const;
    bool get_int(const std::string& key, long& out) const;
    bool get_pos(const std::string& key, float out[2]) const;
    bool get_box(const std::string& key, float out[4]) const;

    const std::map<std::string, std::string>& entries() const { return entries_; }

private:
    void parse_line(const std::string& line);
    const std::string* find(const std::string& key) const;

    std::map<std::string, std::string> entries_;
};
